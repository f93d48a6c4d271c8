#pragma once
// What the settings commands share: the OFF keyword and the ScaleLine, the column scale that
// COLUMN shows in the window with the bounds marked on it.
#include <cstdint>
#include <span>

namespace veltrane {

struct DataArea;

// True when the word, folded to upper case, is OFF or a leading part of it ("O", "of").
bool is_off_word(std::span<const std::uint8_t> word);

// The scale character of a column, 1..140: "----+----1" for columns 1 to 10.
constexpr std::uint8_t scale_character(int column)
{
    if (column % 10 == 0)
        return std::uint8_t('0' + column / 10 % 10);
    return column % 5 == 0 ? '+' : '-';
}

// Lays out DataArea::commands.scale_line: the 140 scale characters with 0x11 in the LEFT
// BOUND column and 0x10 in the RIGHT BOUND column when they are set. The scale fills the
// whole 140-byte text area, so it has no 0x0A: drawing ends at the end of the area.
void build_scale_line(DataArea& data);

// Writes the window back before a command that drops or refills rows; when
// it cannot (below the minimum, shown), the command stops so that no typed
// change is lost with a row.
[[nodiscard]] bool window_written_back(DataArea& data);

} // namespace veltrane
