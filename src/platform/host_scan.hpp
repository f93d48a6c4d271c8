#pragma once
// The format scan of a host file, read from its start. A large file is
// scanned in parts at once, one a thread, each begun after a line end and
// joined in order, so that opening it waits for its bytes only about as
// long as a copy's read of them. A file the page cache does not hold is
// read in one pass: parts read at once from a disk would make it seek.
#include <cstdint>

#include "platform/text_format.hpp"

namespace veltrane {

// Below this a file is scanned in one pass: a thread would cost more than it saves.
constexpr std::uint64_t scan_parts_from = 16u << 20;

// The format of the file open on fd. A read that fails ends the scan where
// it is, as if the file ended there: the load meets the same failure and
// reports it. A file of `parts_from` bytes or more goes in parts.
TextFormat scan_host_file(int fd, std::uint64_t parts_from = scan_parts_from);

} // namespace veltrane
