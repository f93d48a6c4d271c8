#pragma once
// The start-up records: options screens, fields, default options.
#include <cstdint>

namespace veltrane {

struct StartupState {
    std::uint8_t unused = 0;  // fields come with the routines that own them
};

} // namespace veltrane
