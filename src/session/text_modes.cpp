// Text editing: its loop, Ctrl+End's restore_line, the
// shift that brings the cursor column into view, and the INPUT-mode key
// handlers. Touch the mode byte, the cursor and entry positions and the
// cursor row's record.
#include "session/text_modes.hpp"

#include <algorithm>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "editing/line_actions.hpp"
#include "editing/scrolling.hpp"
#include "options/line_limits.hpp"
#include "screen/change_guard.hpp"
#include "editing/undo.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/shared_messages.hpp"
#include "screen/window.hpp"
#include "session/dispatch.hpp"

namespace veltrane {

namespace {

constexpr int split_slot = 17;

bool is_fixed(const LineRecord& line)
{
    return (line.entry_options & entry_option::fixed) != 0;
}

// One pass of the loop: edit_field on the cursor row.
// False when text editing cannot go on (EditMode is then CommandLine).
bool edit_cursor_row(DataArea& data, FieldExit& exit)
{
    insert_state_off(data);
    const TextBuffer& text = data.buffer.text;
    if (text.start == text.end) {
        data.session.edit_mode = EditMode::CommandLine;
        return false;
    }
    if (!may_change_text(data, ChangeCheck::Room)) {
        data.session.edit_mode = EditMode::CommandLine;
        return false;
    }
    refresh_highlight(data);
    LineRecord* line = row_line(data.buffer, data.session.cursor.row);
    if (line == nullptr) {
        data.session.cursor.row = 1;
        refresh_highlight(data);
        line = row_line(data.buffer, 1);
        if (line == nullptr)
            return false;
    }
    const int row = data.session.cursor.row;
    if (is_fixed(*line)) {
        // Typing on a marker row goes into the dummy record and is dropped.
        exit = edit_field(data, data.editing.dummy, row, 1, FieldStart::Empty);
        data.session.entry = data.session.cursor;
        redraw_rows(data, row, 1);
        // Not silently: a character that went nowhere is refused with a click.
        const auto& typed = data.editing.dummy.text;
        if (exit.overflow == 0 && typed[0] != 0x00 && typed[0] != line_end_byte)
            play(data, Service::ClickLow);
    } else {
        exit = edit_field(data, *line, row, data.session.cursor.column, FieldStart::KeepText);
        data.session.entry = {exit.position, std::uint8_t(row)};
        data.session.cursor = data.session.entry;
    }
    if (exit.overflow != 0 && exit.code == 0) {
        // A full line in text editing: the pushed character is refused.
        play(data, Service::ClickLow);
        flush_keys(data);
    }
    return true;
}

} // namespace

void text_mode_loop(DataArea& data)
{
    if (!may_change_text(data, ChangeCheck::ReadOnly)) {
        data.session.edit_mode = EditMode::CommandLine;
    } else {
        enable_key(data.screen, split_slot);
        redraw_message_line(data);
        while (data.session.edit_mode == EditMode::TextEditing) {
            FieldExit exit;
            if (!edit_cursor_row(data, exit))
                break;
            const std::uint8_t row = data.session.cursor.row;
            (void)dispatch_key(data, KeyCode(exit.code), text_key_table);
            // The editing of a line is one step, ended when the cursor leaves it.
            if (data.session.cursor.row != row || data.session.edit_mode != EditMode::TextEditing)
                end_line_step(data);
            else
                end_step(data);
        }
    }
    disable_key(data.screen, split_slot);
    redraw_message_line(data);
}

void restore_line(DataArea& data)
{
    data.session.cursor = data.session.entry;
    const int row = data.session.cursor.row;
    LineRecord* line = row_line(data.buffer, row);
    if (line == nullptr || is_fixed(*line))
        return;
    if ((line->flags & line_flag::is_new) != 0) {
        // Not in the buffer yet: as it was at the last write-back, it does not exist.
        delete_line(data);
        return;
    }
    const std::uint16_t offset = line->buffer_offset;
    pool_give(data.buffer, line);
    LineRecord* again = nullptr;
    std::uint16_t next = 0;
    (void)load_line_record(data.buffer, data.options, offset, again, next);
    data.buffer.rows[std::size_t(row - 1)].line = again;
    if (again != nullptr)
        again->selector = 1;
    redraw_rows(data, row, 1);
}

KeyResult key_restore_line(DataArea& data)
{
    restore_line(data);
    return KeyResult::Done;
}

bool show_cursor_column(DataArea& data)
{
    const int c = data.session.cursor.column;
    const int old = data.screen.window.horizontal_offset;
    const int step = std::max<int>(data.options.hz_scroll_inc, 1);
    const int largest = largest_offset(data.screen);
    int o = old;
    if (c < 71) {
        o = 0;
    } else {
        while (c < o + 1)
            o = std::max(o - step, 0);
        while (c >= o + 72 && o < largest)
            o = std::min(o + step, largest);
    }
    if (o == old)
        return false;
    if (o < old)
        (void)shift_left(data, std::uint16_t(old - o));
    else
        (void)shift_right(data, std::uint16_t(o - old));
    return true;
}

KeyResult key_input_enter(DataArea&)
{
    return KeyResult::Done;
}

KeyResult key_input_shift_left(DataArea& data)
{
    data.session.cursor.column = data.session.entry.column;
    (void)shift_left(data, data.options.hz_scroll_inc);
    return KeyResult::Again;
}

KeyResult key_input_shift_right(DataArea& data)
{
    data.session.cursor.column = data.session.entry.column;
    (void)shift_right(data, data.options.hz_scroll_inc);
    return KeyResult::Again;
}

KeyResult key_input_up(DataArea& data)
{
    data.session.edit_mode = EditMode::TextEditing;
    if (data.session.entry.row > 1)
        --data.session.entry.row;
    return KeyResult::Done;
}

KeyResult key_input_down(DataArea& data)
{
    data.session.edit_mode = EditMode::TextEditing;
    return KeyResult::Done;
}

} // namespace veltrane
