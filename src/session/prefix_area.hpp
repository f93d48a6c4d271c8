#pragma once
// The prefix-area mode: line commands typed in the 8-column prefix fields.
#include <cstdint>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

// The loop of the prefix area, until a key leaves it.
void prefix_area_loop(DataArea& data);

// The CANCEL key: drops every pending line command.
KeyResult key_cancel(DataArea& data);

} // namespace veltrane
