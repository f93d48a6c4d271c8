// The cursor and scroll keys and the movement commands. Touch the cursor
// position and the mode byte; the window moves through scrolling.cpp.
#include "editing/cursor_keys.hpp"

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/input_lines.hpp"
#include "editing/scrolling.hpp"
#include "screen/display.hpp"
#include "screen/keyboard_input.hpp"

namespace veltrane {

namespace {

bool auto_scroll(const ProfileOptions& options)
{
    return (options.edit_switches & edit_switch::auto_scroll) != 0;
}

// Goes first in a key handler: what follows reads or moves session.cursor, so a later call would
// wipe out the move.
void from_entry(SessionState& session)
{
    session.cursor = session.entry;
}

bool has_line(BufferState& buffer, int row)
{
    return row_line(buffer, row) != nullptr;
}

std::uint8_t& cursor_row(DataArea& data)
{
    return data.session.cursor.row;
}

// Where the line at the top went after a scroll back: its row, 0 if it is
// no longer in the window.
int row_of(BufferState& buffer, const LineRecord* before, std::uint16_t offset)
{
    for (int row = 1; row <= window_rows; ++row) {
        const LineRecord* line = row_line(buffer, row);
        if (line == nullptr)
            continue;
        // An ordinary line is known by the buffer offset it had before the scroll, a fixed row by
        // its record alone. A null before matches no row, because line is not null here.
        const bool fixed = (line->entry_options & entry_option::fixed) != 0;
        if (fixed ? line == before : (before != nullptr &&
                                      (before->entry_options & entry_option::fixed) == 0 &&
                                      line->buffer_offset == offset))
            return row;
    }
    return 0;
}

} // namespace

void cursor_down(DataArea& data)
{
    if (cursor_row(data) < window_rows) {
        ++cursor_row(data);
    } else if (auto_scroll(data.options)) {
        const int inc = data.options.vt_scroll_inc;
        // A scroll by inc lifts the line on the last row to window_rows - inc, and the next one
        // stands a row below it: with 24 rows and inc 5, row 20. An inc of 24 or more would give 1
        // or less, hence the floor of 1. When the scroll fails, the cursor wraps to row 1.
        cursor_row(data) = scroll_forward(data, std::uint16_t(inc))
                               ? std::uint8_t(std::max(window_rows + 1 - inc, 1))
                               : 1;
    } else {
        cursor_row(data) = 1;
    }
    // The limit on tries ends the loop in a window with no line at all, with the cursor back on
    // the row where the search began.
    for (int tries = 0; tries < window_rows && !has_line(data.buffer, cursor_row(data)); ++tries)
        cursor_row(data) = cursor_row(data) >= window_rows ? 1 : cursor_row(data) + 1;
}

KeyResult key_cursor_up(DataArea& data)
{
    from_entry(data.session);
    if (cursor_row(data) > 1) {
        --cursor_row(data);
    } else if (auto_scroll(data.options)) {
        (void)commit_rows(data.buffer);
        const LineRecord* top = row_line(data.buffer, 1);
        // Copied before the scroll, since row_of must look for the offset the top line had then.
        // The 0 for a missing line is never compared.
        const std::uint16_t offset = top != nullptr ? top->buffer_offset : 0;
        (void)scroll_back(data, data.options.vt_scroll_inc);
        const int went = row_of(data.buffer, top, offset);
        // The wanted line is the one just above the old top line: if that went to row 6, the
        // cursor takes row 5. If it is still on row 1 or has left the window, the cursor goes to
        // the last row.
        cursor_row(data) = went > 1 ? std::uint8_t(went - 1) : std::uint8_t(window_rows);
    } else {
        cursor_row(data) = window_rows;
    }
    // Climbs past rows without a line but stops at row 1 even if that has none; unlike cursor_down
    // it does not wrap.
    while (cursor_row(data) > 1 && !has_line(data.buffer, cursor_row(data)))
        --cursor_row(data);
    return KeyResult::Done;
}

KeyResult key_cursor_down(DataArea& data)
{
    from_entry(data.session);
    cursor_down(data);
    return KeyResult::Done;
}

KeyResult key_next_line(DataArea& data)
{
    from_entry(data.session);
    WindowState& window = data.screen.window;
    data.session.cursor.column = std::uint8_t(window.horizontal_offset + 1);
    if (data.session.edit_mode == EditMode::TextEditing && window.horizontal_offset > 0 &&
        auto_scroll(data.options)) {
        (void)shift_left(data, window.horizontal_offset);
        data.session.cursor.column = 1;
    }
    insert_state_off(data);
    cursor_down(data);
    // Has to follow cursor_down, because the indent is worked out from the line the cursor has
    // landed on.
    if ((data.options.edit_switches & edit_switch::auto_indent) != 0)
        data.session.cursor.column =
            auto_indent(data, row_line(data.buffer, cursor_row(data)), longest_line);
    return KeyResult::Done;
}

// Shifts the window while auto scroll is on and columns are hidden on the left; otherwise the
// cursor leaves the text for the prefix area.
KeyResult key_text_left(DataArea& data)
{
    from_entry(data.session);
    if (auto_scroll(data.options) && data.screen.window.horizontal_offset > 0)
        (void)shift_left(data, data.options.hz_scroll_inc);
    else
        data.session.edit_mode = EditMode::PrefixArea;
    return KeyResult::Done;
}

KeyResult key_text_right(DataArea& data)
{
    from_entry(data.session);
    if (auto_scroll(data.options)) {
        (void)shift_right(data, data.options.hz_scroll_inc);
        return KeyResult::Done;
    }
    // Without auto scroll this acts as Enter. The repeated from_entry changes nothing, and the
    // window shift in key_next_line is skipped, since it needs auto scroll too.
    return key_next_line(data);
}

KeyResult key_prefix_left(DataArea& data)
{
    from_entry(data.session);
    play(data, Service::ClickLow);
    return KeyResult::Done;
}

KeyResult key_prefix_right(DataArea& data)
{
    from_entry(data.session);
    data.session.edit_mode = EditMode::TextEditing;
    return KeyResult::Done;
}

// Shifts whatever the auto scroll switch says, unlike key_text_left, and reports Done whether or
// not the window moved.
KeyResult key_shift_left(DataArea& data)
{
    from_entry(data.session);
    (void)shift_left(data, data.options.hz_scroll_inc);
    return KeyResult::Done;
}

KeyResult key_shift_right(DataArea& data)
{
    from_entry(data.session);
    (void)shift_right(data, data.options.hz_scroll_inc);
    return KeyResult::Done;
}

KeyResult key_scroll_back(DataArea& data)
{
    from_entry(data.session);
    (void)scroll_back(data, data.options.vt_scroll_inc);
    return KeyResult::Done;
}

KeyResult key_scroll_forward(DataArea& data)
{
    from_entry(data.session);
    (void)scroll_forward(data, data.options.vt_scroll_inc);
    return KeyResult::Done;
}

KeyResult key_top(DataArea& data)
{
    from_entry(data.session);
    (void)go_top(data);
    return KeyResult::Done;
}

KeyResult key_bottom(DataArea& data)
{
    from_entry(data.session);
    (void)go_bottom(data);
    return KeyResult::Done;
}

KeyResult key_set_mark(DataArea& data)
{
    from_entry(data.session);
    (void)set_mark(data);
    return KeyResult::Done;
}

KeyResult key_swap_mark(DataArea& data)
{
    from_entry(data.session);
    (void)swap_mark(data);
    return KeyResult::Done;
}

std::uint16_t vertical_default(const ProfileOptions& options)
{
    return options.vt_scroll_inc;
}

std::uint16_t horizontal_default(const ProfileOptions& options)
{
    return options.hz_scroll_inc;
}

// Unlike key_top, the movement commands do not take over the entry position, and they pass the
// scroll result on to the caller.
bool cmd_move_top(DataArea& data)
{
    return go_top(data);
}

bool cmd_move_bottom(DataArea& data)
{
    return go_bottom(data);
}

bool cmd_move_up(DataArea& data, std::uint16_t count)
{
    return scroll_back(data, count);
}

bool cmd_move_down(DataArea& data, std::uint16_t count)
{
    return scroll_forward(data, count);
}

bool cmd_move_left(DataArea& data, std::uint16_t count)
{
    return shift_left(data, count);
}

bool cmd_move_right(DataArea& data, std::uint16_t count)
{
    return shift_right(data, count);
}

} // namespace veltrane
