// The tab layout of an edited line, its echo on screen, the tidy step that
// ends every entry, and the checks every change passes: the layout must not
// push text out of the line, and the window's pending growth must fit the
// buffer. Touch the record being edited, its screen row and the undelete
// stack; read the tab stops, the rows and the free space.
#include <algorithm>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/field_entry.hpp"
#include "options/line_limits.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "screen/shared_messages.hpp"
#include "screen/window.hpp"

namespace veltrane {

const std::string_view line_full_message = "Line is FULL. Insert character(s) NOT accepted.\n";

namespace {

constexpr MessageString below_minimum_message = shared_text::below_minimum;

std::uint8_t shown_byte(const FieldEntry& e, std::uint8_t byte)
{
    if (byte == tab_filler || byte == line_end_byte || byte == 0x00 || byte == 0x0D)
        return ' ';
    if (byte == 0x09 && e.laid_out)
        return ' ';
    return byte;
}

// The record's row, 0 when it is not a text line of the window.
int window_row(BufferState& buffer, const LineRecord& record)
{
    if ((record.entry_options & entry_option::fixed) != 0)
        return 0;
    for (int row = 1; row <= window_rows; ++row)
        if (buffer.rows[std::size_t(row - 1)].line == &record)
            return row;
    return 0;
}

// The last position tidying keeps: the last character that is not
// blank-like; in a piece that the rest of its line follows in the buffer,
// blanks and tabs are kept too, since they stand inside the line.
int last_kept(const LineRecord& record, int n)
{
    int last = 0;
    for (int p = 1; p <= n; ++p) {
        const std::uint8_t byte = record.text[std::size_t(p - 1)];
        const bool kept = record.continues ? byte != 0x00 && byte != line_end_byte && byte != tab_filler
                                           : !blank_like(byte);
        if (kept)
            last = p;
    }
    return last;
}

// The length tidy_line would give the record's text now.
int tidy_length(const LineRecord& record)
{
    const int n = std::min<int>(record.maximum_length, line_text_size);
    const int last = last_kept(record, n);
    int characters = 0;
    for (int p = 1; p <= last; ++p)
        characters += record.text[std::size_t(p - 1)] != tab_filler;
    return characters + 1;
}

// The characters of the buffer line that the record of row is a piece of:
// a line whose tab layout needed more than one record is written back as
// one line, which must stay within 139 characters.
int joined_characters(BufferState& buffer, int row)
{
    auto piece = [&buffer](int r) { return row_line(buffer, r); };
    auto joined = [&piece](int r) {
        const LineRecord* line = piece(r);
        return line != nullptr && (line->entry_options & entry_option::fixed) == 0 &&
               line->continues && (line->flags & (line_flag::is_new | line_flag::erase)) == 0;
    };
    int first = row;
    while (first > 1 && joined(first - 1))
        --first;
    // Pieces above or below the window are counted in the buffer.
    const TextBuffer& text = buffer.text;
    const std::uint16_t offset = piece(first)->buffer_offset;
    const bool mid_line =
        offset > text.start && offset <= text.end && text.bytes[offset - 1] != line_end_byte;
    const bool is_new = (piece(row)->flags & line_flag::is_new) != 0;
    if (first == row && !joined(row) && (!mid_line || is_new))
        return 0;  // a line of one record: the overflow at position n keeps it short
    int total = 0;
    for (int at = piece(first)->buffer_offset; at > text.start && text.bytes[at - 1] != line_end_byte; --at)
        ++total;
    for (int r = first; r <= window_rows; ++r) {
        const LineRecord* line = piece(r);
        if (line == nullptr || (line->entry_options & entry_option::fixed) != 0)
            break;
        total += tidy_length(*line) - 1;
        if (!joined(r))
            return total;
        if (r == window_rows)
            for (int at = line->buffer_offset + line->stored_length;
                 at < text.end && text.bytes[at] != line_end_byte; ++at)
                ++total;
    }
    return total;
}

} // namespace

int screen_column(const FieldEntry& e, int position)
{
    return screen_column(e.record, TextPosition{position}, e.h).value;
}

bool plan_layout(const FieldEntry& e, int from, LayoutArea& area)
{
    LayoutArea source{};
    std::copy_n(e.record.text.begin() + (from - 1), e.n - from + 1, source.begin());
    int write = from;
    for (int read = 0; read <= e.n - from; ++read) {
        const std::uint8_t byte = source[std::size_t(read)];
        if (byte == tab_filler)
            continue;
        if (write >= e.n) {
            if (!blank_like(byte))
                return false;  // this character would be pushed out of the line
            continue;
        }
        area[std::size_t(write - 1)] = byte;
        ++write;
        if (byte == 0x09 && e.laid_out) {
            // The tab now stands in position write - 1: its entry is at index write - 2.
            int fill = e.data.options.tab_fill[std::size_t(write - 2)];
            for (; fill > 0 && write < e.n; --fill)
                area[std::size_t(write++ - 1)] = tab_filler;
        }
    }
    for (; write <= e.n; ++write)
        area[std::size_t(write - 1)] = 0;
    return true;
}

void apply_layout(FieldEntry& e, int from, const LayoutArea& area)
{
    std::copy_n(area.begin() + (from - 1), e.n - from + 1, e.record.text.begin() + (from - 1));
    e.record.flags &= std::uint8_t(~line_flag::relayout_tabs);
    show_from(e, from);
}

void relayout_if_needed(FieldEntry& e, int from)
{
    if ((e.record.flags & line_flag::relayout_tabs) == 0)
        return;
    LayoutArea area{};
    if (plan_layout(e, from, area))
        apply_layout(e, from, area);
    else
        e.record.flags &= std::uint8_t(~line_flag::relayout_tabs);
}

void show_from(FieldEntry& e, int from)
{
    hide_cursor(e.data);
    const int first = std::max(from, e.first_visible);
    const int last = std::min(e.last_visible, e.n);
    if (first <= last) {
        set_cursor(e.data, e.row, screen_column(e, first));
        for (int p = first; p <= last; ++p)
            put_char_attr(e.data, shown_byte(e, e.at(p)), e.record.selector);
    }
    draw_margin_marker(e.data, e.row, e.record);
    place_cursor(e);
}

void place_cursor(FieldEntry& e)
{
    set_cursor(e.data, e.row, screen_column(e, e.cursor));
    show_cursor(e.data);
}

bool CheckedChange::keep(int layout_from)
{
    LayoutArea area{};
    const bool relayout = (entry.record.flags & line_flag::relayout_tabs) != 0;
    MessageString refusal{};
    if (relayout && !plan_layout(entry, layout_from, area))
        refusal = line_full_message;
    const int row = window_row(entry.data.buffer, entry.record);
    if (refusal.empty() && row != 0) {
        // Growth after the layout: lay the plan in first so that it is counted.
        const LineRecord planned = entry.record;
        if (relayout)
            std::copy_n(area.begin() + (layout_from - 1), entry.n - layout_from + 1,
                        entry.record.text.begin() + (layout_from - 1));
        const int growth = window_growth(entry.data.buffer);
        const int line = joined_characters(entry.data.buffer, row);
        entry.record = before;
        const int old_growth = window_growth(entry.data.buffer);
        const int old_line = joined_characters(entry.data.buffer, row);
        // A change that does not grow the text is always taken (deleting must stay possible).
        if (growth > old_growth && growth > int(entry.data.buffer.text.free) - 1)
            refusal = below_minimum_message;
        else if (line > old_line && line > longest_line)
            refusal = line_full_message;
        entry.record = planned;
    }
    if (!refusal.empty()) {
        entry.record = before;
        show_error(entry.data, refusal);
        place_cursor(entry);
        return false;
    }
    if (relayout)
        apply_layout(entry, layout_from, area);
    return true;
}

void tidy_line(LineRecord& record)
{
    if ((record.flags & line_flag::erase) != 0) {
        record.length = 1;
        return;
    }
    const int n = std::min<int>(record.maximum_length, line_text_size);
    const int last = last_kept(record, n);
    int characters = 0;
    for (int p = 1; p <= last; ++p) {
        std::uint8_t& byte = record.text[std::size_t(p - 1)];
        if (byte == 0x00 || byte == line_end_byte)
            byte = ' ';
        characters += byte != tab_filler;
    }
    if (last < n) {
        record.text[std::size_t(last)] = line_end_byte;
        std::fill(record.text.begin() + last + 1, record.text.begin() + n, std::uint8_t(0));
    }
    record.length = std::uint8_t(characters + 1);
}

int window_growth(BufferState& buffer)
{
    constexpr std::uint8_t pending = line_flag::changed | line_flag::is_new | line_flag::erase;
    int growth = 0;
    for (const RowEntry& row : buffer.rows) {
        const LineRecord* line = row.line;
        if (line == nullptr || (line->entry_options & entry_option::fixed) != 0 ||
            (line->flags & pending) == 0)
            continue;
        if ((line->flags & line_flag::erase) != 0)
            growth -= line->stored_length;
        else
            growth += tidy_length(*line) - line->stored_length;
    }
    return growth;
}

void push_undelete(EditingState& editing, std::uint8_t byte)
{
    if (byte == tab_filler || byte == 0x00 || byte == line_end_byte)
        return;
    UndeleteStack& stack = editing.undelete;
    // A full stack forgets its oldest character.
    if (stack.count == stack.bytes.size()) {
        std::copy(stack.bytes.begin() + 1, stack.bytes.end(), stack.bytes.begin());
        --stack.count;
    }
    stack.bytes[stack.count++] = byte;
}

} // namespace veltrane
