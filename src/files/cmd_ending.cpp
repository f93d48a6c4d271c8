// END and QUIT: writing the whole text and the unread rest of the input,
// ending the output and the rename sequence with the backup file; or
// abandoning the file. Touches the slots, the text and EditMode.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "files/file_commands.hpp"
#include "files/file_format.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "files/load_lines.hpp"
#include "files/pass_through.hpp"
#include "files/segments.hpp"
#include "files/write_lines.hpp"
#include "screen/change_guard.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {

constexpr std::uint16_t end_reserve = 280;

bool switch_on(const DataArea& data, std::uint8_t bit)
{
    return (data.options.file_switches & bit) != 0;
}

bool ask_yes(DataArea& data, FileMessage question)
{
    std::uint8_t reply = 0;
    while (reply != 'Y' && reply != 'N')
        reply = ask_reply(data, message_text(question));
    return reply == 'Y';
}

// How far the text has gone: bytes written, bytes read, bytes in the buffer.
struct Progress {
    std::uint32_t written;
    std::uint32_t read;
    std::uint16_t text_end;
    bool at_eof;
    friend bool operator==(const Progress&, const Progress&) = default;
};

Progress progress(DataArea& data)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    const FileSlot& output = slot_of(data.files, SlotId::Output);
    return {input.write_position + output.write_position, input.read_position,
            data.buffer.text.end, (input.status & slot_status::at_eof) != 0};
}

// Writes the text and passes the rest of the input through the buffer. A
// round that neither writes nor reads anything cannot get further: the
// input cannot be read, or in place the text has no room behind it; END
// then stops with a message and the input stays as it is.
Ending write_and_read_segments(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    TextBuffer& text = data.buffer.text;
    bool copy_asked = false;  // the host is asked once to copy an unchanged rest
    for (;;) {
        const Progress before = progress(data);
        const bool at_eof = (input.status & slot_status::at_eof) != 0;
        if (at_eof)  // nothing unread is left to guard
            text.flags &= std::uint8_t(~buffer_flag::put_overlap);
        if (!write_lines(data, 0))
            return Ending::Failed;
        // The buffer's text is on the disk; from here on the text is the
        // input's, which can be read again.
        data.files.passing_input = (input.status & slot_status::in_place) == 0;
        if ((input.status & slot_status::new_file) != 0)
            return Ending::Written;
        data.files.input_read_failed = false;
        if (!at_eof && !copy_asked) {
            copy_asked = true;
            if (pass_unchanged_lines(data) == PassedLines::Failed)
                return Ending::Failed;
        }
        if (!at_eof)
            load_lines(data, as_many_as_fit);
        else if (text.end == text.start)
            return Ending::Written;
        // A read error the user passed stops END at once: the input has not
        // been read to its end and must not be replaced.
        if (data.files.input_read_failed || progress(data) == before) {
            const bool unread = data.files.input_read_failed ||
                                (input.status & slot_status::in_place) == 0;
            show_error(data, message_text(unread ? FileMessage::InputUnread
                                                 : FileMessage::InPlaceStuck));
            (void)take_back_waiting_text(data);
            return Ending::Stuck;
        }
    }
}

// The segments pass with both files held open; afterwards they are closed
// as after any command, but for a written output, which end_output closes.
Ending pass_rest_of_input(DataArea& data)
{
    data.files.hold_open = true;
    const Ending ending = write_and_read_segments(data);
    data.files.hold_open = false;
    release_input(data);
    if (ending != Ending::Written && !data.files.write_outcome.write_again)
        (void)flush_and_close(data, slot_of(data.files, SlotId::Output));
    return ending;
}

// After a full disk moved an in-place text to a new output file, the input
// holds the part written before; its old tail (all read by now) is cut off.
bool cut_input_after_switch(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    if (!input.written_into || (input.status & slot_status::in_place) != 0)
        return true;
    if (!reopen_slot(data, input))
        return false;
    cut_file_at(data, input, input.write_position);
    const bool passed = took_pending_error(data);
    close_slot(data, input);
    return !passed;
}

bool end_output(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    if (switch_on(data, file_switch::edit_in_place) && (input.status & slot_status::in_place) != 0) {
        if (!close_final(data, input))
            return false;
        // A full disk during that last block moved the end to a new output file.
        return switch_on(data, file_switch::edit_in_place) || cut_input_after_switch(data);
    }
    FileSlot& output = slot_of(data.files, SlotId::Output);
    return cut_input_after_switch(data) && reopen_slot(data, output) && close_final(data, output);
}

// name.TMP takes the input's place; the old input stays as name.BAK or
// goes. The host keeps the input's name holding the old file or the whole
// new one. Each failed step has its message; what the host asked about a
// disk error is in its answer. Empty, or the message of the step that failed.
MessageString rename_sequence(DataArea& data)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    const FileSlot& output = slot_of(data.files, SlotId::Output);
    FileControlBlock backup = input.fcb;
    std::ranges::copy(std::string_view("BAK"), backup.extension.begin());
    const bool keep = switch_on(data, file_switch::backup_file);
    begin_dos_call(data, output);
    const ReplaceResult result =
        data.platform.files.replace(output.fcb, input.fcb, keep ? &backup : nullptr);
    (void)took_pending_error(data);
    switch (result) {
    case ReplaceResult::Done:
        break;
    case ReplaceResult::BackupFailed:
        return message_text(FileMessage::BackupRenameFailed);
    case ReplaceResult::DeleteFailed:
        return message_text(FileMessage::DeleteFailed);
    case ReplaceResult::RenameFailed:
        return message_text(FileMessage::FinalRenameFailed);
    case ReplaceResult::NotSynced:
        return message_text(FileMessage::RenameNotSynced);
    }
    return {};
}

// An output that a full disk moved on: where its start and its rest are,
// or where all of it is when the full drive's file kept none of it.
MessageString split_note(DataArea& data, BuiltMessage& text)
{
    std::array<std::uint8_t, 15> rest{};
    format_slot_name(slot_of(data.files, SlotId::Output), rest);
    if (data.files.split_start[0] == 0)
        text.put(moved_note);
    else
        text.put(split_note_start).put_name(data.files.split_start).put(split_note_rest);
    return text.put_name(rest).put(".\n").view();
}

// END wrote the text but left it elsewhere than under the input's name:
// the user reads why before anything else happens, and the exit says it
// again on standard error with status 1.
void note_end_undone(DataArea& data, MessageString text)
{
    FileState& files = data.files;
    const std::size_t length = std::min(text.find('\n'), files.end_note.size());
    std::copy_n(text.begin(), length, files.end_note.begin());
    files.end_note_length = std::uint8_t(length);
    show_error(data, text);
    dialog_row(data, 24, 1, message_text(FileMessage::PressAnyKey));
    (void)read_key(data);
}


void close_extract(DataArea& data)
{
    FileSlot& extract = slot_of(data.files, SlotId::Extract);
    if ((extract.status & slot_status::defined) == 0)
        return;
    if (reopen_slot(data, extract))
        (void)close_final(data, extract);
    extract.status = 0;
}

} // namespace

Ending complete_output(DataArea& data)
{
    TextBuffer& text = data.buffer.text;
    close_slot(data, slot_of(data.files, SlotId::Merge));
    close_extract(data);
    text.load_limit = text.capacity > end_reserve ? std::uint16_t(text.capacity - end_reserve) : 0;
    data.files.passing_input = false;
    for (;;) {
        const Ending ending = pass_rest_of_input(data);
        if (ending == Ending::Written && end_output(data))
            break;
        // A failed write or commit in the pass took the output back to its
        // last commit; the input is read again from there.
        read_pass_again(data);
        if (!data.files.write_outcome.write_again) {
            data.files.passing_input = false;
            return ending == Ending::Written ? Ending::Failed : ending;
        }
        data.files.write_outcome.write_again = false;
    }
    data.files.passing_input = false;
    return Ending::Written;
}

void run_end(DataArea& data)
{
    TextBuffer& text = data.buffer.text;
    if (is_read_only(data.options)) {
        show_error(data, message_text(FileMessage::ReadOnlyEnd));
        return;
    }
    if (!commit_rows(data.buffer)) {
        show_error(data, message_text(FileMessage::WriteFailed));
        return;
    }
    if ((text.flags & buffer_flag::modified) == 0 && !ask_yes(data, FileMessage::NotModifiedAsk))
        return;
    if (!agree_to_byte_changes(data))
        return;
    const Ending ending = complete_output(data);
    if (ending == Ending::Written) {
        MessageString undone{};
        BuiltMessage split{};
        if (data.files.split_start[0] != 0 || data.files.output_moved)
            undone = split_note(data, split);
        else if ((slot_of(data.files, SlotId::Output).status & slot_status::replaces_input) != 0 &&
                 !switch_on(data, file_switch::edit_in_place))
            undone = rename_sequence(data);
        if (!undone.empty())
            note_end_undone(data, undone);
        data.session.edit_mode = EditMode::FileEnded;
        return;
    }
    // A failure: QUIT only when the user chose it in the disk-full dialog;
    // otherwise the text, the output and the modified bit stay for another END.
    if (data.files.write_outcome.quit_chosen) {
        text.flags &= std::uint8_t(~buffer_flag::modified);
        (void)quit_file(data, false);
        if (data.session.edit_mode == EditMode::FileEnded)
            return;
    } else if (ending != Ending::Stuck) {
        show_error(data, message_text(FileMessage::WriteFailed));
    }
    rebuild_window_from_top(data);
}

CommandResult cmd_end(DataArea& data)
{
    run_end(data);
    return CommandResult::Done;
}

CommandResult cmd_quit(DataArea& data)
{
    (void)quit_file(data, true);
    return CommandResult::Done;
}

KeyResult key_end(DataArea& data)
{
    run_end(data);
    return KeyResult::Done;
}

KeyResult key_quit(DataArea& data)
{
    (void)quit_file(data, true);
    return KeyResult::Done;
}

} // namespace veltrane
