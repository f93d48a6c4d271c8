#pragma once
// The character entry of one options-screen field. The field loop reaches
// the line editor only through enter_field, so that the entry the screens
// use is decided in this one place.
#include <cstdint>

#include "buffer/records.hpp"

namespace veltrane {

struct DataArea;

// Edits the field's record on its row from position 1, keeping the text.
// Returns the exit code: 0 Enter or a full field, 1 left of the first
// position, 2 right past the last, 3 up, 4 down, 0x17 erase (Ctrl+End:
// flags changed and erase set, text emptied), another KeyCode as given
// (function keys from 0x29).
std::uint8_t enter_field(DataArea& data, LineRecord& line, int row);

} // namespace veltrane
