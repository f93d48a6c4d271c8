// The keyboard's timed wait as a host without its own gives it: poll(2) on
// the standard input, so the process sleeps until input or the time is up.
#include "platform/keyboard.hpp"

#include <poll.h>
#include <unistd.h>

namespace veltrane {

bool KeyboardDevice::wait_for_key_or_time(std::uint16_t milliseconds)
{
    BiosKey key{};
    if (key_waiting(key))
        return true;
    if (milliseconds == 0)
        return false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, milliseconds);
    return ready > 0 && (input.revents & POLLIN) != 0 && key_waiting(key);
}

} // namespace veltrane
