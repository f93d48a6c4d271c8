#pragma once
// The editing records: window offset, marks, undelete stack, saved lines.
#include <cstdint>

namespace veltrane {

struct EditingState {
    std::uint8_t unused = 0;  // fields come with the routines that own them
};

} // namespace veltrane
