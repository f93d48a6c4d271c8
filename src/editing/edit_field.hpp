#pragma once
// The one character-entry routine for every editable line: typing in insert
// and overtype mode, tab stops with their 0xFF fill, deleting and putting
// back characters, moves inside the visible part of the line and text
// macros. It returns whenever a key asks for something outside the line.
#include <cstdint>
#include <span>
#include <string_view>

#include "buffer/records.hpp"
#include "options/line_limits.hpp"

namespace veltrane {

struct DataArea;
struct EditingState;
struct FileState;

enum class FieldStart : std::uint8_t {
    KeepText,  // edit the record's text as it is
    Empty,     // clear the text area, flags 0xC0, start at position 1
};

// Exit codes besides the KeyCodes passed back unchanged.
namespace field_exit {
constexpr std::uint8_t enter = 0x00;       // Enter, or the line overflowed
constexpr std::uint8_t left_edge = 0x01;   // the cursor tried to leave to the left
constexpr std::uint8_t right_edge = 0x02;  // the cursor tried to leave to the right
constexpr std::uint8_t erase = 0x17;       // Ctrl+End: flags 0x80 and 0x20 set
} // namespace field_exit

struct FieldExit {
    std::uint8_t code = 0;       // field_exit code or an unhandled KeyCode
    std::uint8_t overflow = 0;   // the character pushed out of position n, 0 if none
    std::uint8_t position = 1;   // text position to go on from (see edit_field)
};

// Edits record on screen row (1..25) from text position (1..n). The
// position handed back is the first visible one for code 0; for Up and Down
// with nothing typed and the cursor never moved, the given position; else
// the cursor's. When edit_field returns, position n holds no character.
// No typed character is dropped silently: a key that cannot be taken is
// refused with "Line is FULL. Insert character(s) NOT accepted." (or the
// below-minimum message when the window's growth would not fit the buffer)
// and the line stays as it was.
FieldExit edit_field(DataArea& data, LineRecord& record, int row, std::uint8_t position,
                     FieldStart start);

// Blank-like bytes: space, 0x00, tab, fill and 0x0A.
constexpr bool blank_like(std::uint8_t byte)
{
    return byte == ' ' || byte == 0x00 || byte == 0x09 || byte == tab_filler || byte == line_end_byte;
}

constexpr bool word_character(std::uint8_t byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z');
}

// Why the text takes no character beyond ASCII, typed or changed in: a
// UTF-8 file shown byte by byte, or a file of ASCII edited in place. Empty
// when it takes them.
std::string_view beyond_ascii_refusal(const FileState& files);

// Drops trailing blanks and tabs, turns never-typed bytes before the last
// character into spaces and sets the length (fillers not counted, 0x0A
// counted). An erased record only gets length 1.
void tidy_line(LineRecord& record);

// The buffer bytes by which the window's changed rows would grow the text
// if they were written back now (negative when they shrink it).
int window_growth(BufferState& buffer);

// The UndeleteStack; 0xFF, 0x00 and 0x0A are never pushed.
void push_undelete(EditingState& editing, std::uint8_t byte);

} // namespace veltrane
