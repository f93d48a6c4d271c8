#pragma once
// The function-key actions that switch modes and toggle the editing options.
#include <cstdint>

namespace veltrane {

struct DataArea;

std::uint8_t key_swap(DataArea& data);    // between the text and the command line
std::uint8_t key_line(DataArea& data);    // to the prefix area of the cursor row
std::uint8_t key_insert(DataArea& data);  // INPUT mode
std::uint8_t key_mask(DataArea& data);
std::uint8_t key_scroll(DataArea& data);
std::uint8_t key_indent(DataArea& data);
std::uint8_t key_wrap(DataArea& data);

} // namespace veltrane
