#pragma once
// The two loops that work in the text window itself, text editing and INPUT
// mode, and the handlers of their ModeKeyTables
// that are not cursor movement.
#include <cstdint>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

// Run until EditMode changes.
void text_mode_loop(DataArea& data);
void input_mode_loop(DataArea& data);

// Ctrl+End in text editing: the cursor line as the buffer holds it, every
// change since the last write-back dropped (a line not yet in the buffer
// leaves the window). Result Done.
KeyResult key_restore_line(DataArea& data);
void restore_line(DataArea& data);
// Shifts the window so that the cursor column shows; true when it shifted
// (the window is then redrawn).
bool show_cursor_column(DataArea& data);

// The INPUT-mode handlers: Enter ends the line; Left, Right and the shift
// keys shift the window and stay on the line (result Again); Up and Down leave
// INPUT mode for text editing.
KeyResult key_input_enter(DataArea& data);
KeyResult key_input_shift_left(DataArea& data);
KeyResult key_input_shift_right(DataArea& data);
KeyResult key_input_up(DataArea& data);
KeyResult key_input_down(DataArea& data);

} // namespace veltrane
