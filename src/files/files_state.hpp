#pragma once
// The file layer's records: the file slots with their control blocks, status
// bits and block buffers, the fixed set of slots, the slot of the DOS call in
// progress and the note of a disk error the user passed.
#include <array>
#include <cstddef>
#include <cstdint>

#include "options/profile_options.hpp"
#include "platform/files.hpp"

namespace veltrane {

// Bits of FileSlot::status.
namespace slot_status {
constexpr std::uint8_t defined = 0x01;         // a name is given (checkpoint: the file exists)
constexpr std::uint8_t new_file = 0x02;        // INPUT: no such file; OUTPUT: none when named
constexpr std::uint8_t replaces_input = 0x04;  // OUTPUT: written as name.TMP, renamed at END
constexpr std::uint8_t in_place = 0x08;        // open for reading and writing (EDIT IN PLACE)
constexpr std::uint8_t last_block = 0x10;      // the short last block has been read
constexpr std::uint8_t at_eof = 0x20;          // end of file reached on reading
constexpr std::uint8_t buffer_valid = 0x40;    // the read buffer holds bytes not yet taken
constexpr std::uint8_t open = 0x80;            // open through DOS
} // namespace slot_status

constexpr std::uint16_t block_size = 512;

// The extension of an output that replaces its input until END renames it.
constexpr std::array<char, 3> temporary_output_extension{'T', 'M', 'P'};

// One file of the editor: its control block, status, and the two block
// buffers with their positions. A size of 0 means the slot has no such buffer.
struct FileSlot {
    FileControlBlock fcb{};                           // the 37-byte DOS block
    std::uint8_t status = 0;                          // slot_status bits
    std::array<std::uint8_t, block_size> read_area{};  // the read buffer
    std::uint16_t read_size = 0;                      // 512 for a slot with a read buffer
    std::uint16_t read_cursor = 0;                    // next unread byte, index in read_area
    std::uint16_t read_count = 0;                     // bytes left after the read cursor
    std::uint32_t read_position = 0;                  // file offset of the next block to read
    std::array<std::uint8_t, block_size> write_area{};  // the write buffer
    std::uint16_t write_size = 0;                     // 512 for a slot with a write buffer
    std::uint16_t write_cursor = 0;                   // next free byte, index in write_area
    std::uint16_t write_free = 0;                     // free bytes left in the write buffer
    std::uint32_t write_position = 0;                 // file offset of the write buffer's bytes
    std::uint32_t committed = 0;                      // the host has this much of the file on its disk
    // What waited in the write buffer at the last commit (in place, a block
    // the guard holds back): not on a disk yet, and no longer in the text,
    // so it is the first to go again after a commit that fails.
    std::array<std::uint8_t, block_size> waiting_at_commit{};
    std::uint16_t waiting_at_commit_size = 0;
    // Bytes went into the file since it was opened: in place the input is
    // no longer as it was, even when a failed commit took them back.
    bool written_into = false;
    TextFormat format{};                              // what the text's bytes are on the host
};

// The fixed slots, one of each, in this order in FileState::slots.
enum class SlotId : std::uint8_t { Input, Output, Merge, Extract, Checkpoint, Profile, List };
constexpr std::size_t slot_count = 7;

// How the last write of a text went, for the command that asked for it.
struct WriteOutcome {
    bool quit_chosen = false;  // "Terminate session via QUIT" in the disk-full dialog
    // The text since the last commit of the file it went to must be written
    // again from that commit on: the file was cut back there, or the
    // disk-full dialog moved the text to another file.
    bool write_again = false;
    bool taken_back = false;  // a file went back to its last commit
};

struct FileState {
    std::array<FileSlot, slot_count> slots{};
    SlotId current_slot = SlotId::Input;  // CurrentSlot: the slot of the DOS call in progress
    // PendingDiskError: 0 none, else the information byte x 256 + the DOS code
    // of a disk error the user answered with P. Cleared before every DOS call.
    std::uint16_t pending_disk_error = 0;
    // A read of the input failed with a disk error answered P: the input has
    // not been read to its end, so END must not complete until a load gets on.
    bool input_read_failed = false;
    // INPUT and OUTPUT stay open from one segment command to the next, and
    // END and QUIT close them. During END's pass through the segments a
    // part block also waits in the output's buffer for the next segment
    // instead of going out at once, and the output closes when the text
    // is out.
    bool hold_open = false;
    // END's pass of the unread input through the buffer: the text is the
    // input's, which stays as it was until the end, so it is committed only
    // at the end; what a failed commit took back is read again from
    // pass_input_at, the input's offset at the output's last commit.
    bool passing_input = false;
    std::uint32_t pass_input_at = 0;
    // Counts the disk-full dialog's moves of the text to another file.
    std::uint8_t output_moves = 0;
    WriteOutcome write_outcome{};
    // The file the recovery image of this editing is stored for (the input,
    // or the output of a new input); drive 0 while none is stored.
    FileControlBlock recovery_key{};
    // The user agreed that saving changes the bytes the loader could not
    // keep; asked once a file.
    bool byte_changes_agreed = false;
    // The file that holds the start of an output a full disk moved to
    // another drive or diskette, as format_slot_name gives it; first byte 0:
    // the output is one file.
    std::array<std::uint8_t, 15> split_start{};
    // A full disk moved the output on before its file held any of the text:
    // the whole text is in the output's file now.
    bool output_moved = false;
    // What the last END left undone (its text up to the line end), told the
    // user until a key and written to standard error at the exit, which then
    // has status 1; length 0 when END completed.
    std::array<char, 80> end_note{};
    std::uint8_t end_note_length = 0;
};

constexpr FileSlot& slot_of(FileState& files, SlotId id)
{
    return files.slots[std::size_t(id)];
}

constexpr const FileSlot& slot_of(const FileState& files, SlotId id)
{
    return files.slots[std::size_t(id)];
}

constexpr SlotId id_of(const FileState& files, const FileSlot& slot)
{
    return SlotId(&slot - files.slots.data());
}

// The text is UTF-8 on the host: what goes to its files is written as
// UTF-8. The input slot holds the text's format, a new input's too (a new
// text is UTF-8 unless DOS text is asked for).
constexpr bool text_is_utf8(const FileState& files)
{
    return slot_of(files, SlotId::Input).format.encoding == TextEncoding::Utf8;
}

// A UTF-8 file of ASCII alone edited in place: a character beyond ASCII,
// one byte in the buffer, would be two or three on the disk, over bytes
// not read yet, so none may go into the text.
constexpr bool ascii_in_place(const FileState& files)
{
    const FileSlot& input = slot_of(files, SlotId::Input);
    return (input.status & slot_status::in_place) != 0 && text_is_utf8(files);
}

// The buffer holds the whole file: the input (if any) is read to its end and,
// unless READ ONLY, nothing has gone to the output yet. Otherwise a search sees
// only the current segment.
constexpr bool buffer_holds_whole_file(const FileState& files, const ProfileOptions& options)
{
    const FileSlot& input = files.slots[std::size_t(SlotId::Input)];
    if ((input.status & (slot_status::new_file | slot_status::at_eof)) == 0)
        return false;
    if (is_read_only(options))
        return true;
    const FileSlot& output = files.slots[std::size_t(SlotId::Output)];
    return output.write_position == 0 && output.write_cursor == 0;
}

} // namespace veltrane
