#pragma once
// The line commands' records: pending commands and their pairing.
#include <cstdint>

namespace veltrane {

struct LineCommandState {
    std::uint8_t unused = 0;  // fields come with the routines that own them
};

} // namespace veltrane
