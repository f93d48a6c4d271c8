#pragma once
// The cursor and scroll keys of the text, prefix-area and command-line
// modes, and the movement commands. Each key handler starts from the
// EntryPosition and makes it the cursor position unless it says otherwise;
// all return 0 (the ModeKeyTable's result).
#include <cstdint>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;
struct ProfileOptions;

KeyResult key_next_line(DataArea& data);       // Enter in text editing and the prefix area
KeyResult key_cursor_up(DataArea& data);
KeyResult key_cursor_down(DataArea& data);
KeyResult key_text_left(DataArea& data);       // edit_field left the text to the left
KeyResult key_text_right(DataArea& data);      // edit_field left the text to the right
KeyResult key_prefix_left(DataArea& data);
KeyResult key_prefix_right(DataArea& data);
KeyResult key_shift_left(DataArea& data);      // 0x0B
KeyResult key_shift_right(DataArea& data);     // 0x0C
KeyResult key_scroll_back(DataArea& data);     // 0x0D
KeyResult key_scroll_forward(DataArea& data);  // 0x0E
KeyResult key_top(DataArea& data);             // 0x0F
KeyResult key_bottom(DataArea& data);          // 0x10
KeyResult key_set_mark(DataArea& data);        // 0x11
KeyResult key_swap_mark(DataArea& data);       // 0x12

// The movement commands for the command line, which parses the count
// (a missing count is VT SCROLL INC or HZ SCROLL INC: use the *_default
// forms) and refuses a negative one or "*" itself. A count of 0 for UP or
// DOWN sounds ClickLow. Each returns whether the window moved.
bool cmd_move_top(DataArea& data);
bool cmd_move_bottom(DataArea& data);
bool cmd_move_up(DataArea& data, std::uint16_t count);
bool cmd_move_down(DataArea& data, std::uint16_t count);
bool cmd_move_left(DataArea& data, std::uint16_t count);
bool cmd_move_right(DataArea& data, std::uint16_t count);
std::uint16_t vertical_default(const ProfileOptions& options);    // VT SCROLL INC
std::uint16_t horizontal_default(const ProfileOptions& options);  // HZ SCROLL INC

// Down from the cursor row, passing rows without a line (AUTO SCROLL
// scrolls by VT SCROLL INC from row 24, else row 1 follows).
void cursor_down(DataArea& data);

} // namespace veltrane
