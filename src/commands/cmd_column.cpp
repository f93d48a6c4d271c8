// COLUMN and LINENO: the column scale shown as a row of the window, and the number of the
// cursor's line. Write the row table (the ScaleLine goes in as a row of its own) and the
// cursor row; the buffer is written back through commit_rows and only read here.
#include <algorithm>
#include <cstdint>

#include "buffer/line_store.hpp"
#include "commands/command_handlers.hpp"
#include "commands/settings.hpp"
#include "commands/settings_messages.hpp"
#include "data_area.hpp"
#include "options/line_limits.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr int scale_columns = line_text_size;  // 140
constexpr std::uint8_t left_bound_mark = 0x11;
constexpr std::uint8_t right_bound_mark = 0x10;
constexpr std::uint8_t text_screen_column = 9;

bool is_text_line(const LineRecord* line)
{
    return line != nullptr && (line->entry_options & entry_option::fixed) == 0;
}

} // namespace

bool window_written_back(DataArea& data)
{
    if (commit_rows(data.buffer))
        return true;
    show_error(data, message_text(SettingsMessage::BelowMinimum));
    return false;
}

void build_scale_line(DataArea& data)
{
    LineRecord& scale = data.commands.scale_line;
    const std::uint8_t selector = scale.selector;  // the highlight stays as the window set it
    scale = LineRecord{};
    scale.entry_options = entry_option::fixed;
    scale.maximum_length = line_text_size;
    scale.screen_column_offset = text_screen_column;
    scale.selector = selector;
    for (int column = 1; column <= scale_columns; ++column)
        scale.text[std::size_t(column - 1)] = scale_character(column);
    const ProfileOptions& options = data.options;
    if (options.left_bound != 0 && options.left_bound <= scale_columns)
        scale.text[std::size_t(options.left_bound - 1)] = left_bound_mark;
    if (options.right_bound != 0 && options.right_bound <= scale_columns)
        scale.text[std::size_t(options.right_bound - 1)] = right_bound_mark;
    scale.length = line_text_size;
}

// The scale goes in at the cursor row and the rows below move down by one; the last row's
// line drops off the window. The cursor stays on its line.
CommandResult cmd_column(DataArea& data)
{
    BufferState& buffer = data.buffer;
    const int row = std::clamp<int>(data.session.cursor.row, 1, window_rows);
    const LineRecord* line = row_line(buffer, row);
    if (row == 1 && (line == nullptr || line == &buffer.start_marker)) {
        show_error(data, message_text(SettingsMessage::NotAllowed));
        return CommandResult::Done;
    }
    if (!window_written_back(data))
        return CommandResult::Done;
    release_rows(buffer, window_rows, 1);
    RowTable& rows = buffer.rows;
    if (row < window_rows)
        std::copy_backward(rows.begin() + (row - 1), rows.end() - 1, rows.end());
    build_scale_line(data);
    RowEntry& entry = rows[std::size_t(row - 1)];
    entry = RowEntry{};
    entry.line = &data.commands.scale_line;
    entry.prefix = new_prefix_record(buffer, entry.line);
    if (row < window_rows)
        data.session.cursor.row = std::uint8_t(row + 1);
    redraw_rows(data, row, window_rows - row + 1);
    refresh_highlight(data);
    redraw_message_line(data);
    return CommandResult::Done;
}

// The number of the cursor's line within the buffer, counted from 1 at its start.
CommandResult cmd_lineno(DataArea& data)
{
    BufferState& buffer = data.buffer;
    // A window that cannot be written back leaves the buffer as the rows' offsets know it,
    // so the count holds either way.
    [[maybe_unused]] const bool written = commit_rows(buffer);
    const LineRecord* line = row_line(buffer, data.session.cursor.row);
    if (!is_text_line(line)) {
        show_error(data, message_text(SettingsMessage::NotAllowed));
        return CommandResult::Done;
    }
    const TextBuffer& text = buffer.text;
    const std::uint16_t end = std::min(line->buffer_offset, text.end);
    std::uint16_t number = 1;
    for (std::uint16_t at = text.start; at < end; ++at)
        if (text.bytes[at] == line_end_byte && number < 0xFFFF)
            ++number;
    std::array<char, message_text(SettingsMessage::CurrentLine).size()> shown{};
    const MessageString pattern = message_text(SettingsMessage::CurrentLine);
    std::copy(pattern.begin(), pattern.end(), shown.begin());
    std::array<std::uint8_t, 5> digits{};
    format_number5(number, digits);
    const std::size_t place = pattern.find("XXXXX");
    std::copy(digits.begin(), digits.end(), shown.begin() + std::ptrdiff_t(place));
    show_info(data, MessageString(shown.data(), shown.size()));
    return CommandResult::Done;
}

} // namespace veltrane
