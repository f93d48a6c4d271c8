// The process services both hosts share.
#include "platform/process.hpp"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace veltrane {

void ProcessServices::print_error_line(std::string_view text)
{
    // The line ends with a new line of its own: one write, so that it is
    // not torn apart from the rest of it.
    char line[512];
    std::size_t length = std::min(text.size(), sizeof line - 1);
    std::copy_n(text.data(), length, line);
    line[length++] = '\n';
    const char* at = line;
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, at, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        at += written;
        length -= std::size_t(written);
    }
}

} // namespace veltrane
