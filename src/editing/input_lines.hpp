#pragma once
// The new lines of INPUT mode: their length limit and input mask, the
// auto-indent column, the carried word placed at the start, and word
// wrapping at the right margin when a line is finished.
#include <cstdint>

#include "buffer/records.hpp"

namespace veltrane {

struct DataArea;
struct EditingState;
struct ProfileOptions;

// Maximum length 140, or m + 1 with a RIGHT MARGIN m (m + 2 while WORD
// WRAPPING is on); with MASK INPUT on, the mask's first bytes (at most m).
void prepare_input_line(DataArea& data, LineRecord& record);
// The starting column after the leading blanks, tabs and fill of line (1
// when AUTO INDENT is off or line is none or a marker), never past limit.
std::uint8_t auto_indent(const DataArea& data, const LineRecord* line, std::uint8_t limit);
// The highest column a new line may start at: m with a margin, else 139.
std::uint8_t indent_limit(const ProfileOptions& options);
// Copies what fits of the WrapCarry into record from column col (tabs laid
// out again) and returns the column after it. What does not fit stays in
// the carry, in order, for the next line.
std::uint8_t place_carry(DataArea& data, LineRecord& record, std::uint8_t col);
// A changed INPUT line is finished: with a margin and WORD WRAPPING on, the
// word crossing the margin moves into the WrapCarry, followed by the
// overflow character; else the overflow character alone.
void wrap_line(DataArea& data, LineRecord& record, std::uint8_t overflow);
// Empties the WrapCarry.
void clear_carry(EditingState& editing);

} // namespace veltrane
