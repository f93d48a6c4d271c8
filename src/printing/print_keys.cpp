// The print keys: PRINTS (the lines of the window), SPACE (a blank line) and
// EJECT (a form feed). Read the row table; print through print_line.
#include <cstddef>

#include "data_area.hpp"
#include "printing/print_line.hpp"

namespace veltrane {
namespace {

// The record's text as print_line takes it: its characters, a tab with the
// fillers that follow it, and nothing after the last character.
std::span<const std::uint8_t> record_text(const LineRecord& record)
{
    const std::size_t characters = record.length > 0 ? record.length - 1u : 0u;
    std::size_t counted = 0;
    std::size_t end = 0;
    while (end < record.text.size() && (counted < characters || record.text[end] == tab_filler)) {
        if (record.text[end] != tab_filler)
            ++counted;
        ++end;
    }
    return {record.text.data(), end};
}

} // namespace

// Every row, row 24 also while the command line covers it.
PrintResult print_window(DataArea& data)
{
    constexpr std::uint8_t marker_bits = entry_option::start_marker | entry_option::end_marker;
    for (const RowEntry& row : data.buffer.rows) {
        if (row.line == nullptr || (row.line->entry_options & marker_bits) != 0)
            continue;
        if (print_line(data, record_text(*row.line)) == PrintResult::Cancelled)
            return PrintResult::Cancelled;
    }
    return PrintResult::Printed;
}

// A cancel at the printer's prompt simply ends the key.
KeyResult key_prints(DataArea& data)
{
    (void)print_window(data);
    return KeyResult::Done;
}

KeyResult key_space(DataArea& data)
{
    (void)print_line(data, space_text);
    return KeyResult::Done;
}

KeyResult key_eject(DataArea& data)
{
    (void)print_line(data, eject_text);
    return KeyResult::Done;
}

} // namespace veltrane
