// Moving through and searching the text: by line ends forward and back, and
// for a byte string in either direction. Reads the TextBuffer only; line
// positions are not indexed, every move scans for 0x0A bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "buffer/line_store.hpp"
#include "options/line_limits.hpp"

namespace veltrane {
namespace {

// An exact match of the string at offset that lies wholly inside the text.
bool matches_at(const TextBuffer& text, std::size_t offset, std::span<const std::uint8_t> string)
{
    return offset + string.size() <= text.end &&
           std::memcmp(text.bytes.data() + offset, string.data(), string.size()) == 0;
}

} // namespace

bool lines_forward(const TextBuffer& text, std::uint16_t offset, std::uint16_t count,
                   std::uint16_t& result)
{
    result = text.end;
    if (offset >= text.end)
        return false;
    std::size_t at = offset;
    for (std::uint16_t found = 0; found < count; ++found) {
        const std::uint8_t* begin = text.bytes.data() + at;
        const void* line_end = std::memchr(begin, line_end_byte, text.end - at);
        if (line_end == nullptr)
            return false;
        at = std::size_t(static_cast<const std::uint8_t*>(line_end) - text.bytes.data()) + 1;
    }
    // The last line end of the text leads nowhere: there is no line after it.
    if (at >= text.end)
        return false;
    result = std::uint16_t(at);
    return true;
}

bool lines_back(const TextBuffer& text, std::uint16_t offset, std::uint16_t count,
                std::uint16_t& result)
{
    result = text.start;
    if (offset <= text.start)
        return false;
    // The line end just before offset closes the line above it; the (count + 1)-th
    // line end found closes the line above the wanted one. An empty line at
    // offset changes nothing here: its own 0x0A is at offset, not before it.
    const std::size_t wanted = std::size_t(count) + 1;
    std::size_t found = 0;
    for (std::size_t at = std::min<std::size_t>(offset, text.end); at-- > text.start;) {
        if (text.bytes[at] == line_end_byte && ++found == wanted) {
            result = std::uint16_t(at + 1);
            return true;
        }
    }
    return false;
}

bool find_forward(const TextBuffer& text, std::uint16_t offset,
                  std::span<const std::uint8_t> string, std::uint16_t& found)
{
    if (string.empty())
        return false;
    for (std::size_t at = offset; at < text.end; ++at) {
        if (text.bytes[at] != line_end_byte && matches_at(text, at, string)) {
            found = std::uint16_t(at);
            return true;
        }
    }
    return false;
}

bool find_back(const TextBuffer& text, std::uint16_t offset, std::span<const std::uint8_t> string,
               std::uint16_t& found)
{
    if (string.empty() || text.end == text.start)
        return false;
    for (std::size_t at = std::min<std::size_t>(offset, text.end - 1) + 1; at-- > text.start;) {
        if (text.bytes[at] != line_end_byte && matches_at(text, at, string)) {
            found = std::uint16_t(at);
            return true;
        }
    }
    return false;
}

std::uint16_t line_start(const TextBuffer& text, std::uint16_t at)
{
    while (at > text.start && text.bytes[at - 1] != line_end_byte)
        --at;
    return at;
}

} // namespace veltrane
