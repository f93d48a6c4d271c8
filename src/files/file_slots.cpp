// The file slots: names, open, block reads and writes, close and reopen.
// Every DOS call goes through begin_dos_call so that CurrentSlot names the
// file and only a disk error of this very call can fail it. Touches the
// slots, the PUT overlap bit and the message line.
#include "files/file_slots.hpp"

#include <algorithm>

#include "buffer/journal.hpp"
#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "files/file_messages.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {


// Bytes 12 to 36 of the block: everything DOS keeps about an open file.
void clear_block_tail(FileControlBlock& fcb)
{
    const std::uint8_t drive = fcb.drive;
    const auto name = fcb.name;
    const auto extension = fcb.extension;
    fcb = FileControlBlock{};
    fcb.drive = drive;
    fcb.name = name;
    fcb.extension = extension;
}

void reset_positions(FileSlot& slot)
{
    slot.status &= std::uint8_t(~(slot_status::last_block | slot_status::at_eof |
                                  slot_status::buffer_valid));
    set_record_size_1(slot.fcb);
    slot.read_cursor = 0;
    slot.read_count = 0;
    slot.read_position = 0;
    slot.write_cursor = 0;
    slot.write_free = slot.write_size;
    slot.write_position = 0;
    slot.committed = 0;
    slot.waiting_at_commit_size = 0;
    slot.written_into = false;
}

char drive_letter(DataArea& data, const FileSlot& slot)
{
    return char(drive_number(data, slot) + 0x40);
}

void show_with_letter(DataArea& data, FileMessage message, std::size_t at, const FileSlot& slot)
{
    show_error(data, MessageCopy<>(message_text(message)).put(at, drive_letter(data, slot)).view());
}

// Read: the host opens the file for reading alone; Update: for reading and writing.
enum class OpenKind : std::uint8_t { Read, Update, Create, CreatePrivate };

std::uint8_t open_call(FileServices& dos, FileControlBlock& fcb, OpenKind kind)
{
    switch (kind) {
    case OpenKind::Read:
        return dos.open_for_reading(fcb);
    case OpenKind::Update:
        return dos.open(fcb);
    case OpenKind::Create:
        return dos.create(fcb);
    case OpenKind::CreatePrivate:
        break;
    }
    return dos.create_private(fcb);
}

bool open_common(DataArea& data, FileSlot& slot, OpenKind kind)
{
    begin_dos_call(data, slot);
    if ((slot.status & slot_status::defined) == 0 || (slot.status & slot_status::open) != 0)
        return false;
    clear_block_tail(slot.fcb);
    reset_positions(slot);
    const bool opening = kind == OpenKind::Read || kind == OpenKind::Update;
    const std::uint8_t result = open_call(data.platform.files, slot.fcb, kind);
    if (took_pending_error(data))
        return false;
    if (result != 0) {
        if (opening)
            show_error(data, message_text(FileMessage::FileNotFound));
        else
            show_with_letter(data, FileMessage::DirectoryFull, directory_full_letter, slot);
        return false;
    }
    set_record_size_1(slot.fcb);
    slot.status |= slot_status::open;
    slot.format = data.platform.files.text_format(slot.fcb);
    if (opening && !check_file_size(data, slot.fcb)) {
        close_slot(data, slot);
        slot.status &= std::uint8_t(~slot_status::in_place);
        return false;
    }
    return true;
}

// The bytes a failed or partial write did put on disk leave the buffer; the
// rest moves to its front and waits for the next write.
void account_written(FileSlot& slot, std::uint16_t used, std::uint16_t done)
{
    done = std::min(done, used);
    slot.write_position += done;
    slot.written_into = slot.written_into || done != 0;
    const auto area = slot.write_area.begin();
    std::copy(area + done, area + used, area);
    slot.write_cursor = std::uint16_t(used - done);
    slot.write_free = std::uint16_t(slot.write_size - slot.write_cursor);
}

bool guard_refuses(const FileSlot& slot, std::uint16_t used)
{
    if ((slot.status & slot_status::in_place) == 0 || (slot.status & slot_status::at_eof) != 0)
        return false;
    // Unread input lies from the read position on; a block may end there but not beyond.
    return std::uint64_t(slot.write_position) + used > slot.read_position;
}

// An open file whose write buffer goes out now; in place it waits for the guard.
bool holds_waiting_bytes(const FileSlot& slot)
{
    return (slot.status & slot_status::open) != 0 && (slot.status & slot_status::in_place) == 0;
}

bool is_text_slot(DataArea& data, const FileSlot& slot)
{
    const SlotId id = id_of(data.files, slot);
    return id == SlotId::Input || id == SlotId::Output;
}

// The text's writers keep it until a commit has it on the disk: the
// output's, and the input's in place.
bool commits_text(DataArea& data, const FileSlot& slot)
{
    return id_of(data.files, slot) == SlotId::Output ||
           (slot.status & slot_status::in_place) != 0;
}

} // namespace

void set_record_size_1(FileControlBlock& fcb)
{
    fcb.record_size = {1, 0};
}

bool write_text_block(DataArea& data, FileSlot*& slot)
{
    for (;;) {
        FileSlot& s = *slot;
        const auto used = std::uint16_t(s.write_size - s.write_free);
        if (used == 0)
            return true;
        if (guard_refuses(s, used)) {
            data.buffer.text.flags |= buffer_flag::put_overlap;
            return true;
        }
        if (std::uint64_t(s.write_position) + used > largest_position) {
            show_error(data, message_text(FileMessage::FileTooLarge));
            return false;
        }
        begin_dos_call(data, s);
        data.platform.files.set_transfer_address(std::span(s.write_area).first(used));
        store_le32(s.fcb.random_record, s.write_position);
        if (s.format.encoding == TextEncoding::Utf8)
            data.platform.files.set_text_format(s.fcb, s.format);  // written as UTF-8
        std::uint16_t count = used;
        const WriteResult written = data.platform.files.random_block_write(s.fcb, count);
        // A call that did write every byte has succeeded, whatever else it says.
        const WriteResult result = count >= used ? WriteResult::Ok : written;
        account_written(s, used, result == WriteResult::Ok ? used : count);
        if (took_pending_error(data))
            return false;
        if (result != WriteResult::Ok) {
            if (!is_text_slot(data, s)) {
                show_with_letter(data, FileMessage::DisketteFull, diskette_full_letter, s);
                return false;
            }
            if (!disk_full_dialog(data, slot))
                return false;
            if (data.files.write_outcome.write_again)
                return false;  // the text goes on from the full file's last commit
            continue;  // the bytes not written go to the new file, from its start
        }
        std::fill(s.write_area.begin(), s.write_area.end(), std::uint8_t(0x1A));
        if ((s.status & slot_status::in_place) != 0 && (s.status & slot_status::at_eof) == 0 &&
            s.read_position <= s.write_position)
            data.buffer.text.flags |= buffer_flag::put_overlap;
        return true;
    }
}

void back_to_commit(DataArea& data, FileSlot& slot)
{
    data.files.write_outcome.taken_back = true;
    slot.write_position = slot.committed;
    std::fill(slot.write_area.begin(), slot.write_area.end(), std::uint8_t(0x1A));
    std::copy_n(slot.waiting_at_commit.begin(), slot.waiting_at_commit_size,
                slot.write_area.begin());
    slot.write_cursor = slot.waiting_at_commit_size;
    slot.write_free = std::uint16_t(slot.write_size - slot.write_cursor);
    if ((slot.status & slot_status::in_place) != 0 || (slot.status & slot_status::open) == 0)
        return;
    cut_file_at(data, slot, slot.committed);
    (void)took_pending_error(data);
}

CommitOutcome commit_text(DataArea& data, FileSlot*& slot)
{
    FileSlot& s = *slot;
    begin_dos_call(data, s);
    const CommitResult result = data.platform.files.commit(s.fcb);
    const bool passed = took_pending_error(data);
    if (result == CommitResult::Done && !passed) {
        s.committed = s.write_position;
        const auto waiting = pending_bytes(s);
        std::ranges::copy(waiting, s.waiting_at_commit.begin());
        s.waiting_at_commit_size = std::uint16_t(waiting.size());
        return CommitOutcome::Done;
    }
    back_to_commit(data, s);
    if (result == CommitResult::DiskFull && !disk_full_dialog(data, slot))
        return CommitOutcome::Failed;
    if (result == CommitResult::DiskFull || result == CommitResult::WriteAgain) {
        data.files.write_outcome.write_again = true;
        return CommitOutcome::WriteAgain;
    }
    show_with_letter(data, FileMessage::DirectoryError, directory_error_letter, s);
    return CommitOutcome::Failed;
}

void read_pass_again(DataArea& data)
{
    if (!data.files.passing_input || !data.files.write_outcome.taken_back)
        return;
    TextBuffer& text = data.buffer.text;
    close_gap(data.buffer, text.end, text.end);
    check_free_space(data.buffer);
    restart_journal(data.journal, text);
    FileSlot& input = slot_of(data.files, SlotId::Input);
    input.read_position = data.files.pass_input_at;
    input.read_cursor = 0;
    input.read_count = 0;
    input.status &= std::uint8_t(~(slot_status::at_eof | slot_status::last_block |
                                   slot_status::buffer_valid));
}

void cut_file_at(DataArea& data, FileSlot& slot, std::uint32_t position)
{
    begin_dos_call(data, slot);
    store_le32(slot.fcb.random_record, position);
    std::uint16_t none = 0;
    (void)data.platform.files.random_block_write(slot.fcb, none);
}

void init_file_slots(FileState& files)
{
    for (FileSlot& slot : files.slots) {
        slot = FileSlot{};
        slot.fcb.name.fill(' ');
        slot.fcb.extension.fill(' ');
        set_record_size_1(slot.fcb);
    }
    auto sizes = [&](SlotId id, std::uint16_t read, std::uint16_t write) {
        FileSlot& slot = slot_of(files, id);
        slot.read_size = read;
        slot.write_size = write;
        slot.write_free = write;
        std::fill(slot.write_area.begin(), slot.write_area.end(), std::uint8_t(0x1A));
    };
    sizes(SlotId::Input, block_size, block_size);
    sizes(SlotId::Output, 0, block_size);
    sizes(SlotId::Merge, block_size, 0);
    sizes(SlotId::Extract, 0, block_size);
    FileControlBlock& checkpoint = slot_of(files, SlotId::Checkpoint).fcb;
    std::ranges::copy(std::string_view("$$EDIT$$"), checkpoint.name.begin());
    std::ranges::copy(std::string_view("CKP"), checkpoint.extension.begin());
    files.current_slot = SlotId::Input;
    files.pending_disk_error = 0;
}

void format_slot_name(const FileSlot& slot, std::span<std::uint8_t, 15> destination)
{
    std::ranges::fill(destination, std::uint8_t(' '));
    std::size_t at = 0;
    const FileControlBlock& fcb = slot.fcb;
    if (fcb.drive != 0) {
        destination[at++] = std::uint8_t(fcb.drive + 0x40);
        destination[at++] = ':';
    }
    for (const std::uint8_t c : fcb.name)
        if (c != ' ')
            destination[at++] = c;
    if (fcb.extension[0] != ' ') {
        destination[at++] = '.';
        for (const std::uint8_t c : fcb.extension)
            destination[at++] = c;
    }
    destination[14] = 0;
}

bool check_file_size(DataArea& data, const FileControlBlock& fcb)
{
    // The positions are 32 bits wide: a file that reaches the last of them
    // would wrap, so it is refused instead of read wrongly.
    if (load_le32(fcb.file_size) != largest_position)
        return true;
    show_error(data, message_text(FileMessage::FileTooLarge));
    return false;
}

std::uint32_t block_file_size(const FileControlBlock& fcb)
{
    return load_le32(fcb.file_size);
}

std::uint8_t drive_number(DataArea& data, const FileSlot& slot)
{
    return slot.fcb.drive != 0 ? slot.fcb.drive
                               : std::uint8_t(data.platform.files.current_disk() + 1);
}

void begin_dos_call(DataArea& data, const FileSlot& slot)
{
    data.files.current_slot = id_of(data.files, slot);
    data.files.pending_disk_error = 0;
}

bool took_pending_error(DataArea& data)
{
    const bool pending = data.files.pending_disk_error != 0;
    data.files.pending_disk_error = 0;
    return pending;
}

bool open_slot(DataArea& data, FileSlot& slot)
{
    return open_common(data, slot, OpenKind::Update);
}

bool open_slot_to_read(DataArea& data, FileSlot& slot)
{
    return open_common(data, slot, OpenKind::Read);
}

bool open_slot_update(DataArea& data, FileSlot& slot)
{
    slot.status |= slot_status::in_place;
    return open_common(data, slot, OpenKind::Update);
}

bool create_slot(DataArea& data, FileSlot& slot)
{
    return open_common(data, slot, OpenKind::Create);
}

bool create_slot_private(DataArea& data, FileSlot& slot)
{
    return open_common(data, slot, OpenKind::CreatePrivate);
}

bool read_block(DataArea& data, FileSlot& slot)
{
    begin_dos_call(data, slot);
    slot.status &= std::uint8_t(~slot_status::buffer_valid);
    if ((slot.status & slot_status::last_block) != 0) {
        slot.status = std::uint8_t((slot.status & ~slot_status::last_block) | slot_status::at_eof);
        return false;
    }
    if ((slot.status & slot_status::at_eof) != 0)
        return false;
    slot.read_cursor = 0;
    data.platform.files.set_transfer_address(std::span(slot.read_area).first(slot.read_size));
    store_le32(slot.fcb.random_record, slot.read_position);
    std::uint16_t count = slot.read_size;
    const ReadResult result = data.platform.files.random_block_read(slot.fcb, count);
    if (took_pending_error(data)) {
        // Not the end of the file: the block is read again by the next load.
        slot.read_count = 0;
        if (id_of(data.files, slot) == SlotId::Input)
            data.files.input_read_failed = true;
        return false;
    }
    count = std::min(count, slot.read_size);
    slot.read_position += count;
    slot.read_count = count;
    if (id_of(data.files, slot) == SlotId::Input)
        data.files.input_read_failed = false;
    if (result == ReadResult::Ok) {
        slot.status |= slot_status::buffer_valid;
        return true;
    }
    if ((slot.status & slot_status::in_place) == 0)
        close_slot(data, slot);
    if (count == 0) {
        slot.status |= slot_status::at_eof;
        return false;
    }
    slot.status |= slot_status::last_block | slot_status::buffer_valid;
    return true;
}

bool write_block(DataArea& data, FileSlot& slot)
{
    FileSlot* target = &slot;
    return write_text_block(data, target);
}

std::span<const std::uint8_t> pending_bytes(const FileSlot& slot)
{
    return std::span(slot.write_area).first(std::size_t(slot.write_size - slot.write_free));
}

void move_pending_bytes(FileSlot& from, FileSlot& to)
{
    const auto pending = pending_bytes(from);
    // Those that waited at from's last commit and are still unwritten begin
    // the buffer: they wait at to's commit (its start) too.
    const std::uint32_t written = from.write_position - std::min(from.committed, from.write_position);
    const std::size_t still = from.waiting_at_commit_size > written
                                  ? std::min<std::size_t>(from.waiting_at_commit_size - written,
                                                          pending.size())
                                  : 0;
    std::copy_n(pending.begin(), still, to.waiting_at_commit.begin());
    to.waiting_at_commit_size = std::uint16_t(still);
    from.waiting_at_commit_size = 0;
    std::ranges::copy(pending, to.write_area.begin());
    to.write_cursor = std::uint16_t(pending.size());
    to.write_free = std::uint16_t(to.write_size - pending.size());
    from.write_cursor = 0;
    from.write_free = from.write_size;
}

bool close_final(DataArea& data, FileSlot& slot)
{
    begin_dos_call(data, slot);
    if ((slot.status & slot_status::open) == 0)
        return true;
    FileSlot* target = &slot;
    // A full buffer goes out first, so that the end mark always finds room.
    if (slot.format.end_mark) {
        if (slot.write_free == 0 && !write_text_block(data, target))
            return false;
        if (target->write_free == 0)
            return false;
        target->write_area[target->write_cursor++] = 0x1A;
        --target->write_free;
    }
    if (!write_text_block(data, target))
        return false;
    // In place the old tail goes before the commit, which then confirms it.
    if ((target->status & slot_status::in_place) != 0)
        cut_file_at(data, *target, target->write_position);
    // The text's own file is committed first: the end mark is all its
    // writer has not committed, and is written again after a failed commit.
    if (commits_text(data, *target) && commit_text(data, target) != CommitOutcome::Done)
        return false;
    FileSlot& s = *target;  // the OUTPUT slot when a full disk moved the text there
    begin_dos_call(data, s);
    s.status &= slot_status::defined | slot_status::new_file | slot_status::replaces_input |
                slot_status::at_eof;
    if (data.platform.files.close(s.fcb) != 0) {
        show_with_letter(data, FileMessage::DirectoryError, directory_error_letter, s);
        return false;
    }
    return true;
}

void close_slot(DataArea& data, FileSlot& slot)
{
    begin_dos_call(data, slot);
    if ((slot.status & slot_status::open) == 0)
        return;
    slot.status &= std::uint8_t(~(slot_status::open | slot_status::buffer_valid));
    (void)data.platform.files.close(slot.fcb);
}

void release_input(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    if ((input.status & slot_status::open) == 0 || (input.status & slot_status::in_place) != 0)
        return;
    begin_dos_call(data, input);
    input.status &= std::uint8_t(~slot_status::open);
    (void)data.platform.files.close(input.fcb);
}

bool flush_slot(DataArea& data, FileSlot& slot)
{
    FileSlot* target = &slot;
    return !holds_waiting_bytes(slot) || write_text_block(data, target);
}

bool flush_and_close(DataArea& data, FileSlot& slot)
{
    if (!holds_waiting_bytes(slot))
        return true;
    FileSlot* target = &slot;
    if (!write_text_block(data, target) ||
        (commits_text(data, *target) && commit_text(data, target) != CommitOutcome::Done))
        return false;
    begin_dos_call(data, *target);
    target->status &= std::uint8_t(~slot_status::open);
    // A close that fails has lost bytes the host still held: the write failed.
    const bool closed = data.platform.files.close(target->fcb) == 0;
    if (took_pending_error(data) || !closed) {
        show_with_letter(data, FileMessage::DirectoryError, directory_error_letter, *target);
        return false;
    }
    return true;
}

bool ensure_input_open(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    if ((input.status & (slot_status::at_eof | slot_status::last_block)) != 0)
        return true;
    return reopen_slot(data, input);
}

bool reopen_slot(DataArea& data, FileSlot& slot)
{
    if ((slot.status & (slot_status::open | slot_status::in_place)) != 0)
        return true;
    for (;;) {
        begin_dos_call(data, slot);
        // The input is only read, unless text was written into it in place
        // (its old tail is cut then); the other slots are written.
        const bool only_read = id_of(data.files, slot) == SlotId::Input && !slot.written_into;
        const OpenKind kind = only_read ? OpenKind::Read : OpenKind::Update;
        const std::uint8_t result = open_call(data.platform.files, slot.fcb, kind);
        const bool passed = took_pending_error(data);
        if (result == 0 && !passed) {
            set_record_size_1(slot.fcb);
            slot.status |= slot_status::open;
            // The new handle reads a UTF-8 file as UTF-8 again, in characters;
            // a file of ASCII alone is its own bytes and is not scanned again.
            if (slot.format.encoding == TextEncoding::Utf8 && slot.format.beyond_ascii)
                data.platform.files.set_text_format(slot.fcb, slot.format);
            return true;
        }
        if (result == 0)
            (void)data.platform.files.close(slot.fcb);
        if (!ask_reopen(data, slot))
            return false;
    }
}

} // namespace veltrane
