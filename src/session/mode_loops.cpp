// The mode loop: the loop of each EditMode until the file ends. The prefix
// area gets a plain stand-in until its own loop exists: it reads keys, runs
// the function keys and the keys of its ModeKeyTable, so that SWAP and LINE
// lead back to text editing.
#include "session/mode_loops.hpp"

#include <array>

#include "commands/command_line.hpp"
#include "data_area.hpp"
#include "screen/display.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/window.hpp"
#include "session/dispatch.hpp"
#include "session/text_modes.hpp"

namespace veltrane {

namespace {

void stand_in_loop(DataArea& data, const ModeKeyTable& table)
{
    const EditMode mode = data.session.edit_mode;
    while (data.session.edit_mode == mode) {
        refresh_highlight(data);
        set_cursor(data, data.session.cursor.row, 1);
        const Key key = read_key(data);
        if (key.is_code) {
            data.session.entry = data.session.cursor;
            (void)dispatch_key(data, key.code(), table);
        } else {
            play(data, Service::ClickLow);
        }
    }
}

void prefix_stand_in_loop(DataArea& data)
{
    stand_in_loop(data, prefix_key_table);
}

using ModeLoop = void (*)(DataArea&);

// Indexed by EditMode; 0 and 1 end the loop.
constexpr std::array<ModeLoop, 6> mode_loop_table{
    nullptr, nullptr, text_mode_loop, input_mode_loop, prefix_stand_in_loop, command_line_loop,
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
