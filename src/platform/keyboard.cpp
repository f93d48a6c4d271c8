// The keyboard's timed wait as a host without its own gives it: poll(2) on
// the standard input, so the process sleeps until input or the time is up.
// The paste area's character rules, which both hosts share.
#include "platform/keyboard.hpp"

#include <poll.h>
#include <unistd.h>

#include "platform/cp437.hpp"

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

void PasteArea::begin()
{
    length = 0;
    left_out = 0;
    cut = false;
    after_cr = false;
    partial = 0;
    awaited = 0;
}

void PasteArea::add_byte(std::uint8_t byte)
{
    after_cr = false;
    if (length < bytes.size())
        bytes[length++] = byte;
    else
        cut = true;
}

void PasteArea::add_character(char32_t c)
{
    if (c == '\n' && after_cr) {
        after_cr = false;
        return;
    }
    if (c == '\r' || c == '\n') {
        add_byte(pasted_line_end);
        after_cr = c == '\r';
        return;
    }
    if (c == '\t' || c == 0x1B || (c >= 0x20 && c < 0x7F)) {
        add_byte(std::uint8_t(c));
        return;
    }
    after_cr = false;
    if (c >= 0x80)
        if (const auto byte = cp437_byte_of_glyph(c)) {
            add_byte(*byte);
            return;
        }
    ++left_out;
}

void PasteArea::add_utf8_byte(std::uint8_t byte)
{
    if (awaited > 0 && (byte & 0xC0) == 0x80) {
        partial = (partial << 6) | (byte & 0x3F);
        if (--awaited == 0)
            add_character(partial);
        return;
    }
    if (awaited > 0) {  // the character broke off
        awaited = 0;
        ++left_out;
    }
    if (byte < 0x80) {
        add_character(byte);
        return;
    }
    awaited = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (awaited == 0) {
        ++left_out;
        return;
    }
    partial = byte & (0x3F >> awaited);
}

} // namespace veltrane
