// Vertical and sideways scrolling and the position mark. Touch the row
// table, the window offset, the cursor row and the mark; the buffer only
// through commit_rows and the line scans.
#include "editing/scrolling.hpp"

#include <algorithm>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "options/line_limits.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

// Scale stands for every fixed row that is neither START nor END OF TEXT, since kind_of returns it
// when no other test fits.
enum class RowKind : std::uint8_t { None, Text, Start, End, Scale };

RowKind kind_of(BufferState& buffer, int row)
{
    const LineRecord* line = row_line(buffer, row);
    if (line == nullptr)
        return RowKind::None;
    if ((line->entry_options & entry_option::fixed) == 0)
        return RowKind::Text;
    if ((line->entry_options & entry_option::start_marker) != 0)
        return RowKind::Start;
    if ((line->entry_options & entry_option::end_marker) != 0)
        return RowKind::End;
    return RowKind::Scale;
}

bool refuse(DataArea& data)
{
    // The constant false lets a caller sound the click and report "not moved" in one return.
    play(data, Service::ClickLow);
    return false;
}

// The window's changes go back into the buffer before it moves; when they
// cannot (the buffer is full), the window stays.
bool write_back(DataArea& data)
{
    // A failed write-back has already clicked when this returns false, so callers return false
    // without calling refuse again.
    return commit_rows(data.buffer) || refuse(data);
}

void set_cursor_row(SessionState& session, int row)
{
    // The clamp works on the int before it is narrowed: 5 - 10 gives -5 and then row 1, where an
    // unsigned byte would have wrapped.
    session.cursor.row = std::uint8_t(std::clamp(row, 1, window_rows));
}

std::uint16_t offset_after(const LineRecord& line)
{
    return std::uint16_t(line.buffer_offset + line.stored_length);
}

RowTable& rows(DataArea& data)
{
    return data.buffer.rows;
}

bool shift_to(DataArea& data, int offset)
{
    // Stored as it comes: shift_right and shift_left keep it between 0 and largest_offset.
    data.screen.window.horizontal_offset = std::uint16_t(offset);
    write_window_field(data.screen);
    redraw_rows(data, 1, window_rows);
    return true;
}

} // namespace

std::uint16_t largest_offset(const ScreenState& screen)
{
    return std::uint16_t(148 - screen.display.screen_columns);
}

bool scroll_forward(DataArea& data, std::uint16_t n)
{
    // The two failures are told apart so that each clicks once: a zero count has not sounded yet,
    // a failed write_back has.
    if (n == 0 || !write_back(data))
        return n == 0 ? refuse(data) : false;
    int last = window_rows;
    // Looks for the lowest row that shows text or END OF TEXT, since the bottom rows may be empty
    // or hold a scale.
    while (last >= 1 && kind_of(data.buffer, last) != RowKind::Text && kind_of(data.buffer, last) != RowKind::End)
        --last;
    if (last < 1)
        return false;
    if (kind_of(data.buffer, last) == RowKind::End) {
        set_cursor_row(data.session, last);
        return refuse(data);
    }
    // Taken before any row is released, because the record it is read from may be given up below.
    const std::uint16_t next = offset_after(*row_line(data.buffer, last));
    if (n < window_rows) {
        release_rows(data.buffer, 1, n);
        // For n = 5, rows 6 to 24 move to 1 to 19. Rows 20 to 24 are then emptied, or they would
        // share their records with the moved rows, and filled from next.
        std::copy(rows(data).begin() + n, rows(data).end(), rows(data).begin());
        std::fill(rows(data).end() - n, rows(data).end(), RowEntry{});
        // In this mode row 24 is cleared before the screen scrolls, so that what stands on it does
        // not travel up with the text.
        if (data.session.edit_mode == EditMode::CommandLine) {
            set_cursor(data, window_rows, 1);
            clear_row(data);
        }
        run_service(data, Service::ScrollUp, std::uint8_t(n));
        fill_rows(data.buffer, data.options, window_rows + 1 - n, next, n);
        redraw_rows(data, window_rows - n, n + 1);
        redraw_message_line(data);
    } else if (n == window_rows) {
        // A move by exactly one window makes the line after the last one shown the new top.
        refill_window(data, next);
    } else {
        release_rows(data.buffer, 1, window_rows);
        std::uint16_t top = 0;
        // The first 24 rows of the move are covered by starting at next, so for n = 30 only 6 more
        // lines are skipped. If the text ends sooner, go_bottom sets both window and cursor.
        if (!lines_forward(data.buffer.text, next, std::uint16_t(n - window_rows), top))
            return go_bottom(data);
        refill_window(data, top);
    }
    // The cursor stays with its line: row 10 becomes 6 after a move of 4, while row 3 would leave
    // the window and stops at 1.
    set_cursor_row(data.session, data.session.cursor.row - n);
    return true;
}

bool scroll_back(DataArea& data, std::uint16_t n)
{
    if (n == 0)
        return refuse(data);
    if (!write_back(data))
        return false;
    int first = 1;
    // Scale rows at the top have no place in the text, so the count starts from the first row
    // below them.
    while (first <= window_rows && kind_of(data.buffer, first) == RowKind::Scale)
        ++first;
    const RowKind kind = first <= window_rows ? kind_of(data.buffer, first) : RowKind::None;
    if (kind == RowKind::None)
        return false;
    if (kind == RowKind::Start) {
        set_cursor_row(data.session, 1);
        return refuse(data);
    }
    // END OF TEXT before any text row leaves no line in the window to count from, so go_bottom
    // builds the window whatever n is.
    if (kind == RowKind::End) {
        const bool moved = go_bottom(data);
        set_cursor_row(data.session, 1);
        return moved;
    }
    // Row 1 may show the rest of a line whose first part lies above the
    // window (a line whose tabs need more than one row): counting starts at
    // the line's beginning, and the window is built again from the new top.
    const TextBuffer& text = data.buffer.text;
    std::uint16_t from = row_line(data.buffer, first)->buffer_offset;
    const bool mid_line = from > text.start && text.bytes[from - 1] != line_end_byte;
    while (from > text.start && text.bytes[from - 1] != line_end_byte)
        --from;
    std::uint16_t top = 0;
    // Fewer than n lines above means that the move reaches the start of the text, and go_top also
    // places the cursor.
    if (!lines_back(text, from, n, top))
        return go_top(data);
    // Moving the rows is possible only if the first row begins a line. Otherwise the new rows
    // would end at the line's beginning and its first part would be missing between them and the
    // old ones.
    if (n < window_rows && !mid_line) {
        release_rows(data.buffer, window_rows + 1 - n, n);
        // For n = 5, rows 1 to 19 move to 6 to 24, last row first because the ranges overlap. Rows
        // 1 to 5 are then emptied and filled from top.
        std::copy_backward(rows(data).begin(), rows(data).end() - n, rows(data).end());
        std::fill(rows(data).begin(), rows(data).begin() + n, RowEntry{});
        run_service(data, Service::ScrollDown, std::uint8_t(n));
        fill_rows(data.buffer, data.options, 1, top, n);
        const LineRecord* last = row_line(data.buffer, n);
        // The last new row has to end exactly where the old first line begins. With from at 500, a
        // row ending at 460 would leave 40 bytes of text unseen.
        if (last == nullptr || offset_after(*last) != from) {
            // A line between needs more rows than one: the window is built again.
            refill_window(data, top);
        }
        redraw_rows(data, 1, n);
        // The scroll has moved the whole drawn window, so the command template is drawn again.
        if (data.session.edit_mode == EditMode::CommandLine)
            draw_command_template(data);
        redraw_message_line(data);
    } else {
        refill_window(data, top);
    }
    const int row = data.session.cursor.row + n;
    // A cursor pushed out at the bottom goes to row 1, not to row 24: row 20 moved by 10 gives 30
    // and so 1, row 10 moved by 5 gives 15.
    set_cursor_row(data.session, row > window_rows ? 1 : row);
    return true;
}

bool go_top(DataArea& data)
{
    if (kind_of(data.buffer, 1) == RowKind::Start) {
        set_cursor_row(data.session, 1);
        return refuse(data);
    }
    if (!write_back(data))
        return false;
    refill_window(data, data.buffer.text.start);
    set_cursor_row(data.session, 1);
    return true;
}

bool go_bottom(DataArea& data)
{
    if (kind_of(data.buffer, window_rows) == RowKind::End) {
        set_cursor_row(data.session, window_rows);
        return refuse(data);
    }
    if (!write_back(data))
        return false;
    std::uint16_t top = 0;
    // Going back 23 lines from the end leaves row 24 for END OF TEXT. A shorter text is shown from
    // its start, and the rows are released first because go_top refuses while START OF TEXT is on
    // row 1.
    if (!lines_back(data.buffer.text, data.buffer.text.end, window_rows - 1, top)) {
        release_rows(data.buffer, 1, window_rows);  // go_top then fills from the start
        return go_top(data);
    }
    refill_window(data, top);
    set_cursor_row(data.session, window_rows);
    return true;
}

bool shift_right(DataArea& data, std::uint16_t n)
{
    const int offset = data.screen.window.horizontal_offset;
    if (offset >= largest_offset(data.screen))
        return refuse(data);
    // The sum is an int, so a large n cannot wrap. On a screen of 80 columns, 60 + 20 is cut to
    // 68.
    return shift_to(data, std::min<int>(offset + n, largest_offset(data.screen)));
}

bool shift_left(DataArea& data, std::uint16_t n)
{
    const int offset = data.screen.window.horizontal_offset;
    if (offset == 0)
        return refuse(data);
    // Signed arithmetic lets 10 - 20 become -10 and then 0.
    return shift_to(data, std::max(offset - int(n), 0));
}

void clear_mark(DataArea& data)
{
    data.buffer.marks.position_mark = {};
    // Row 0 is what swap_mark takes for "no mark set".
    data.editing.mark_row = 0;
    data.editing.mark_on_start = false;
}

bool set_mark(DataArea& data)
{
    // The mark is a buffer offset, so the rows' changes have to be in the buffer before it is
    // read.
    if (!write_back(data))
        return false;
    const int row = data.session.cursor.row;
    const RowKind kind = kind_of(data.buffer, row);
    if (kind == RowKind::None || kind == RowKind::Scale)
        return refuse(data);
    const TextBuffer& text = data.buffer.text;
    std::uint16_t offset = row_line(data.buffer, row)->buffer_offset;
    if (kind == RowKind::Start)
        offset = text.start;
    else if (kind == RowKind::End)
        offset = text.end;
    data.buffer.marks.position_mark = {offset, true};
    data.editing.mark_row = std::uint8_t(row);
    // START OF TEXT and the first line share the offset text.start. Only this flag tells which of
    // the two was marked.
    data.editing.mark_on_start = kind == RowKind::Start;
    return true;
}

namespace {

// The row on which the marked place shows in the window, 0 if none.
int landing_row(BufferState& buffer, std::uint16_t mark, bool on_start)
{
    // A text row counts only if it begins at the mark, so a row showing the rest of a long line is
    // not taken for it.
    for (int row = 1; row <= window_rows; ++row) {
        const RowKind kind = kind_of(buffer, row);
        if ((on_start && kind == RowKind::Start) ||
            (!on_start && mark == buffer.text.end && kind == RowKind::End) ||
            (!on_start && kind == RowKind::Text &&
             row_line(buffer, row)->buffer_offset == mark))
            return row;
    }
    return 0;
}

} // namespace

bool swap_mark(DataArea& data)
{
    if (!write_back(data))
        return false;
    const TextBuffer& text = data.buffer.text;
    // The old mark is copied with its row and flag before set_mark below overwrites all three with
    // the cursor's place. That exchange is what lets the next call come back here.
    const TrackedOffset old = data.buffer.marks.position_mark;
    const int r = data.editing.mark_row;
    const bool on_start = data.editing.mark_on_start;
    if (r == 0 || !old.set || old.offset > text.end)
        return refuse(data);
    if (!set_mark(data))
        return false;
    // The mark may stand inside a line after the text before it changed: it
    // goes back to the start of its line.
    const std::uint16_t mark = on_start ? text.start : line_start(text, old.offset);
    // The marked line goes back on its row; near the start of the text the
    // START OF TEXT row pushes it down, and the cursor goes where it lands.
    int row = 0;
    // For a mark set on row 5 the first try starts 4 lines above it. If those lines need so many
    // rows that the mark falls outside the window, 3, 2, 1 and 0 lines are tried until it shows.
    for (int back = r - 1; back >= 0 && row == 0; --back) {
        std::uint16_t top = mark;
        if (back > 0)
            (void)lines_back(text, mark, std::uint16_t(back), top);
        release_rows(data.buffer, 1, window_rows);
        fill_rows(data.buffer, data.options, 1, top, window_rows);
        row = landing_row(data.buffer, mark, on_start);
    }
    redraw_rows(data, 1, window_rows);
    // If no try showed the mark, the cursor still goes to the row it was set on.
    set_cursor_row(data.session, row == 0 ? r : row);
    return true;
}

void refill_window(DataArea& data, std::uint16_t top)
{
    // Nothing is written back here. A caller whose rows may hold changes has to commit them first.
    release_rows(data.buffer, 1, window_rows);
    fill_rows(data.buffer, data.options, 1, top, window_rows);
    redraw_rows(data, 1, window_rows);
}

int row_of_offset(BufferState& buffer, std::uint16_t at)
{
    for (int row = 1; row < window_rows; ++row) {
        const LineRecord* line = row_line(buffer, row);
        // The range is half open: a line at 200 with stored length 30 holds 200 to 229, and 230
        // belongs to the next. The end of the text is therefore in no row and gives 0.
        if (line != nullptr && (line->entry_options & entry_option::fixed) == 0 &&
            at >= line->buffer_offset && at < line->buffer_offset + line->stored_length)
            return row;
    }
    return 0;
}

int position_of_offset(const LineRecord& line, std::uint16_t at)
{
    int chars = at - line.buffer_offset;
    int p = 1;
    // Fillers are passed even when no characters are left to count, so the result falls on a
    // character. For a character, a tab, two fillers and a letter, the letter's offset (2 past the
    // start) gives position 5.
    while (p < line_text_size && (chars > 0 || line.text[std::size_t(p - 1)] == tab_filler)) {
        if (line.text[std::size_t(p - 1)] != tab_filler)
            --chars;
        ++p;
    }
    return p;
}

std::uint16_t window_top_above(const BufferState& buffer, std::uint16_t line)
{
    std::uint16_t top = buffer.text.start;
    (void)lines_back(buffer.text, line, 12, top);
    return top;
}

std::uint16_t window_top(BufferState& buffer)
{
    const LineRecord* line = row_line(buffer, 1);
    if (line == nullptr || (line->entry_options & entry_option::fixed) != 0)
        return buffer.text.start;
    // Row 1 may show the rest of a long line, so the offset is taken back to where that line
    // begins.
    return line_start(buffer.text, line->buffer_offset);
}

void fill_window_holding(DataArea& data, std::uint16_t top, std::uint16_t at)
{
    refill_window(data, top);
    // Lines that need several rows can push the offset out of the window even from 12 lines above,
    // hence the second test. The last filling is kept without one.
    if (row_of_offset(data.buffer, at) == 0)
        refill_window(data, window_top_above(data.buffer, line_start(data.buffer.text, at)));
    if (row_of_offset(data.buffer, at) == 0)
        refill_window(data, data.buffer.text.start);
}

} // namespace veltrane
