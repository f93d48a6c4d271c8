#pragma once
// The file control layer: the fixed slots, their names as shown, and open,
// read, write, close and reopen through the DOS services, with the
// disk-full and reopen dialogs that those operations raise themselves.
#include <array>
#include <cstdint>
#include <span>

#include "files/files_state.hpp"
#include "screen/display.hpp"

namespace veltrane {

struct DataArea;

// The 32-bit little-endian numbers of control blocks and of our own records.
constexpr std::uint32_t load_le32(const std::array<std::uint8_t, 4>& bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

constexpr void store_le32(std::array<std::uint8_t, 4>& bytes, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(value >> (8 * i));
}

// Byte-sized records: every block read and write counts bytes.
void set_record_size_1(FileControlBlock& fcb);

// Every slot as a run starts: buffers sized, record size 1, the checkpoint's name.
void init_file_slots(FileState& files);

// The slot's name as a 14-character field and a 0 byte: "D:" when the drive
// is not 0, the name's non-blank characters, "." and the extension when it
// has one, blanks to 14.
void format_slot_name(const FileSlot& slot, std::span<std::uint8_t, 15> destination);

// The largest position the 32-bit records reach: a file ends below it.
constexpr std::uint32_t largest_position = 0xFFFFFFFFu;

// The slot's drive, 1 = A:; the default drive for a block that names none.
std::uint8_t drive_number(DataArea& data, const FileSlot& slot);

// Before every DOS call on a slot: the slot becomes CurrentSlot and a stale
// pending disk error is dropped, so that only this call's answer counts.
void begin_dos_call(DataArea& data, const FileSlot& slot);
// After the call: true when the user answered P to a disk error during it;
// the note is cleared.
[[nodiscard]] bool took_pending_error(DataArea& data);

// Sets the file's size to `position` (a write of no bytes there). A disk
// error it meets is left for took_pending_error.
void cut_file_at(DataArea& data, FileSlot& slot, std::uint32_t position);

// False, with the message, for a file whose size (as DOS reports it in the
// block, 0xFFFFFFFF from 4 GB on) the 32-bit positions cannot cover. The
// open of a file and the INPUT FILE field check it.
[[nodiscard]] bool check_file_size(DataArea& data, const FileControlBlock& fcb);
// The size in bytes the block holds, as DOS reported it.
std::uint32_t block_file_size(const FileControlBlock& fcb);

// The first open or the create of a file: the slot takes the file's format
// from the host (a created file's is the format of new files). open_slot
// opens for reading and writing, open_slot_to_read for reading alone (a
// file only read: a write through it is refused), open_slot_update for
// EDIT IN PLACE.
[[nodiscard]] bool open_slot(DataArea& data, FileSlot& slot);
[[nodiscard]] bool open_slot_to_read(DataArea& data, FileSlot& slot);
[[nodiscard]] bool open_slot_update(DataArea& data, FileSlot& slot);
[[nodiscard]] bool create_slot(DataArea& data, FileSlot& slot);
// create_slot for a file that must be new and private to the user.
[[nodiscard]] bool create_slot_private(DataArea& data, FileSlot& slot);

// Refills the read buffer. False at the end of the file (AtEof set) or when
// a disk error was passed (AtEof stays clear; for INPUT the failure is noted).
[[nodiscard]] bool read_block(DataArea& data, FileSlot& slot);
// Writes the filled part of the write buffer. In place it writes only a
// block that ends at or before the read position; otherwise it sets the PUT
// overlap bit and keeps the bytes. False when the write failed; the bytes
// not written stay in the buffer.
[[nodiscard]] bool write_block(DataArea& data, FileSlot& slot);
// write_block for the writers of text: when a full disk moved an in-place
// text to a new output file, slot becomes the OUTPUT slot that goes on.
[[nodiscard]] bool write_text_block(DataArea& data, FileSlot*& slot);
// After a write that a commit did not confirm: the slot goes back to its
// last commit with nothing waiting; a file of its own (not the input in
// place) is cut there, so that it holds only what counts as written.
void back_to_commit(DataArea& data, FileSlot& slot);
// Asks the host to put what the text's slot has written on its disk. Done:
// the slot's commit point moves to its write position. Otherwise the slot
// goes back to its last commit; a full disk runs the disk-full dialog
// first. WriteAgain (write_again set): the text since that commit must be
// written again, to slot (which the dialog may have moved to another
// file). Failed: a write fault passed (with the close's message), QUIT
// chosen or a hangup.
enum class CommitOutcome : std::uint8_t { Done, WriteAgain, Failed };
[[nodiscard]] CommitOutcome commit_text(DataArea& data, FileSlot*& slot);
// A pass of the unread input (END's, BOTTOM *'s) wrote the input's text
// to the output with no commit, and the output went back to its last
// commit: the text is emptied and the input is read again from where the
// text came from then (pass_input_at). Nothing otherwise.
void read_pass_again(DataArea& data);
// The write buffer's bytes in use.
std::span<const std::uint8_t> pending_bytes(const FileSlot& slot);
// The write buffer's bytes go to another slot's write buffer (the text goes
// on in another file); from's buffer is left empty.
void move_pending_bytes(FileSlot& from, FileSlot& to);

// Writes what waits, the end mark when the slot's format has one, and closes.
[[nodiscard]] bool close_final(DataArea& data, FileSlot& slot);
void close_slot(DataArea& data, FileSlot& slot);
void release_input(DataArea& data);
// The waiting bytes of an open file (not in place) go out; flush_slot
// leaves it open, flush_and_close then closes it.
[[nodiscard]] bool flush_slot(DataArea& data, FileSlot& slot);
[[nodiscard]] bool flush_and_close(DataArea& data, FileSlot& slot);
[[nodiscard]] bool ensure_input_open(DataArea& data);
[[nodiscard]] bool reopen_slot(DataArea& data, FileSlot& slot);

// Called by write_block only. True when a new file is ready to take the
// bytes; slot then names the slot that goes on writing (OUTPUT in place).
[[nodiscard]] bool disk_full_dialog(DataArea& data, FileSlot*& slot);
// SetCursor (row, column), ClearRow, and the text from there when given.
void dialog_row(DataArea& data, int row, int column, MessageString text);
// Shows the reopen dialog until R or P; true for R.
[[nodiscard]] bool ask_reopen(DataArea& data, const FileSlot& slot);
// Rows 1 to 24 and row 25 as they were before a dialog.
void redraw_after_dialog(DataArea& data);

} // namespace veltrane
