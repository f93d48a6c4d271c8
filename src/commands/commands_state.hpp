#pragma once
// The command line's records: the command line, its recall ring, the token list, search state, status fields.
#include <cstdint>

namespace veltrane {

struct CommandState {
    std::uint8_t unused = 0;  // fields come with the routines that own them
};

} // namespace veltrane
