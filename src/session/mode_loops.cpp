// The mode loop. Modes whose loops are not built yet share a plain loop
// that reads keys and runs the function keys, so that the key sets work.
#include "session/mode_loops.hpp"

#include <array>

#include "data_area.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"

namespace veltrane {

namespace {

void plain_key_loop(DataArea& data)
{
    const EditMode mode = data.session.edit_mode;
    while (data.session.edit_mode == mode) {
        const Key key = read_key(data);
        std::uint8_t result = 0;
        if (key.is_code && key.value >= std::uint8_t(KeyCode::FirstSlot))
            (void)run_key_action(data, slot_of(key.code()), result);
        else
            play(data, Service::ClickLow);
    }
}

using ModeLoop = void (*)(DataArea&);

// Indexed by EditMode; 0 and 1 end the loop.
constexpr std::array<ModeLoop, 6> mode_loop_table{
    nullptr, nullptr, plain_key_loop, plain_key_loop, plain_key_loop, plain_key_loop,
};

} // namespace

void run_mode_loops(DataArea& data)
{
    for (;;) {
        const auto mode = std::size_t(data.session.edit_mode);
        if (mode >= mode_loop_table.size() || mode_loop_table[mode] == nullptr)
            return;
        mode_loop_table[mode](data);
    }
}

} // namespace veltrane
