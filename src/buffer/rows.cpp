// The rows of the text window: loading a buffer line into a line record
// with its tab layout, the prefix records, and filling and releasing the
// row table. Reads the buffer and the tab stops; touches the pools and rows.
#include <algorithm>
#include <cstdint>

#include "buffer/line_store.hpp"
#include "options/line_limits.hpp"

namespace veltrane {
namespace {

constexpr std::uint8_t line_screen_column = 9;
constexpr std::uint8_t prefix_screen_column = 1;
constexpr std::uint8_t prefix_entry_options = entry_option::no_offset | entry_option::plain_tab;
constexpr std::uint8_t dot = '.';
constexpr std::uint8_t double_vertical = 0xBA;

bool valid_row(int row)
{
    return row >= 1 && row <= window_rows;
}

RowEntry& entry(BufferState& buffer, int row)
{
    return buffer.rows[std::size_t(row - 1)];
}

// Copies the line's bytes from offset into the record, a tab followed by
// its fillers; fillers count as positions, and the layout stops at 139.
// Returns the number of buffer bytes taken, the 0x0A not included.
std::uint16_t lay_out_line(const TextBuffer& text, const ProfileOptions& options,
                           std::uint16_t offset, LineRecord& record, std::uint8_t& characters)
{
    std::size_t position = 0;  // positions filled
    std::uint16_t at = offset;
    characters = 0;
    while (position < longest_line && at < text.end && text.bytes[at] != line_end_byte) {
        const std::uint8_t byte = text.bytes[at++];
        record.text[position] = byte;
        ++characters;
        // The tab stands in position + 1: its table entry is at index position.
        std::size_t fill = byte == 0x09 ? options.tab_fill[position] : 0;
        ++position;
        for (; fill > 0 && position < longest_line; --fill)
            record.text[position++] = tab_filler;
    }
    record.text[position] = line_end_byte;
    return std::uint16_t(at - offset);
}

} // namespace

bool load_line_record(BufferState& buffer, const ProfileOptions& options, std::uint16_t offset,
                      LineRecord*& record, std::uint16_t& next)
{
    const TextBuffer& text = buffer.text;
    record = nullptr;
    if (offset >= text.end)
        return false;
    record = pool_take(buffer, line_text_size);
    if (record == nullptr)
        return false;
    record->buffer_offset = offset;
    record->screen_column_offset = line_screen_column;
    std::uint8_t characters = 0;
    std::uint16_t taken = lay_out_line(text, options, offset, *record, characters);
    const std::uint16_t after = std::uint16_t(offset + taken);
    record->continues = after >= text.end || text.bytes[after] != line_end_byte;
    if (!record->continues)
        ++taken;  // the line's 0x0A
    record->stored_length = std::uint8_t(taken);
    record->length = std::uint8_t(characters + 1);
    next = std::uint16_t(offset + taken);
    return true;
}

namespace {

// The buffer offset a pending line command on the row of line would have:
// its first byte, the end of the text for END OF TEXT; false for any other
// fixed row.
bool mark_offset(const BufferState& buffer, const LineRecord* line, std::uint16_t& offset)
{
    if (line == nullptr)
        return false;
    if ((line->entry_options & entry_option::end_marker) != 0) {
        offset = buffer.text.end;
        return true;
    }
    offset = line->buffer_offset;
    return (line->entry_options & entry_option::fixed) == 0;
}

// The pending line command on the line, if any, shows in its prefix field.
void show_pending(const BufferState& buffer, const LineRecord* line, LineRecord& prefix)
{
    std::uint16_t offset = 0;
    if (!mark_offset(buffer, line, offset))
        return;
    for (std::size_t k = 0; k < block_mark_slots; ++k) {
        const TrackedOffset& mark = buffer.marks.block_marks[k];
        if (mark.set && mark.offset == offset) {
            const auto& shown = buffer.marks.block_texts[k];
            std::copy(shown.begin(), shown.end(), prefix.text.begin());
            prefix.selector = 5;
            return;
        }
    }
}

} // namespace

LineRecord* new_prefix_record(BufferState& buffer, const LineRecord* line)
{
    LineRecord* prefix = pool_take(buffer, prefix_text_size);
    if (prefix == nullptr)
        return nullptr;
    prefix->entry_options = prefix_entry_options;
    prefix->screen_column_offset = prefix_screen_column;
    for (std::size_t i = 0; i + 1 < prefix_text_size; ++i)
        prefix->text[i] = dot;
    prefix->text[prefix_text_size - 1] = double_vertical;
    show_pending(buffer, line, *prefix);
    return prefix;
}

void fill_rows(BufferState& buffer, const ProfileOptions& options, int first_row,
               std::uint16_t offset, int count)
{
    std::uint16_t at = offset;
    bool ended = false;
    for (int row = first_row; row < first_row + count && valid_row(row); ++row) {
        RowEntry& e = entry(buffer, row);
        e = RowEntry{};
        if (ended)
            continue;
        // The start marker belongs in row 1 only, where the window begins at the start.
        if (row == first_row && row == 1 && at == buffer.text.start) {
            e.line = &buffer.start_marker;
        } else if (at >= buffer.text.end) {
            e.line = &buffer.end_marker;
            ended = true;
        } else if (!load_line_record(buffer, options, at, e.line, at)) {
            ended = true;  // no record left: the rows below stay empty
            continue;
        }
        e.prefix = new_prefix_record(buffer, e.line);
    }
}

void release_rows(BufferState& buffer, int first_row, int count)
{
    for (int row = first_row; row < first_row + count; ++row) {
        if (!valid_row(row))
            continue;
        RowEntry& e = entry(buffer, row);
        for (LineRecord** reference : {&e.line, &e.prefix, &e.third}) {
            pool_give(buffer, *reference);
            *reference = nullptr;
        }
    }
}

LineRecord* row_line(BufferState& buffer, int row)
{
    return valid_row(row) ? entry(buffer, row).line : nullptr;
}

LineRecord* row_prefix(BufferState& buffer, int row)
{
    return valid_row(row) ? entry(buffer, row).prefix : nullptr;
}

} // namespace veltrane
