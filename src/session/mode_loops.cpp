// The mode loop: the loop of each EditMode until the file ends.
#include "session/mode_loops.hpp"

#include <array>

#include "data_area.hpp"
#include "editing/pending_marks.hpp"
#include "editing/undo.hpp"
#include "session/command_line.hpp"
#include "session/prefix_area.hpp"
#include "session/text_modes.hpp"

namespace veltrane {

namespace {

using ModeLoop = void (*)(DataArea&);

// Indexed by EditMode; 0 and 1 end the loop.
constexpr std::array<ModeLoop, 6> mode_loop_table{
    nullptr, nullptr, text_mode_loop, input_mode_loop, prefix_area_loop, command_line_loop,
};

} // namespace

void run_mode_loops(DataArea& data)
{
    for (;;) {
        const auto mode = std::size_t(data.session.edit_mode);
        if (mode >= mode_loop_table.size() || mode_loop_table[mode] == nullptr) {
            // However the file ended (END, QUIT), its pending line commands go with it.
            forget_line_commands(data);
            return;
        }
        mode_loop_table[mode](data);
        end_step(data);  // INPUT mode's lines are one step
    }
}

} // namespace veltrane
