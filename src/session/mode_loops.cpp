// The mode loop: the loop of each EditMode until the file ends. The prefix
// area and the command line get plain stand-ins until their own loops
// exist: they read keys, run the function keys and the keys of their
// ModeKeyTable, so that SWAP and LINE lead back to text editing.
#include "session/mode_loops.hpp"

#include <array>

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

// Row 24 shows the command row while the command line is active.
void command_stand_in_loop(DataArea& data)
{
    draw_command_template(data);
    stand_in_loop(data, command_key_table);
    redraw_rows(data, window_rows, 1);
}

using ModeLoop = void (*)(DataArea&);

// Indexed by EditMode; 0 and 1 end the loop.
constexpr std::array<ModeLoop, 6> mode_loop_table{
    nullptr, nullptr, text_mode_loop, input_mode_loop, prefix_stand_in_loop, command_stand_in_loop,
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
