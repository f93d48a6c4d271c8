#pragma once
// The function-key actions that switch modes and toggle the editing options.
#include <cstdint>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

KeyResult key_swap(DataArea& data);    // between the text and the command line
KeyResult key_line(DataArea& data);    // to the prefix area of the cursor row
KeyResult key_insert(DataArea& data);  // INPUT mode
KeyResult key_mask(DataArea& data);
KeyResult key_scroll(DataArea& data);
KeyResult key_indent(DataArea& data);
KeyResult key_wrap(DataArea& data);

} // namespace veltrane
