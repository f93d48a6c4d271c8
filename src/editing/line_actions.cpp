// DELETE, UNDELE and SPLIT, and delete_line for INPUT mode and the other
// users that drop a line they emptied. Touch the rows, SavedLines, the UNDELE
// key and, through commit_rows and open_gap, the buffer.
#include "editing/line_actions.hpp"

#include <algorithm>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "editing/pending_marks.hpp"
#include "options/line_limits.hpp"
#include "screen/change_guard.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/shared_messages.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr int undelete_slot = 16;
constexpr MessageString no_saved_lines = "There are NO saved lines to recover.\n";
constexpr MessageString not_allowed = shared_text::not_allowed_on_line;
constexpr MessageString below_minimum = shared_text::below_minimum;
constexpr MessageString cannot_split = "Line cannot be SPLIT at this point.\n";

// Null counts as no text, so callers can hand in what row_line returns without a check of their
// own.
bool is_text(const LineRecord* line)
{
    return line != nullptr && (line->entry_options & entry_option::fixed) == 0;
}

RowEntry& entry(DataArea& data, int row)
{
    // Rows count from 1 and the table from 0, so row 24 is rows[23]. Nothing is checked here: row
    // has to be 1 to 24.
    return data.buffer.rows[std::size_t(row - 1)];
}

// Row 24 after a deletion: the line after the last one in the window.
void refill_last_row(DataArea& data)
{
    // The search starts at row 23 because row 24 has just been emptied. Empty rows and fixed rows
    // other than END OF TEXT are passed over on the way up.
    for (int row = window_rows - 1; row >= 1; --row) {
        const LineRecord* line = row_line(data.buffer, row);
        if (line == nullptr || (!is_text(line) &&
                                (line->entry_options & entry_option::end_marker) == 0))
            continue;
        // A last line at offset 300 with stored length 41 puts the next one at 341. When END OF
        // TEXT is found first there is nothing left to show and row 24 stays empty.
        if (is_text(line))
            fill_rows(data.buffer, data.options, window_rows,
                      std::uint16_t(line->buffer_offset + line->stored_length), 1);
        return;
    }
}

void key_undelete_off(DataArea& data)
{
    disable_key(data.screen, undelete_slot);
    redraw_message_line(data);
}

} // namespace

void save_deleted(DataArea& data, int row)
{
    RowEntry& e = entry(data, row);
    pool_give(data.buffer, e.prefix);
    pool_give(data.buffer, e.third);
    LineRecord* line = e.line;
    // The row is emptied before the line's fate is decided, so on no path does it keep pointing at
    // a record that is saved or back in the pool.
    e = RowEntry{};
    // A marker only leaves its row: it is neither saved nor given to the pool.
    if (line == nullptr || (line->entry_options & entry_option::fixed) != 0)
        return;
    if ((line->flags & line_flag::is_new) != 0) {
        pool_give(data.buffer, line);
        return;
    }
    SavedLines& saved = data.editing.saved;
    pool_give(data.buffer, saved.back());
    // The oldest record has just gone back, so its slot may be overwritten. The copy runs from the
    // end because source and target overlap: slot 3 goes to 4 first, slot 0 to 1 last.
    std::copy_backward(saved.begin(), saved.end() - 1, saved.end());
    saved[0] = line;
    // An empty second slot after the shift means that nothing was saved before, so the key is
    // turned on and drawn just for the first line.
    if (saved[1] == nullptr) {
        enable_key(data.screen, undelete_slot);
        redraw_message_line(data);
    }
}

void delete_line(DataArea& data)
{
    const int row = data.session.cursor.row;
    LineRecord* line = row_line(data.buffer, row);
    if (line == nullptr || (line->entry_options & entry_option::undeletable) != 0) {
        play(data, Service::ClickLow);
        flush_keys(data);
        return;
    }
    if (is_text(line)) {
        // A new line may carry the offset of the line below it, as undelete_line sets it. Looking
        // that offset up would release a command pending on the neighbour.
        if ((line->flags & line_flag::is_new) == 0)
            line_deleted(data, line->buffer_offset);
        const LineRecord before = *line;
        // Length 0 with changed and erase set is how the row asks commit_rows to take the line's
        // bytes out of the buffer.
        line->flags |= line_flag::changed | line_flag::erase;
        line->length = 0;
        const std::uint8_t kept = line->flags;
        if (!commit_rows(data.buffer)) {
            *line = before;  // the window could not be written back: the line stays
            play(data, Service::ClickLow);
            flush_keys(data);
            return;
        }
        // save_deleted tells a new line from a stored one by is_new, so the flags from before the
        // write-back are restored for it.
        line->flags = kept;
    }
    // This has to come before the rows move up: the copy overwrites this entry, and its records
    // would be lost.
    save_deleted(data, row);
    auto& rows = data.buffer.rows;
    std::copy(rows.begin() + row, rows.end(), rows.begin() + (row - 1));
    // After the move rows 23 and 24 hold the same pointers. Clearing the last one leaves each
    // record with one row, which the refill and later releases rely on.
    rows.back() = RowEntry{};
    refill_last_row(data);
    set_cursor(data, row, 1);
    run_service(data, Service::DeleteRow);
    redraw_rows(data, row, 1);
    redraw_rows(data, window_rows - 1, 2);
    flush_keys(data);
}

void undelete_line(DataArea& data)
{
    SavedLines& saved = data.editing.saved;
    const int row = data.session.cursor.row;
    if (saved[0] == nullptr) {
        show_error(data, no_saved_lines);
        key_undelete_off(data);
        return;
    }
    // The line put back takes over the buffer offset of the cursor line, so a marker or an empty
    // row cannot serve as its place.
    if (!is_text(row_line(data.buffer, row))) {
        show_error(data, not_allowed);
        return;
    }
    // Room is checked and the rows are written back before anything moves, so a refusal leaves
    // window and saved lines as they were.
    if (is_below_minimum(data.buffer.text) || !commit_rows(data.buffer)) {
        show_error(data, below_minimum);
        return;
    }
    // Read after the write-back, which can shift offsets, and before release_rows, which gives up
    // this very record when the cursor is on row 24.
    const std::uint16_t place = row_line(data.buffer, row)->buffer_offset;
    release_rows(data.buffer, window_rows, 1);
    auto& rows = data.buffer.rows;
    // With the cursor on row 5, rows 5 to 23 move to 6 to 24. Row 24 was released first because
    // the move overwrites it.
    std::copy_backward(rows.begin() + (row - 1), rows.end() - 1, rows.end());
    LineRecord& line = *saved[0];
    line.buffer_offset = place;
    // The line has no bytes in the buffer now, so its old stored length must not count as text to
    // be replaced.
    line.stored_length = 0;
    line.flags = 0;
    line.continues = false;
    line.screen_column_offset = 9;
    line.selector = 0;
    tidy_line(line);
    // Set after tidy_line, so that is_new stands alone whatever flags that call leaves.
    line.flags = line_flag::is_new;
    // The old entry is overwritten without a release because its records now belong to the row
    // below.
    entry(data, row) = RowEntry{&line, new_prefix_record(data.buffer, &line), nullptr};
    (void)commit_rows(data.buffer);  // the growth fits: free space is above the minimum
    std::copy(saved.begin() + 1, saved.end(), saved.begin());
    // The shift leaves the last pointer in two slots. Clearing one keeps the same record from
    // being brought back twice.
    saved.back() = nullptr;
    redraw_rows(data, row, window_rows + 1 - row);
    refresh_highlight(data);
    if (saved[0] == nullptr)
        key_undelete_off(data);
}

void clear_saved_lines(DataArea& data)
{
    for (LineRecord*& record : data.editing.saved) {
        pool_give(data.buffer, record);
        record = nullptr;
    }
}

KeyResult key_delete(DataArea& data)
{
    delete_line(data);
    return KeyResult::Done;
}

KeyResult key_undelete(DataArea& data)
{
    undelete_line(data);
    return KeyResult::Done;
}

namespace {

// The buffer offset of the character at text position column of line.
std::uint16_t offset_of_column(const LineRecord& line, int column)
{
    // A tab's fillers take up positions on the row but no bytes in the buffer. If two of the four
    // positions before column 5 are fillers, the count is 2 and the result is the line's offset
    // plus 2.
    int characters = 0;
    for (int p = 1; p < column && p <= int(line.text.size()); ++p)
        characters += line.text[std::size_t(p - 1)] != tab_filler;
    return std::uint16_t(line.buffer_offset + characters);
}

} // namespace

KeyResult key_split(DataArea& data)
{
    data.session.cursor = data.session.entry;
    if (!may_change_text(data, ChangeCheck::ReadOnly))
        return KeyResult::Done;
    // The offsets worked out below are good only once the buffer holds what the row shows.
    if (!commit_rows(data.buffer)) {
        show_error(data, below_minimum);
        return KeyResult::Done;
    }
    int row = data.session.cursor.row;
    const LineRecord* line = row_line(data.buffer, row);
    if (!is_text(line)) {
        show_error(data, not_allowed);
        return KeyResult::Done;
    }
    TextBuffer& text = data.buffer.text;
    // Kept as a value because the record is released before the rows are filled again from this
    // offset.
    const std::uint16_t start = line->buffer_offset;
    const std::uint16_t end = std::uint16_t(start + line->stored_length);
    const std::uint16_t q = offset_of_column(*line, data.session.cursor.column);
    // For a line at 100 with stored length 6 the line end is at 105: a split at 104 is accepted,
    // at 105 or beyond refused. The range test comes first, so no byte past the line is read.
    if (q >= end || text.bytes[q] == line_end_byte) {
        show_error(data, cannot_split);
        return KeyResult::Done;
    }
    // With no free byte at all the line end cannot go in: the text stays.
    if (!open_gap(data.buffer, q, 1)) {
        show_error(data, below_minimum);
        return KeyResult::Done;
    }
    text.bytes[q] = line_end_byte;
    mark_modified(text);
    if (start == text.start) {
        // The START OF TEXT row is rebuilt above the first line.
        if (row == 1)
            data.session.cursor.row = 2;
        row = 1;
    }
    release_rows(data.buffer, row, window_rows + 1 - row);
    fill_rows(data.buffer, data.options, row, row == 1 ? text.start : start, window_rows + 1 - row);
    redraw_rows(data, row, window_rows + 1 - row);
    if (LineRecord* first = row_line(data.buffer, row))
        first->flags |= line_flag::changed;
    return KeyResult::Done;
}

} // namespace veltrane
