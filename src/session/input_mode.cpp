// INPUT mode and its loop: new lines are opened below the cursor
// line one after another, each typed with edit_field, wrapped at the right
// margin and written back before the next one opens. No typed character is
// lost on the way out: a finished line is kept as typed when no further line
// follows, and a carry that is still waiting goes onto one more new line.
// Touch the rows, the keys INPUT mode switches off, the cursor and the carry.
#include <algorithm>
#include <array>

#include "buffer/line_store.hpp"
#include "commands/search_engine.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "editing/input_lines.hpp"
#include "editing/line_actions.hpp"
#include "screen/change_guard.hpp"
#include "editing/undo.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/shared_messages.hpp"
#include "screen/window.hpp"
#include "session/dispatch.hpp"
#include "session/text_modes.hpp"

namespace veltrane {

namespace {

constexpr MessageString below_minimum_message = shared_text::below_minimum;
constexpr MessageString not_allowed_message = shared_text::not_allowed_on_line;

// INSERT, DELETE, END, QUIT and UNDELE are off while INPUT mode runs.
constexpr std::array<int, 5> mode_off_slots{5, 6, 13, 14, 16};
// The search and change keys are off too and come back as the search state allows.
constexpr std::array<std::uint8_t, 8> insert_prefix{'I', 'N', 'S', 'E', 'R', 'T', 0x10, 0x10};

struct InputRun {
    LineRecord* line = nullptr;  // the new line being typed
    std::uint8_t overflow = 0;
};

void switch_keys_off(DataArea& data)
{
    for (int slot : mode_off_slots)
        disable_key(data.screen, slot);
    disable_search_keys(data);
    disable_change_keys(data);
    undo_keys_off(data);
}

void switch_keys_on(DataArea& data)
{
    for (int slot : {5, 6, 13, 14})
        enable_key(data.screen, slot);
    enable_repeat_keys(data);
    if (data.editing.saved[0] != nullptr)
        enable_key(data.screen, 16);
    refresh_undo_keys(data);
}

bool inserts_below(const LineRecord* line)
{
    return line != nullptr && ((line->entry_options & entry_option::fixed) == 0 ||
                               (line->entry_options & entry_option::start_marker) != 0);
}

// The row to insert below is a text line or the START OF TEXT row.
bool find_insert_row(DataArea& data)
{
    std::uint8_t& row = data.session.cursor.row;
    row = std::uint8_t(std::clamp<int>(row, 1, window_rows));
    while (!inserts_below(row_line(data.buffer, row))) {
        if (row == 1)
            return false;
        --row;
    }
    return true;
}

// A row for the new line below the cursor row; the window scrolls
// up by one when the cursor row is 24. True when it scrolled.
bool open_row(DataArea& data)
{
    auto& rows = data.buffer.rows;
    std::uint8_t& row = data.session.cursor.row;
    if (row < window_rows) {
        ++row;
        release_rows(data.buffer, window_rows, 1);
        std::copy_backward(rows.begin() + (row - 1), rows.end() - 1, rows.end());
        rows[std::size_t(row - 1)] = RowEntry{};
        return false;
    }
    release_rows(data.buffer, 1, 1);
    std::copy(rows.begin() + 1, rows.end(), rows.begin());
    rows.back() = RowEntry{};
    return true;
}

LineRecord* take_new_line(DataArea& data, int row)
{
    LineRecord* line = pool_take(data.buffer, line_text_size);
    if (line == nullptr)
        return nullptr;
    line->flags = line_flag::is_new;
    line->screen_column_offset = 9;
    prepare_input_line(data, *line);
    LineRecord* prefix = new_prefix_record(data.buffer, line);
    if (prefix != nullptr) {
        prefix->selector = 5;
        std::copy(insert_prefix.begin(), insert_prefix.end(), prefix->text.begin());
    }
    const LineRecord* above = row > 1 ? row_line(data.buffer, row - 1) : nullptr;
    line->buffer_offset = above != nullptr && (above->entry_options & entry_option::fixed) == 0
                              ? std::uint16_t(above->buffer_offset + above->stored_length)
                              : data.buffer.text.start;
    data.buffer.rows[std::size_t(row - 1)] = RowEntry{line, prefix, nullptr};
    return line;
}

// The next new line, with its indent and the carried text.
LineRecord* begin_new_line(DataArea& data, bool indent)
{
    if (!commit_rows(data.buffer)) {
        show_error(data, below_minimum_message);
        return nullptr;
    }
    const int above = data.session.cursor.row;
    const bool scrolled = open_row(data);
    const int row = data.session.cursor.row;
    LineRecord* line = take_new_line(data, row);
    if (line == nullptr)
        return nullptr;
    const LineRecord* upper = row > 1 ? row_line(data.buffer, row - 1) : nullptr;
    std::uint8_t column = indent ? auto_indent(data, upper, indent_limit(data.options)) : 1;
    column = place_carry(data, *line, column);
    tidy_line(*line);  // its length counts the carried text even if nobody types into it
    data.session.cursor.column = column;
    if (!show_cursor_column(data)) {
        set_cursor(data, scrolled ? window_rows : above, 1);
        run_service(data, Service::OpenRowBelow);
        redraw_rows(data, row, 1);
        redraw_message_line(data);
    }
    return line;
}

// Ctrl+End on a new line: it starts again, empty or with the mask.
void empty_line(DataArea& data, LineRecord& line)
{
    std::fill(line.text.begin(), line.text.end(), std::uint8_t(0));
    line.length = 0;
    line.flags = line_flag::is_new;
    line.selector = 0;
    prepare_input_line(data, line);
    redraw_rows(data, data.session.cursor.row, 1);
    data.session.cursor.column = 1;
}

// Typing the line: edit_field and the INPUT-mode keys until the line ends.
void type_line(DataArea& data, InputRun& run)
{
    LineRecord& line = *run.line;
    bool fresh = true;
    for (;;) {
        if (fresh) {
            refresh_highlight(data);
            insert_state_off(data);
        }
        fresh = false;
        line.flags &= std::uint8_t(~line_flag::erase);
        const int row = data.session.cursor.row;
        const FieldExit exit =
            edit_field(data, line, row, data.session.cursor.column, FieldStart::KeepText);
        run.overflow = exit.overflow;
        data.session.entry = {exit.position, std::uint8_t(row)};
        data.session.cursor.column = exit.position;
        if (exit.code == field_exit::erase) {
            empty_line(data, line);
            fresh = true;
            continue;
        }
        if (dispatch_key(data, KeyCode(exit.code), input_key_table) != KeyResult::Again)
            return;
    }
}

// The line gets its full length and its ordinary prefix back.
void end_line(DataArea& data, LineRecord& line)
{
    line.maximum_length = line_text_size;
    const int row = data.session.cursor.row;
    LineRecord* prefix = row_prefix(data.buffer, row);
    if (prefix == nullptr)
        return;
    std::fill(prefix->text.begin(), prefix->text.begin() + 7, std::uint8_t('.'));
    prefix->text[7] = 0xBA;
    prefix->selector = 1;
    draw_record(data, row, *prefix);
}

bool carry_waiting(const DataArea& data)
{
    return data.editing.carry.count != 0;
}

// True when another new line follows.
bool finish_line(DataArea& data, InputRun& run)
{
    LineRecord& line = *run.line;
    const bool changed = (line.flags & line_flag::changed) != 0;
    const bool another = !is_below_minimum(data.buffer.text) && data.session.edit_mode == EditMode::Input;
    if (changed && !carry_waiting(data)) {
        if (another) {
            wrap_line(data, line, run.overflow);
        } else if (run.overflow != 0) {
            // No line follows to wrap into: the line stays as typed and the
            // character that did not fit waits for one more line.
            data.editing.carry.bytes[0] = run.overflow;
            data.editing.carry.count = 1;
        }
    }
    if (changed && another)
        return true;
    if (!changed || line.length <= 1) {
        delete_line(data);
        // Text still carried belongs after the line above the removed one.
        if (carry_waiting(data) && data.session.cursor.row > 1)
            --data.session.cursor.row;
    }
    return false;
}

// INPUT mode ends with text still carried: it goes onto new lines below the
// last one, so that nothing typed is dropped.
void place_waiting_carry(DataArea& data)
{
    const TextPoint entry = data.session.entry;
    const LineRecord* first = row_line(data.buffer, 1);
    const std::uint16_t top_before = first != nullptr ? first->buffer_offset : 0;
    while (carry_waiting(data)) {
        LineRecord* line = begin_new_line(data, false);
        if (line == nullptr)
            break;
        end_line(data, *line);
        line->selector = 1;  // refresh_highlight takes it off with the prefix's
    }
    (void)commit_rows(data.buffer);
    refresh_highlight(data);
    data.session.entry = entry;
    const LineRecord* top = row_line(data.buffer, 1);
    if (top != nullptr && top->buffer_offset != top_before && data.session.entry.row > 1)
        --data.session.entry.row;  // the window scrolled up under the entry position
}

void run_lines(DataArea& data, InputRun& run)
{
    if (!find_insert_row(data)) {
        show_error(data, not_allowed_message);
        return;
    }
    if (!may_change_text(data, ChangeCheck::Room)) {
        data.session.edit_mode = EditMode::CommandLine;
        return;
    }
    for (;;) {
        run.line = begin_new_line(data, true);
        if (run.line == nullptr)
            return;
        run.overflow = 0;
        // A carry longer than the new line's room fills it and goes on to the next.
        if (!carry_waiting(data))
            type_line(data, run);
        else
            data.session.entry = data.session.cursor;
        end_line(data, *run.line);
        if (!finish_line(data, run))
            return;
    }
}

} // namespace

void input_mode_loop(DataArea& data)
{
    InputRun run;
    switch_keys_off(data);
    redraw_message_line(data);
    insert_state_off(data);
    data.editing.input_record = pool_take(data.buffer, line_text_size);
    clear_carry(data.editing);
    if (!may_change_text(data, ChangeCheck::ReadOnly)) {
        data.session.edit_mode = EditMode::CommandLine;
    } else {
        run_lines(data, run);
        if (data.session.edit_mode == EditMode::Input)
            data.session.edit_mode = data.session.return_mode;
        if (carry_waiting(data))
            place_waiting_carry(data);
    }
    // A paste still being typed belonged to INPUT mode's lines.
    end_paste_typing(data);
    data.session.cursor = data.session.entry;
    if (data.buffer.text.start == data.buffer.text.end)
        data.session.cursor = {1, 1};
    pool_give(data.buffer, data.editing.input_record);
    data.editing.input_record = nullptr;
    clear_carry(data.editing);
    switch_keys_on(data);
    redraw_message_line(data);
}

} // namespace veltrane
