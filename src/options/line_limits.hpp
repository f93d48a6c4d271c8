#pragma once
// The facts of a line that the options, the buffer and every layer above
// them share: the byte that ends a line, how long a line may be, and the
// ranges of the column settings measured against it.
#include <cstdint>

namespace veltrane {

constexpr std::uint8_t line_end_byte = 0x0A;  // ends every line of the text and of a field

constexpr std::uint8_t line_text_size = 140;  // a line's columns with its line end
constexpr std::uint8_t longest_line = 139;    // characters, without the line end
static_assert(longest_line + 1 == line_text_size);

// The column settings: BOUNDS, MARGIN and the Profile Options screen.
constexpr std::uint8_t left_bound_max = longest_line;     // 0: none
constexpr std::uint8_t right_bound_max = line_text_size;  // 0: none
constexpr std::uint8_t left_margin_max = 132;
constexpr std::uint8_t right_margin_min = 5;  // 0: none
constexpr std::uint8_t right_margin_max = 137;

} // namespace veltrane
