// The two dialogs the file layer raises itself: the disk-full dialog (another
// drive, another diskette, or QUIT) and the reopen dialog (retry or accept).
// They draw on rows 19 to 25 and put the window back before returning.
#include <algorithm>
#include <string_view>

#include "data_area.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "files/write_lines.hpp"
#include "platform/hangup.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

using namespace std::string_view_literals;

namespace {

constexpr MessageString reopen_line =
    "\x1b\x01" "Reopen of         file                FAILED.\n"sv;
constexpr std::size_t reopen_kind_at = 12;   // 7 characters
constexpr std::size_t reopen_name_at = 25;   // 15 characters
constexpr MessageString verify_line =
    "Verify that correct diskette is in drive " "\x1b\x01" "X" "\x1b\x00" ".\n"sv;
constexpr std::size_t verify_letter_at = 43;
constexpr MessageString reopen_prompt =
    "Reply \"" "\x1b\x01" "R" "\x1b\x00" "\" to retry operation, \"" "\x1b\x01" "P" "\x1b\x00"
    "\" to accept error and proceed. \n"sv;
static_assert(reopen_line.substr(reopen_kind_at - 10, 10) == "Reopen of ");
static_assert(reopen_line.substr(reopen_name_at - 6, 6) == " file ");
static_assert(reopen_line.substr(reopen_name_at + 15, 7) == "FAILED.");
static_assert(verify_line[verify_letter_at] == 'X');

constexpr MessageString full_line =
    "\x1b\x01" "Diskette in drive X is FULL! " "\x1b\x00" "Output file has been closed.\n"sv;
constexpr std::size_t full_letter_at = 20;
constexpr MessageString actions_line = "Please select from the following actions:\n"sv;
constexpr std::array<MessageString, 3> action_lines{{
    "\x1b\x01" "1" "\x1b\x00" " - Switch to another drive\n"sv,
    "\x1b\x01" "2" "\x1b\x00" " - Change diskettes in drive X\n"sv,
    "\x1b\x01" "3" "\x1b\x00" " - Terminate session via QUIT\n"sv,
}};
constexpr std::size_t change_letter_at = 34;
constexpr MessageString action_prompt = "Reply with desired action \x10  \n"sv;
constexpr MessageString drive_prompt = "Use which drive? \x10  \n"sv;
constexpr MessageString insert_prompt = "Press any key when new diskette has been inserted.\n"sv;
static_assert(full_line[full_letter_at] == 'X');
static_assert(action_lines[1][change_letter_at] == 'X');

// The checkpoint file on the full drive goes first; its space takes the write.
bool free_checkpoint(DataArea& data, const FileSlot& failing)
{
    FileSlot& checkpoint = slot_of(data.files, SlotId::Checkpoint);
    if ((checkpoint.status & slot_status::defined) == 0 ||
        drive_number(data, checkpoint) != drive_number(data, failing))
        return false;
    begin_dos_call(data, checkpoint);
    (void)data.platform.files.remove(checkpoint.fcb);
    (void)took_pending_error(data);
    checkpoint.status = 0;
    data.options.file_switches &= std::uint8_t(~file_switch::recycle);
    return true;
}

bool change_offered(DataArea& data, const FileSlot& failing)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    return (failing.status & slot_status::in_place) != 0 ||
           (input.status & slot_status::open) == 0 ||
           drive_number(data, input) != drive_number(data, failing);
}

// The actions offered: 2 only where another diskette may go in, 3 only
// while QUIT can still end the file.
struct Offered {
    bool change;
    bool quit;
};

void draw_disk_full(DataArea& data, char letter, Offered offered)
{
    dialog_row(data, 19, 1, separator_line);
    dialog_row(data, 20, 5, MessageCopy<>(full_line).put(full_letter_at, letter).view());
    dialog_row(data, 21, 5, actions_line);
    dialog_row(data, 22, 10, action_lines[0]);
    if (offered.change)
        dialog_row(data, 23, 10,
                   MessageCopy<>(action_lines[1]).put(change_letter_at, letter).view());
    else
        dialog_row(data, 23, 10, {});
    dialog_row(data, 24, 10, offered.quit ? action_lines[2] : MessageString{});
}

// A hangup during the dialog chooses nothing: 0, and the write fails with
// the text kept for the hangup path.
constexpr std::uint8_t no_action = 0;

std::uint8_t ask_action(DataArea& data, Offered offered)
{
    for (;;) {
        const std::uint8_t reply = ask_reply(data, action_prompt);
        if (hangup_noted())
            return no_action;
        if (reply == '1' || (reply == '2' && offered.change) || (reply == '3' && offered.quit))
            return reply;
    }
}

std::uint8_t ask_drive(DataArea& data, std::uint8_t current)
{
    for (;;) {
        const std::uint8_t reply = ask_reply(data, drive_prompt);
        if (hangup_noted())
            return no_action;
        if (reply >= 'A' && reply <= 'D' && std::uint8_t(reply - 0x40) != current)
            return std::uint8_t(reply - 0x40);
    }
}

// A file of the new name on the target would be emptied by the create: that
// file may be the part written before the disk filled, or the input itself.
bool name_taken(DataArea& data, const FileSlot& owner, const FileControlBlock& block)
{
    FileSlot& scratch = slot_of(data.files, SlotId::Merge);
    FileControlBlock probe{};
    probe.drive = block.drive;
    probe.name = block.name;
    probe.extension = block.extension;
    begin_dos_call(data, owner);
    data.platform.files.set_transfer_address(scratch.read_area);
    const std::uint8_t found = data.platform.files.search_first(probe);
    // A disk error answered P leaves it unknown; the name counts as taken.
    return took_pending_error(data) || found == 0;
}

// In place the text goes on into a new output file under the input's name:
// the block that did not fit moves from the INPUT slot to the OUTPUT slot.
FileSlot& take_over_in_place(DataArea& data, FileSlot& input)
{
    FileSlot& output = slot_of(data.files, SlotId::Output);
    output.fcb = input.fcb;
    output.format = input.format;
    move_pending_bytes(input, output);
    input.status &= std::uint8_t(~slot_status::in_place);
    return output;
}

enum class CreateOutcome : std::uint8_t { Created, AskAgain, Failed };

// Creates the file of block (drive, name, extension) through the owner's call.
CreateOutcome create_new_file(DataArea& data, const FileSlot& owner, FileControlBlock& block)
{
    const char letter = char(block.drive + 0x40);
    if (name_taken(data, owner, block)) {
        (void)ask_reply(data, MessageCopy<>(message_text(FileMessage::NameExists))
                                  .put(name_exists_letter, letter)
                                  .view());
        return CreateOutcome::AskAgain;
    }
    FileControlBlock fresh{};
    fresh.drive = block.drive;
    fresh.name = block.name;
    fresh.extension = block.extension;
    set_record_size_1(fresh);
    block = fresh;
    begin_dos_call(data, owner);
    const std::uint8_t result = data.platform.files.create(block);
    if (took_pending_error(data))
        return CreateOutcome::Failed;
    if (result != 0) {
        (void)ask_reply(data, MessageCopy<>(message_text(FileMessage::DirectoryFull))
                                  .put(directory_full_letter, letter)
                                  .view());
        return CreateOutcome::AskAgain;
    }
    set_record_size_1(block);
    return CreateOutcome::Created;
}

bool run_disk_full(DataArea& data, FileSlot*& slot)
{
    FileSlot& failing = *slot;
    // What the full file counts written must be on its disk before the text
    // goes on elsewhere; when it is not, the file keeps what its last commit
    // confirmed and the text goes on from there.
    if (id_of(data.files, failing) == SlotId::Output ||
        (failing.status & slot_status::in_place) != 0) {
        begin_dos_call(data, failing);
        const CommitResult kept = data.platform.files.commit(failing.fcb);
        if (took_pending_error(data) || kept != CommitResult::Done) {
            back_to_commit(data, failing);
            data.files.write_outcome.write_again = true;
        }
    }
    begin_dos_call(data, failing);
    (void)data.platform.files.close(failing.fcb);
    (void)took_pending_error(data);
    failing.status &= std::uint8_t(~slot_status::open);
    const Offered offered{change_offered(data, failing), quit_possible(data)};
    const std::uint8_t full_drive = drive_number(data, failing);
    draw_disk_full(data, char(full_drive + 0x40), offered);
    const HangupAnswer at_hangup(data, 'P');  // every prompt of the dialog passes
    for (;;) {
        const std::uint8_t action = ask_action(data, offered);
        if (action == no_action)
            return false;
        if (action == '3') {
            data.files.write_outcome.quit_chosen = true;
            return false;
        }
        const std::uint8_t drive = action == '1' ? ask_drive(data, full_drive) : full_drive;
        if (action == '2')
            (void)ask_reply(data, insert_prompt);
        if (drive == no_action || hangup_noted())
            return false;
        // The new file is made under the failing file's name; in place that is the input's.
        FileControlBlock block = failing.fcb;
        block.drive = drive;
        const CreateOutcome outcome = create_new_file(data, failing, block);
        if (outcome == CreateOutcome::Failed)
            return false;
        if (outcome == CreateOutcome::AskAgain) {
            draw_disk_full(data, char(full_drive + 0x40), offered);
            continue;
        }
        data.options.file_switches &=
            std::uint8_t(~(file_switch::edit_in_place | file_switch::backup_file));
        // The output is two files from now on; END says where they are. A
        // full file of our own that kept none of the text goes: the whole
        // text is in the new one (in place END cuts the input to what it
        // kept, or it stays as it was when nothing went into it).
        if (failing.write_position == 0) {
            data.files.output_moved = true;
            if ((failing.status & slot_status::in_place) == 0) {
                begin_dos_call(data, failing);
                (void)data.platform.files.remove(failing.fcb);
                (void)took_pending_error(data);
            }
        } else if (data.files.split_start[0] == 0) {
            format_slot_name(failing, data.files.split_start);
        }
        FileSlot& target = (failing.status & slot_status::in_place) != 0
                               ? take_over_in_place(data, failing)
                               : failing;
        target.fcb = block;
        target.status = slot_status::defined | slot_status::buffer_valid | slot_status::open;
        target.write_position = 0;
        target.committed = 0;
        ++data.files.output_moves;
        slot = &target;
        return true;
    }
}

} // namespace

void dialog_row(DataArea& data, int row, int column, MessageString text)
{
    set_cursor(data, row, column);
    clear_row(data);
    if (!text.empty()) {
        set_cursor(data, row, column);
        put_string(data, text);
    }
}

void redraw_after_dialog(DataArea& data)
{
    redraw_rows(data, 1, 24);
    redraw_message_line(data);
}

bool disk_full_dialog(DataArea& data, FileSlot*& slot)
{
    if (free_checkpoint(data, *slot))
        return true;
    const bool result = run_disk_full(data, slot);
    redraw_after_dialog(data);
    if (!result)
        data.files.write_outcome.write_again = false;  // QUIT or a hangup: the text goes nowhere now
    return result;
}

bool ask_reopen(DataArea& data, const FileSlot& slot)
{
    const SlotId id = id_of(data.files, slot);
    const std::string_view kind = id == SlotId::Input    ? "INPUT  "
                                  : id == SlotId::Output ? "OUTPUT "
                                                         : "EXTRACT";
    MessageCopy<> line(reopen_line);
    for (std::size_t i = 0; i < kind.size(); ++i)
        line.put(reopen_kind_at + i, kind[i]);
    std::array<std::uint8_t, 15> name{};
    format_slot_name(slot, name);
    for (std::size_t i = 0; i < name.size(); ++i)
        line.put(reopen_name_at + i, char(name[i]));
    MessageCopy<> verify(verify_line);
    verify.put(verify_letter_at, char(name[0]));
    dialog_row(data, 22, 1, separator_line);
    dialog_row(data, 23, 5, line.view());
    dialog_row(data, 24, 5, verify.view());
    const HangupAnswer at_hangup(data, 'P');
    std::uint8_t reply = 0;
    while (reply != 'R' && reply != 'P')
        reply = ask_reply(data, reopen_prompt);
    redraw_after_dialog(data);
    return reply == 'R';
}

} // namespace veltrane
