// The new lines of INPUT mode: limits and mask, auto indent, the carried
// word and word wrapping. Touch the new line's record and the WrapCarry;
// read the margins, the switches, the mask and the tab stops.
#include "editing/input_lines.hpp"

#include <algorithm>

#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "options/line_limits.hpp"

namespace veltrane {

namespace {

bool switch_on(const DataArea& data, std::uint8_t bit)
{
    return (data.options.edit_switches & bit) != 0;
}

} // namespace

void prepare_input_line(DataArea& data, LineRecord& record)
{
    const int m = data.options.right_margin;
    int n = line_text_size;
    const bool wrapping = switch_on(data, edit_switch::word_wrapping);
    // Position n is kept for the line end, so a margin of 60 gives 61 without wrapping. With
    // wrapping it gives 62, which lets a character stand in position 61, where wrap_line looks for
    // a word that crosses the margin.
    if (m != 0)
        n = std::min<int>(line_text_size, m + (wrapping ? 2 : 1));
    record.maximum_length = std::uint8_t(n);
    const int mask_length = load_le16(data.options.mask_length);
    if (!switch_on(data, edit_switch::mask_input) || mask_length == 0)
        return;
    int count = std::min<int>(mask_length, line_text_size);
    if (m != 0)
        count = std::min(count, m);
    // Without a margin, a mask of 140 bytes is cut to 139 here.
    count = std::min(count, n - 1);  // position n never holds a character
    std::copy_n(data.options.mask_text.begin(), count, record.text.begin());
}

std::uint8_t indent_limit(const ProfileOptions& options)
{
    const int m = options.right_margin;
    return std::uint8_t(m != 0 ? std::min<int>(m, longest_line) : longest_line);
}

std::uint8_t auto_indent(const DataArea& data, const LineRecord* line, std::uint8_t limit)
{
    if (!switch_on(data, edit_switch::auto_indent) || line == nullptr ||
        (line->entry_options & entry_option::fixed) != 0)
        return 1;
    // Fill bytes count as positions, so a tab with seven fillers before the first character gives
    // column 9. A zero or line end stops the scan, and an empty line gives 1.
    int column = 1;
    for (std::uint8_t byte : line->text) {
        if (byte != ' ' && byte != 0x09 && byte != tab_filler)
            break;
        ++column;
    }
    // Blanks through all 140 positions would give 141, which the limit cuts back. The inner max
    // keeps the upper bound from falling below 1, as clamp requires.
    return std::uint8_t(std::clamp<int>(column, 1, std::max<int>(limit, 1)));
}

std::uint8_t place_carry(DataArea& data, LineRecord& record, std::uint8_t col)
{
    WrapCarry& carry = data.editing.carry;
    if (carry.count == 0)
        return col;
    const int n = std::min<int>(record.maximum_length, line_text_size);
    const int m = data.options.right_margin;
    const int limit = m != 0 ? std::min(m, n - 1) : n - 1;  // last position a character may take
    const bool laid_out = (record.entry_options & entry_option::plain_tab) == 0;
    int p = col;
    int taken = 0;
    for (; taken < carry.count; ++taken) {
        const std::uint8_t byte = carry.bytes[std::size_t(taken)];
        // Old fill is skipped but counted as taken, because a tab gets new fill for the column it
        // lands in.
        if (byte == tab_filler)
            continue;
        if (p > limit)
            break;  // the rest waits in the carry for the next line
        record.text[std::size_t(p - 1)] = byte;
        ++p;
        // p has already moved past the tab, so the tab stands in position p - 1 and its fill entry
        // is at index p - 2. Fill may run past the margin but stops before position n.
        if (byte == 0x09 && laid_out)
            for (int fill = data.options.tab_fill[std::size_t(p - 2)]; fill > 0 && p < n; --fill)
                record.text[std::size_t(p++ - 1)] = tab_filler;
    }
    // taken is the index of the first byte that found no place, so the remainder moves to the
    // front in its order.
    std::copy(carry.bytes.begin() + taken, carry.bytes.begin() + carry.count, carry.bytes.begin());
    carry.count = std::uint8_t(carry.count - taken);
    // Fillers left at the front would belong to a tab that went with the line.
    while (carry.count > 0 && carry.bytes[0] == tab_filler) {
        std::copy(carry.bytes.begin() + 1, carry.bytes.begin() + carry.count, carry.bytes.begin());
        --carry.count;
    }
    record.flags |= line_flag::changed;
    return std::uint8_t(std::min(p, n));
}

void wrap_line(DataArea& data, LineRecord& record, std::uint8_t overflow)
{
    WrapCarry& carry = data.editing.carry;
    carry.count = 0;
    const int m = data.options.right_margin;
    const int n = std::min<int>(record.maximum_length, line_text_size);
    // The check of m + 1 against n keeps text[m], which is position m + 1, inside the line.
    if (m != 0 && m + 1 <= n && switch_on(data, edit_switch::word_wrapping)) {
        const std::uint8_t crossing = record.text[std::size_t(m)];
        if (crossing != line_end_byte && crossing != 0x00) {
            // With margin 10 and "hello worlds", "world" fills positions 7 to 11 and "s" is the
            // overflow. The scan stops at the blank in position 6, and the carry becomes "worlds".
            // If positions 2 to m hold no blank, the word is not split.
            int b = m;
            while (b >= 2 && !blank_like(record.text[std::size_t(b - 1)]))
                --b;
            if (b >= 2) {
                for (int p = b + 1; p <= m + 1; ++p) {
                    carry.bytes[carry.count++] = record.text[std::size_t(p - 1)];
                    record.text[std::size_t(p - 1)] = 0;
                }
                if (overflow != 0)
                    carry.bytes[carry.count++] = overflow;
                // Tidying finds the end from the last character left, so the carried positions
                // have to be zeroed first.
                tidy_line(record);
                return;
            }
        }
    }
    if (overflow != 0)
        carry.bytes[carry.count++] = overflow;
}

void clear_carry(EditingState& editing)
{
    editing.carry.count = 0;
}

} // namespace veltrane
