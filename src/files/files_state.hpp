#pragma once
// The file layer's records: the file slots, the current slot, the pending disk error.
#include <cstdint>

namespace veltrane {

struct FileState {
    std::uint8_t unused = 0;  // fields come with the routines that own them
};

} // namespace veltrane
