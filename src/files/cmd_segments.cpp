// GET, NEXT and PUT: reading more of the input at the end of the text and
// writing lines from its top, so that a file larger than the buffer is
// edited front to back. Reads the shared TokenList; rebuilds the window.
#include "buffer/line_store.hpp"
#include "commands/command_messages.hpp"
#include "commands/parse_values.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "files/file_commands.hpp"
#include "editing/undo.hpp"
#include "files/file_format.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "files/load_lines.hpp"
#include "files/segments.hpp"
#include "files/write_lines.hpp"
#include "screen/change_guard.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

bool switch_on(const DataArea& data, std::uint8_t bit)
{
    return (data.options.file_switches & bit) != 0;
}

bool next_running(const DataArea& data)
{
    return (data.buffer.text.flags & buffer_flag::next_in_progress) != 0;
}

// The count argument of GET, NEXT and PUT: none, "*" or a positive number.
enum class CountArg : std::uint8_t { None, All, Number, Failed };

CountArg read_count(DataArea& data, std::uint16_t& value)
{
    const TokenList& tokens = data.commands.tokens;
    if (tokens.count > 2) {
        show_error(data, message_text(CommandMessage::TooManyParameters));
        return CountArg::Failed;
    }
    if (tokens.count < 2)
        return CountArg::None;
    const std::span<const std::uint8_t> line(data.commands.command_line.text);
    const auto word = token_word(line, tokens, 2);
    const std::optional<ParsedCount> count = parse_count(word);
    if (!count) {
        show_error(data, message_text(CommandMessage::InvalidCount));
        return CountArg::Failed;
    }
    if (count->minus) {
        show_error(data, message_text(CommandMessage::PositiveRequired));
        return CountArg::Failed;
    }
    value = count->value;
    return count->asterisk ? CountArg::All : CountArg::Number;
}

// PUT alone: down to and including the line on the current row.
bool cursor_line_end(DataArea& data, std::uint16_t& end)
{
    const LineRecord* line = row_line(data.buffer, current_row(data.session));
    const TextBuffer& text = data.buffer.text;
    if (line == nullptr || line == &data.buffer.start_marker) {
        show_error(data, message_text(FileMessage::NotAllowedHere));
        return false;
    }
    if (line == &data.buffer.end_marker) {
        end = text.end;
        return true;
    }
    (void)lines_forward(text, line->buffer_offset, 1, end);
    return true;
}

// After GET: new lines appear where the end of the text was shown.
void show_new_lines(DataArea& data, std::uint16_t old_end)
{
    BufferState& buffer = data.buffer;
    const LineRecord* last = row_line(buffer, window_rows);
    if (last != nullptr && last != &buffer.end_marker)
        return;
    const LineRecord* first = row_line(buffer, 1);
    if (first == nullptr)
        return;
    // A window that shows only END OF TEXT starts again at the old end,
    // which is now the first new line.
    const std::uint16_t start = first == &buffer.start_marker ? buffer.text.start
                                : first == &buffer.end_marker ? old_end
                                                              : first->buffer_offset;
    release_rows(buffer, 1, window_rows);
    fill_rows(buffer, data.options, 1, start, window_rows);
    redraw_rows(data, 1, window_rows);
}

// A failed write: QUIT only when the user chose it in the disk-full dialog;
// otherwise the text and the output stay as they are for another try.
void after_write_failure(DataArea& data)
{
    if (data.files.write_outcome.quit_chosen) {
        data.buffer.text.flags &= std::uint8_t(~buffer_flag::modified);
        (void)quit_file(data, false);
        return;
    }
    show_error(data, message_text(FileMessage::WriteFailed));
}

} // namespace

bool run_get(DataArea& data)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    if ((input.status & slot_status::new_file) != 0) {
        show_error(data, message_text(FileMessage::InputNew));
        return false;
    }
    if ((input.status & slot_status::at_eof) != 0) {
        show_error(data, message_text(FileMessage::InputAtEof));
        return false;
    }
    (void)commit_rows(data.buffer);
    end_step(data);  // the new lines are not a step, the window's changes are
    std::uint16_t count = count_all;
    const CountArg arg = read_count(data, count);
    if (arg == CountArg::Failed)
        return false;
    if (arg != CountArg::Number)
        count = count_all;
    const std::uint16_t old_end = data.buffer.text.end;
    load_lines(data, count);
    show_load_result(data, message_text(FileMessage::CompleteRead),
                     message_text(FileMessage::PartRead));
    if (!next_running(data))
        show_new_lines(data, old_end);
    return true;
}

bool run_put(DataArea& data)
{
    TextBuffer& text = data.buffer.text;
    const bool read_only = is_read_only(data.options);
    if (!read_only && !agree_to_byte_changes(data))
        return false;
    if (!read_only) {
        if ((text.flags & buffer_flag::put_overlap) != 0) {
            show_error(data, message_text(FileMessage::PutOverlap));
            return false;
        }
        if (switch_on(data, file_switch::edit_in_place) &&
            slot_of(data.files, SlotId::Input).write_position == 0) {
            if (ask_reply(data, message_text(FileMessage::PutInPlaceAsk)) != 'Y')
                return false;
            text.flags |= buffer_flag::modified;
        }
        (void)commit_rows(data.buffer);
    }
    std::uint16_t count = 0;
    std::uint16_t end = text.end;
    const CountArg arg = read_count(data, count);
    if (arg == CountArg::Failed)
        return false;
    if (arg == CountArg::None && !cursor_line_end(data, end))
        return false;
    if (arg == CountArg::Number && count != 0)
        (void)lines_forward(text, text.start, count, end);
    if (read_only) {
        close_gap(data.buffer, end, end);
        check_free_space(data.buffer);
        restart_steps(data);
    } else if (end != text.start && !write_lines(data, end)) {
        after_write_failure(data);
        if (data.session.edit_mode == EditMode::FileEnded)
            return true;
    } else if ((text.flags & buffer_flag::put_overlap) != 0) {
        show_info(data, message_text(FileMessage::PutOverlap));
    }
    if (!next_running(data))
        rebuild_window_from_top(data);
    return true;
}

CommandResult cmd_get(DataArea& data)
{
    (void)run_get(data);
    return CommandResult::Done;
}

CommandResult cmd_put(DataArea& data)
{
    (void)run_put(data);
    return CommandResult::Done;
}

CommandResult cmd_next(DataArea& data)
{
    TextBuffer& text = data.buffer.text;
    text.flags |= buffer_flag::next_in_progress;
    if (run_put(data) && data.session.edit_mode != EditMode::FileEnded) {
        (void)run_get(data);
        rebuild_window_from_top(data);
        data.session.cursor.row = 1;
    }
    text.flags &= std::uint8_t(~buffer_flag::next_in_progress);
    return CommandResult::Done;
}

} // namespace veltrane
