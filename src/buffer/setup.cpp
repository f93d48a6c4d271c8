// Buffer set-up and accounting: the size rules, the free-space check with
// its field for the command row, the five-digit number format, and the two
// marker records. Touches only BufferState and the RESERVE option.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "buffer/line_store.hpp"
#include "options/line_limits.hpp"

namespace veltrane {
namespace {

constexpr std::uint16_t full_block_paragraphs = 4096;  // 64 KB
constexpr std::uint16_t smallest_reserve_kb = 3;
constexpr std::uint16_t fallback_reserve_kb = 4;

constexpr std::uint8_t attribute_escape = 0x1B;
constexpr std::uint8_t left_joint = 0xC6;
constexpr std::uint8_t double_line = 0xCD;
constexpr std::uint8_t right_joint = 0xB5;

// Writes the bytes of a marker row: a double line with the label in the
// middle, emphasised, 72 visible characters in all.
void lay_out_marker(LineRecord& marker, std::string_view label, int left_run, int right_run)
{
    std::size_t at = 0;
    auto put = [&marker, &at](std::uint8_t byte) { marker.text[at++] = byte; };
    put(attribute_escape);
    put(1);
    put(left_joint);
    for (int i = 0; i < left_run; ++i)
        put(double_line);
    put(attribute_escape);
    put(5);
    for (const char c : label)
        put(std::uint8_t(c));
    put(attribute_escape);
    put(1);
    for (int i = 0; i < right_run; ++i)
        put(double_line);
    put(right_joint);
    put(line_end_byte);
}

LineRecord marker_header(std::uint8_t entry_options)
{
    LineRecord marker{};
    marker.entry_options = entry_options;
    marker.maximum_length = 0;
    marker.screen_column_offset = 9;
    return marker;
}

} // namespace

void set_up_buffer(BufferState& buffer, ProfileOptions& options, std::uint16_t paragraphs)
{
    TextBuffer& text = buffer.text;
    text.start = 0;
    text.end = 0;
    text.capacity = paragraphs >= full_block_paragraphs ? buffer_block_size
                                                        : std::uint16_t(paragraphs * 16);
    text.free = text.capacity;
    if (load_le16(options.reserve_kb) < smallest_reserve_kb)
        store_le16(options.reserve_kb, fallback_reserve_kb);
    // A reserve larger than the block leaves no room to load: the limit stops at 0.
    const std::uint32_t reserve = std::uint32_t(load_le16(options.reserve_kb)) * 1024;
    const std::uint32_t kept = std::min<std::uint32_t>(reserve, text.capacity);
    text.load_limit = std::uint16_t(text.capacity - kept);
    text.flags = 0;
}

void init_markers(BufferState& buffer)
{
    using namespace entry_option;
    buffer.start_marker = marker_header(fixed | undeletable | start_marker | no_offset);
    lay_out_marker(buffer.start_marker, " START OF TEXT ", 28, 27);
    buffer.end_marker = marker_header(fixed | undeletable | end_marker | no_offset);
    lay_out_marker(buffer.end_marker, " END OF TEXT ", 29, 28);
}

void check_free_space(BufferState& buffer)
{
    TextBuffer& text = buffer.text;
    if (text.free <= minimum_free) {
        text.flags |= buffer_flag::below_minimum;
        buffer.free_space.selector = 7;
    } else {
        text.flags &= std::uint8_t(~buffer_flag::below_minimum);
        buffer.free_space.selector = 1;
    }
    format_number5(text.free, buffer.free_space.digits);
}

void format_number5(std::uint16_t value, std::span<std::uint8_t, 5> area)
{
    constexpr std::array<std::uint16_t, 4> divisors{10000, 1000, 100, 10};
    std::uint16_t rest = value;
    for (std::size_t i = 0; i < divisors.size(); ++i) {
        area[i] = std::uint8_t('0' + rest / divisors[i]);
        rest = std::uint16_t(rest % divisors[i]);
    }
    area[4] = std::uint8_t('0' + rest);
    // The units digit always stays, so at most four blanks.
    for (std::size_t i = 0; i < 4 && area[i] == '0'; ++i)
        area[i] = ' ';
}

} // namespace veltrane
