// TABS and MASK: the tab stops and the InputMask, each edited as one line on row 25 under a
// plain scale on row 24 (the ruler editor). Write the TabFillTable, the InputMask, the
// MessageFlags' input-line mark and, after new tab stops, the window's rows.
#include <algorithm>
#include <cstdint>

#include "buffer/line_store.hpp"
#include "commands/command_handlers.hpp"
#include "commands/settings.hpp"
#include "commands/settings_messages.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "options/line_limits.hpp"
#include "screen/display.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr int scale_row = 24;
constexpr int edit_row = 25;
constexpr std::uint16_t shifted_offset = 70;  // the view then shows columns 71 to 140
constexpr std::uint8_t stop_mark = 0x17;
// The edit line is a line record: 139 positions and its 0x0A. A stop in column 140 could
// only serve a character in column 140, which no line has, so the ruler ends at 139.
constexpr int ruler_positions = line_text_size - 1;

enum class RulerOutcome : std::uint8_t { Unchanged, Erased, Edited };

LineRecord ruler_record(std::uint8_t entry_options)
{
    LineRecord record{};
    record.entry_options = entry_options;
    record.maximum_length = line_text_size;
    record.screen_column_offset = 1;
    record.selector = 1;
    return record;
}

// Row 24 the plain scale, row 25 the line being edited, both as the offset shows them.
void draw_ruler(DataArea& data, const LineRecord& scale, const LineRecord& edit)
{
    set_cursor(data, scale_row, 1);
    clear_row(data);
    draw_record(data, scale_row, scale);
    set_cursor(data, edit_row, 1);
    clear_row(data);
    draw_record(data, edit_row, edit);
}

// Right at the right edge shows columns 71 on, Left at the left edge columns 1 on; a move
// the view cannot make clicks. True when the view changed.
bool shift_view(DataArea& data, std::uint8_t code, std::uint8_t& position)
{
    std::uint16_t& offset = data.screen.window.horizontal_offset;
    const bool right = code == field_exit::right_edge || code == std::uint8_t(KeyCode::ShiftRight);
    const bool left = code == field_exit::left_edge || code == std::uint8_t(KeyCode::ShiftLeft);
    if (right && offset == 0) {
        offset = shifted_offset;
        position = std::uint8_t(shifted_offset + 1);
        return true;
    }
    if (left && offset != 0) {
        offset = 0;
        position = std::uint8_t(shifted_offset);
        return true;
    }
    play(data, Service::ClickLow);
    return false;
}

// Edits the line on row 25 until Enter. Ctrl+End leaves the text showing but marks the line
// erased; every other key that leaves the line clicks and the edit goes on.
RulerOutcome run_ruler_editor(DataArea& data, LineRecord& edit)
{
    LineRecord& scale = data.commands.ruler_scale;
    scale = ruler_record(0);
    for (int column = 1; column <= line_text_size; ++column)
        scale.text[std::size_t(column - 1)] = scale_character(column);
    scale.length = line_text_size;
    WindowState& window = data.screen.window;
    MessageLineState& message = data.screen.message;
    const std::uint16_t kept_offset = window.horizontal_offset;
    window.horizontal_offset = 0;
    clear_message(data);
    message.flags |= message_flag::input_line;
    message.input_record = &edit;
    draw_ruler(data, scale, edit);
    std::uint8_t position = 1;
    for (;;) {
        const FieldExit exit = edit_field(data, edit, edit_row, position, FieldStart::KeepText);
        if (exit.code == field_exit::enter)
            break;
        position = exit.position;
        if (shift_view(data, exit.code, position))
            draw_ruler(data, scale, edit);
    }
    window.horizontal_offset = kept_offset;
    message.flags &= std::uint8_t(~message_flag::input_line);
    message.input_record = nullptr;
    clear_message(data);
    redraw_rows(data, scale_row, 1);
    redraw_message_line(data);
    if ((edit.flags & line_flag::erase) != 0)
        return RulerOutcome::Erased;
    return (edit.flags & line_flag::changed) != 0 ? RulerOutcome::Edited : RulerOutcome::Unchanged;
}

// The offset that row 1 starts from, so that the window is laid out again where it stands.
std::uint16_t window_start(const BufferState& buffer)
{
    for (int row = 1; row <= window_rows; ++row) {
        const LineRecord* line = buffer.rows[std::size_t(row - 1)].line;
        if (line == &buffer.end_marker)
            return buffer.text.end;
        if (line != nullptr && (line->entry_options & entry_option::fixed) == 0)
            return line->buffer_offset;
        if (line == &buffer.start_marker)
            return buffer.text.start;
    }
    return buffer.text.start;
}

// The window again from the buffer, so that its tabs take the new stops.
void lay_out_window(DataArea& data)
{
    BufferState& buffer = data.buffer;
    const std::uint16_t start = window_start(buffer);
    release_rows(buffer, 1, window_rows);
    fill_rows(buffer, data.options, 1, start, window_rows);
    redraw_rows(data, 1, window_rows);
    refresh_highlight(data);
}

} // namespace

// The stops shown as marks on the ruler; the window is written back before the new stops
// apply, and nothing changes when it cannot be.
CommandResult cmd_tabs(DataArea& data)
{
    LineRecord& edit = data.commands.ruler_line;
    edit = ruler_record(entry_option::plain_tab);
    edit.text[0] = ' ';
    for (int column = 2; column <= ruler_positions; ++column)
        edit.text[std::size_t(column - 1)] =
            data.options.tab_fill[std::size_t(column - 2)] == 0 ? stop_mark : ' ';
    edit.text[ruler_positions] = line_end_byte;
    tidy_line(edit);  // trailing blanks mean nothing; without them typing can insert
    const RulerOutcome outcome = run_ruler_editor(data, edit);
    if (outcome == RulerOutcome::Unchanged || !window_written_back(data))
        return CommandResult::Done;
    if (outcome == RulerOutcome::Erased || edit.length <= 1)
        data.options.tab_fill = default_profile_options().tab_fill;
    else
        tab_fill_from_marks(std::span<const std::uint8_t, 140>(edit.text), data.options.tab_fill);
    lay_out_window(data);
    return CommandResult::Done;
}

// The mask as INPUT mode lays it into a new line: its bytes with the fill of its tabs.
CommandResult cmd_mask(DataArea& data)
{
    ProfileOptions& options = data.options;
    LineRecord& edit = data.commands.ruler_line;
    edit = ruler_record(0);
    const std::size_t stored = std::min<std::size_t>(load_le16(options.mask_length),
                                                     options.mask_text.size());
    std::size_t count = 0;  // mask bytes before its 0x0A, at most the edit line's positions
    while (count < stored && count < std::size_t(ruler_positions) &&
           options.mask_text[count] != line_end_byte)
        ++count;
    std::copy_n(options.mask_text.begin(), count, edit.text.begin());
    edit.text[count] = line_end_byte;
    edit.length = std::uint8_t(std::count_if(edit.text.begin(), edit.text.begin() +
                                             std::ptrdiff_t(count),
                                             [](std::uint8_t b) { return b != tab_filler; }) + 1);
    const RulerOutcome outcome = run_ruler_editor(data, edit);
    if (outcome == RulerOutcome::Unchanged)
        return CommandResult::Done;
    options.mask_text.fill(0);
    std::size_t length = 0;
    if (outcome == RulerOutcome::Edited && edit.length > 1) {
        while (length < std::size_t(ruler_positions) && edit.text[length] != line_end_byte)
            ++length;
        std::copy_n(edit.text.begin(), length, options.mask_text.begin());
        options.mask_text[length++] = line_end_byte;
    }
    store_le16(options.mask_length, std::uint16_t(length));
    return CommandResult::Done;
}

} // namespace veltrane
