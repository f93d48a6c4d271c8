// GET, NEXT and PUT: reading more of the input at the end of the text and
// writing lines from its top, so that a file larger than the buffer is
// edited front to back; BOTTOM, whose BOTTOM * passes the text through
// NEXT to the end of the file. Reads the shared TokenList; rebuilds the
// window.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "buffer/line_store.hpp"
#include "commands/command_messages.hpp"
#include "commands/parse_values.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "editing/cursor_keys.hpp"
#include "editing/scrolling.hpp"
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

// PUT's checks before it writes: the in-place guard has not stopped the
// text, and in place the user agrees to give QUIT up. False when PUT stops.
bool ready_to_put(DataArea& data)
{
    TextBuffer& text = data.buffer.text;
    if (is_read_only(data.options))
        return true;
    if (!agree_to_byte_changes(data))
        return false;
    if ((text.flags & buffer_flag::put_overlap) != 0) {
        show_error(data, message_text(FileMessage::PutOverlap));
        return false;
    }
    if (switch_on(data, file_switch::edit_in_place) &&
        !slot_of(data.files, SlotId::Input).written_into) {
        if (ask_reply(data, message_text(FileMessage::PutInPlaceAsk)) != 'Y')
            return false;
        text.flags |= buffer_flag::modified;
    }
    (void)commit_rows(data.buffer);
    return true;
}

enum class PutOutcome : std::uint8_t { Written, Failed, FileEnded };

// PUT's work once it is ready: the text up to end is written (with READ
// ONLY dropped), and the window shows the rest unless NEXT goes on.
PutOutcome put_text(DataArea& data, std::uint16_t end)
{
    TextBuffer& text = data.buffer.text;
    PutOutcome outcome = PutOutcome::Written;
    if (is_read_only(data.options)) {
        close_gap(data.buffer, end, end);
        check_free_space(data.buffer);
        restart_steps(data);
    } else if (end != text.start && !write_lines(data, end)) {
        after_write_failure(data);
        if (data.session.edit_mode == EditMode::FileEnded)
            return PutOutcome::FileEnded;
        outcome = PutOutcome::Failed;
    } else if ((text.flags & buffer_flag::put_overlap) != 0) {
        show_info(data, message_text(FileMessage::PutOverlap));
    }
    if (!next_running(data))
        rebuild_window_from_top(data);
    return outcome;
}

// After a load: all or part of the file read, or why the load stopped.
void show_segment_read(DataArea& data)
{
    show_load_result(data, message_text(FileMessage::CompleteRead),
                     message_text(FileMessage::PartRead));
}

// GET's work once its count is known.
void get_text(DataArea& data, std::uint16_t count)
{
    const std::uint16_t old_end = data.buffer.text.end;
    load_lines(data, count);
    show_segment_read(data);
    if (!next_running(data))
        show_new_lines(data, old_end);
}

// BOTTOM * shows how far it is after every step of this many bytes read,
// so that a file that takes more than a moment shows its progress.
constexpr std::uint32_t progress_step = 2 * 1024 * 1024;

std::uint32_t input_size(const FileSlot& input)
{
    const auto& size = input.fcb.file_size;
    return std::uint32_t(size[0]) | std::uint32_t(size[1]) << 8 | std::uint32_t(size[2]) << 16 |
           std::uint32_t(size[3]) << 24;
}

// The bytes of the input not yet taken into the buffer.
std::uint32_t unread_bytes(const FileSlot& input)
{
    const std::uint32_t taken = input.read_position - input.read_count;
    const std::uint32_t size = input_size(input);
    return size > taken ? size - taken : 0;
}

void show_passing(DataArea& data)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    const std::uint32_t size = input_size(input);
    const std::uint32_t taken = size - unread_bytes(input);
    const auto percent = std::uint32_t(size == 0 ? 100 : std::uint64_t(taken) * 100 / size);
    MessageCopy<> line(message_text(FileMessage::PassingToEnd));
    for (std::size_t i = 0, rest = percent; i < 3; ++i, rest /= 10)
        line.put(passing_percent_at + 2 - i, rest != 0 || i == 0 ? char('0' + rest % 10) : ' ');
    show_progress(data, line.view());
}

// Where a round of BOTTOM * stops writing: the whole text, but in the
// round that can read the rest, only the lines from the top that make
// room for it, so that the last segment is as large as the buffer allows.
std::uint16_t passing_end(DataArea& data)
{
    const TextBuffer& text = data.buffer.text;
    const std::uint32_t unread = unread_bytes(slot_of(data.files, SlotId::Input));
    if (unread >= text.load_limit)
        return text.end;
    const std::uint32_t keep = text.load_limit - unread;
    if (std::uint32_t(text.end - text.start) <= keep)
        return text.start;
    // The first line that begins at or after the start of the part kept.
    const std::uint8_t* from = text.bytes.data() + (text.end - keep - 1);
    const void* line_end = std::memchr(from, 0x0A, keep);
    return line_end == nullptr
               ? text.end
               : std::uint16_t(static_cast<const std::uint8_t*>(line_end) - text.bytes.data() + 1);
}

// NEXT's writing and reading until the whole input is read. False, with
// the message of the step shown, when a step fails or gets no further.
bool pass_segments(DataArea& data)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    TextBuffer& text = data.buffer.text;
    std::uint32_t shown_at = input.read_position;
    while ((input.status & slot_status::at_eof) == 0) {
        if (input.read_position >= shown_at + progress_step) {
            show_passing(data);
            shown_at = input.read_position;
        }
        const std::uint32_t read_before = input.read_position;
        const std::uint16_t end_before = text.end;
        if (!ready_to_put(data) || put_text(data, passing_end(data)) != PutOutcome::Written)
            return false;
        // The text from here on is the input's, which stays as it was.
        data.files.passing_input = !switch_on(data, file_switch::edit_in_place);
        load_lines(data, count_all);
        if (data.files.input_read_failed ||
            (input.read_position == read_before && text.end == end_before &&
             (input.status & slot_status::at_eof) == 0)) {
            show_segment_read(data);
            return false;
        }
    }
    show_segment_read(data);
    return true;
}

// The first segment's text is committed as it leaves the buffer; the
// segments after it are the input's, committed once at the end of the
// pass. When that commit (or a write) fails, the output went back to its
// last commit, and the pass goes again from the input there, into the
// file the disk-full dialog chose.
bool pass_to_last_segment(DataArea& data)
{
    for (;;) {
        const bool passed = pass_segments(data);
        FileSlot* output = &slot_of(data.files, SlotId::Output);
        if (!data.files.passing_input || data.session.edit_mode == EditMode::FileEnded ||
            (!data.files.write_outcome.taken_back && reopen_slot(data, *output) &&
             commit_text(data, output) == CommitOutcome::Done)) {
            data.files.passing_input = false;
            return passed;
        }
        read_pass_again(data);
        data.files.passing_input = false;
        if (!data.files.write_outcome.write_again)
            return false;
        data.files.write_outcome.write_again = false;
    }
}

// The window at the end of the text, the cursor on its last line. Lines
// that take more than one row can keep BOTTOM's window from reaching END
// OF TEXT; it then moves on row by row until it does.
void show_last_line(DataArea& data)
{
    BufferState& buffer = data.buffer;
    rebuild_window_from_top(data);
    if (row_line(buffer, window_rows) != &buffer.end_marker)
        (void)go_bottom(data);
    for (int step = 0; step < window_rows && row_line(buffer, window_rows) != &buffer.end_marker &&
                       row_line(buffer, 1) != &buffer.end_marker;
         ++step)
        if (!scroll_forward(data, 1))
            break;
    int row = 1;
    while (row < window_rows && row_line(buffer, row) != &buffer.end_marker)
        ++row;
    const LineRecord* above = row > 1 ? row_line(buffer, row - 1) : nullptr;
    const bool text_above = above != nullptr && (above->entry_options & entry_option::fixed) == 0;
    data.session.cursor.row = std::uint8_t(text_above ? row - 1 : row);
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
    get_text(data, count);
    return true;
}

bool run_put(DataArea& data)
{
    TextBuffer& text = data.buffer.text;
    if (!ready_to_put(data))
        return false;
    std::uint16_t count = 0;
    std::uint16_t end = text.end;
    const CountArg arg = read_count(data, count);
    if (arg == CountArg::Failed)
        return false;
    if (arg == CountArg::None && !cursor_line_end(data, end))
        return false;
    if (arg == CountArg::Number && count != 0)
        (void)lines_forward(text, text.start, count, end);
    (void)put_text(data, end);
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

// BOTTOM goes to the end of the text; BOTTOM * first passes the text
// through NEXT to the last segment of the file. Other words are ignored.
CommandResult cmd_bottom(DataArea& data)
{
    const TokenList& tokens = data.commands.tokens;
    const bool whole_file = tokens.count >= 2 &&
                            std::ranges::equal(token_word(command_text(data.commands), tokens, 2),
                                               std::string_view("*"));
    if (!whole_file) {
        (void)cmd_move_bottom(data);
        return CommandResult::Done;
    }
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    bool passed = true;
    if ((input.status & (slot_status::new_file | slot_status::at_eof)) == 0) {
        TextBuffer& text = data.buffer.text;
        text.flags |= buffer_flag::next_in_progress;
        passed = pass_to_last_segment(data);
        text.flags &= std::uint8_t(~buffer_flag::next_in_progress);
    }
    if (data.session.edit_mode == EditMode::FileEnded)
        return CommandResult::Done;
    if (passed)
        show_last_line(data);
    else
        rebuild_window_from_top(data);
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
