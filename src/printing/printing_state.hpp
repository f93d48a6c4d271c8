#pragma once
// The printer's records.
#include <cstdint>

namespace veltrane {

struct PrintState {
    std::uint8_t unused = 0;  // fields come with the routines that own them
};

} // namespace veltrane
