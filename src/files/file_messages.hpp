#pragma once
// The file layer's message texts, exact to the byte, as message strings
// ended by 0x0A, and the one way to write a drive letter or a number into a
// copy of one before it is shown.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "options/line_limits.hpp"
#include "screen/display.hpp"
#include "screen/shared_messages.hpp"

namespace veltrane {

enum class FileMessage : std::uint8_t {
    FileNotFound,       // open of a missing file
    DirectoryFull,      // create refused; letter at directory_full_letter
    DisketteFull,       // disk full on a slot without the dialog; letter at diskette_full_letter
    DirectoryError,     // close of a written file failed; letter at directory_error_letter
    FileTooLarge,       // a file at or past the 32-bit limit of the file positions
    NameExists,         // disk-full dialog: the new name is taken; letter at name_exists_letter
    InputNew,           // GET on a new input file
    InputAtEof,         // GET with the whole input read
    CompleteRead,       // GET: the input has now been read to its end
    PartRead,           // GET: more input remains
    ReadStopped,        // a load stopped by a read error passed with P; GET reads on
    PutOverlap,         // PUT stopped by the in-place guard
    PutInPlaceAsk,      // PUT in place before the first block is written
    NotAllowedHere,     // PUT on the start marker
    ReadOnlyEnd,        // END with READ ONLY
    NotModifiedAsk,     // END of an unmodified text
    BackupRenameFailed, // END: input to name.BAK refused
    DeleteFailed,       // END: the old input could not be deleted
    FinalRenameFailed,  // END: name.TMP to the input's name refused
    RenameNotSynced,    // END: name.TMP has the input's name, unconfirmed by the disk
    QuitImpossible,     // QUIT in place after blocks were written
    QuitAsk,            // QUIT of a modified text
    InputUnread,        // END: the rest of the input could not be read
    InPlaceStuck,       // END in place: no block can be written behind the read position
    WriteFailed,        // PUT or END: a write failed; the text stays in the buffer
    PressAnyKey,        // row 24 under a message that END's end waits on
    FileNameRequired,   // EOPEN, MERGE without a name
    ExtractOpenAsk,     // EOPEN while an extract file is open
    ExtractExistsAsk,   // EOPEN of an existing file
    ExtractNotOpen,     // ECLOSE without an extract file
    ExtractCancelled,   // E, EE without an extract file
    BufferEmpty,        // E, EE on an empty text
    ExtractIsInUse,     // EOPEN of the input, the output or the checkpoint
    BelowMinimum,       // MERGE below the minimum free space
    MergeOver64K,       // MERGE of 65,536 bytes or more
    MergeOverMemory,    // MERGE of a file the buffer could never take
    MergeNoRoom,        // MERGE of a file larger than the free space
    ChangeBytesAsk,     // END, PUT, in place: the input has bytes the loader changed
    LoadedChanged,      // the whole input loaded, with bytes the loader changed
    SegmentChanged,     // the first segment loaded; the input has bytes the loader changes
    UnreadAfterMark,    // a CR LF input goes on after its end mark
    ShownAsBytes,       // the input is UTF-8 with characters beyond CP437
    PassingToEnd,       // BOTTOM *: the part of the input read so far; percent at passing_percent_at
    Utf8NotInPlace,     // EDIT IN PLACE of a UTF-8 input: refused before anything is written
    MergeKinds,         // MERGE of a UTF-8 file into other text, or of other text into UTF-8
    MergeBeyondAscii,   // MERGE of characters beyond ASCII into an ASCII file edited in place
};

constexpr std::array<MessageString, 46> file_message_texts{{
    shared_text::file_not_found,
    "Diskette Directory on Drive   is FULL!!\n",
    "Diskette on Drive  : is FULL!!\n",
    "Directory ERROR on Drive   File may be LOST!!\n",
    "File is TOO LARGE to be edited (4 GB or more).\n",
    "A file of this name EXISTS on drive  . Press any key.\n",
    "Input file is NEW. Cannot be read.\n",
    "Input file is at END OF FILE.\n",
    "Complete file has now been read.\n",
    "Part of file has been read. More data remains.\n",
    "Input file could NOT be read to its end. Use GET to try again.\n",
    "PUT terminated by in-place OVERLAP.\n",
    "QUIT will NO LONGER be possible if PUT command is executed. Proceed?  {Y or N} \x10 \n",
    shared_text::not_allowed_on_line,
    "File is READ-ONLY. Use QUIT command to terminate.\n",
    "File has NOT been modified. SAVE anyway?  {Y or N} \x10 \n",
    "Rename of input file to BAK FAILED. Output file saved as Filename.TMP. \n",
    "Unable to delete input file. Output file saves as Filename.TMP.\n",
    "Rename of final output file FAILED. Output file saved as Filename.TMP.\n",
    "Input file REPLACED, but the disk did NOT confirm the rename.\n",
    "File has been MODIFIED. QUIT no longer possible.\n",
    "File has been modified. QUIT anyway?  {Y or N} \x10 \n",
    "Rest of input file could NOT be read. END not completed.\n",
    "In-place text has NO ROOM behind unread input. END not completed.\n",
    "Output NOT completed. The text remains in the buffer.\n",
    "Press any key to continue.\n",
    "File name is required.\n",
    "Extract file already open. Want to close first?  {Y or N} \x10 \n",
    "Extract file already exists. Want to OVER WRITE?  {Y or N} \x10 \n",
    "Extract file is NOT open.\n",
    "EXTRACT file is NOT open. Request cancelled\n",
    shared_text::buffer_empty,
    "Extract file must not be a file in use. Request cancelled.\n",
    shared_text::below_minimum,
    "File size is > 64K bytes. Cannot MERGE.\n",
    "File size exceeds available memory. Cannot MERGE.\n",
    "Not enough free space for MERGE. Use PUT command first.\n",
    "Saving will CHANGE bytes the editor could not keep. SAVE anyway?  {Y or N} \x10 \n",
    "Complete file read, with CHANGES: bytes the editor cannot keep.\n",
    "First segment read. The file has bytes the editor cannot keep.\n",
    "File read up to its end mark 1Ah; the text after it is NOT read.\n",
    "UTF-8 text with characters beyond the PC set: shown byte by byte.\n",
    "Passing text through to END OF FILE:    % read.\n",
    "UTF-8 file: EDIT IN PLACE NOT possible. Edit it to a new output.\n",
    "MERGE file and text are NOT both UTF-8: file NOT merged.\n",
    "ASCII file edited in place: characters beyond ASCII NOT merged.\n",
}};
static_assert(file_message_texts.size() == std::size_t(FileMessage::MergeBeyondAscii) + 1);

constexpr MessageString message_text(FileMessage message)
{
    return file_message_texts[std::size_t(message)];
}

// Where the drive letter goes in the texts that carry one.
constexpr std::size_t directory_full_letter = 28;  // the second blank after "Drive"
constexpr std::size_t diskette_full_letter = 18;   // the blank before the colon
constexpr std::size_t directory_error_letter = 25;
constexpr std::size_t name_exists_letter = 36;
// Where the three digits of the percentage go.
constexpr std::size_t passing_percent_at = 37;
static_assert(message_text(FileMessage::DirectoryFull).substr(22, 8) == "Drive   ");
static_assert(message_text(FileMessage::DisketteFull).substr(12, 8) == "Drive  :");
static_assert(message_text(FileMessage::DirectoryError).substr(19, 8) == "Drive   ");
static_assert(message_text(FileMessage::NameExists).substr(30, 8) == "drive  .");
static_assert(message_text(FileMessage::PassingToEnd).substr(35, 6) == ":    %");

// A double rule across all 80 columns: the dialogs' separator, and row 24 of the
// options screens.
constexpr auto separator_image = [] {
    std::array<char, 83> image{};
    image[0] = 0x1B;
    image[1] = 0x01;
    image[2] = char(0xCC);
    for (std::size_t i = 3; i < 81; ++i)
        image[i] = char(0xCD);
    image[81] = char(0xB9);
    image[82] = line_end_byte;
    return image;
}();
constexpr MessageString separator_line(separator_image.data(), separator_image.size());

// A copy of a text to fill in before it is shown; the view covers the copy's text.
template <std::size_t N = 100>
struct MessageCopy {
    std::array<char, N> bytes{};
    std::size_t size = 0;

    explicit constexpr MessageCopy(MessageString text) : size(std::min(text.size(), N))
    {
        std::copy_n(text.begin(), size, bytes.begin());
    }
    constexpr MessageCopy& put(std::size_t at, char c)
    {
        if (at < size)
            bytes[at] = c;
        return *this;
    }
    constexpr MessageString view() const { return MessageString(bytes.data(), size); }
};

// The output split by a full disk, told at END: the two parts' names go
// between the pieces.
constexpr MessageString split_note_start = "Output SPLIT by a full disk: start in ";
constexpr MessageString split_note_rest = ", rest in ";
// The output moved on before the full drive's file held any of it.
constexpr MessageString moved_note = "Output MOVED by a full disk: the whole text is in ";

// A message put together from pieces and file names, up to a row's width.
struct BuiltMessage {
    std::array<char, 81> bytes{};
    std::size_t size = 0;

    BuiltMessage& put(MessageString text)
    {
        for (char c : text)
            if (size < bytes.size())
                bytes[size++] = c;
        return *this;
    }
    // A name as format_slot_name gives it, without its padding.
    BuiltMessage& put_name(std::span<const std::uint8_t, 15> name)
    {
        for (std::uint8_t c : name)
            if (c != ' ' && c != 0 && size < bytes.size())
                bytes[size++] = char(c);
        return *this;
    }
    MessageString view() const { return MessageString(bytes.data(), size); }
};

} // namespace veltrane
