#pragma once
// The screen's records: display state, message line, key tables.
#include <cstdint>

namespace veltrane {

struct ScreenState {
    std::uint8_t unused = 0;  // fields come with the routines that own them
};

} // namespace veltrane
