#pragma once
// A paste in text editing: the whole text of the keyboard's paste area
// inserted at the cursor in one change of the buffer, as typing in the
// insert state would put it, each line end making a new line. (INPUT mode
// and the one-line fields type a paste as keys instead: read_key.)
#include <cstdint>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

// Inserts the paste at the cursor: before the character under it, or after
// blanks up to it when it stands past the line's end; on the START OF TEXT
// row before the first line, on the END OF TEXT row after the last, as
// lines of their own. The rest of the cursor line moves down with the last
// pasted line, and the cursor goes to just after the pasted text. Tabs
// stay tabs; characters typing refuses are left out with one ClickLow. A
// line over 139 characters is split as the loader splits it, with its
// warning. Where the buffer cannot take it all above its minimum free
// space, the part that fits goes in and the message line says the paste was
// cut; nothing already in the text is lost.
void paste_into_text(DataArea& data);

// KeyCode Paste of text editing.
KeyResult key_paste_text(DataArea& data);

} // namespace veltrane
