/*
 * Holds the fixed wording of the start-up screens as byte strings ready for output. Texts that
 * must fill a whole 80-column frame row are put together at compile time by chained calls on a
 * BuiltText, and static assertions check the visible width of each frame row; the screen labels
 * and messages are plain literals. Some literals are written over others at the same screen place,
 * so their trailing blanks matter as much as their words. Messages are looked up by enumerator,
 * which works only while the enumeration and the table keep the same order.
 */
#pragma once
// The texts of the start-up screens, exact to the byte: the common frame of
// the options screens with their titles, the Primary Options labels and the
// texts its validators write beside the fields, and the start-up messages.
#include <array>
#include <cstddef>
#include <string_view>

#include "screen/display.hpp"
#include "screen/screen_texts.hpp"
#include "screen/shared_messages.hpp"

namespace veltrane {

// A text put together at compile time from runs of bytes.
template <std::size_t N>
struct BuiltText {
    // N must cover every byte put in, including the 0x1B pairs that take no column and the closing
    // newline: the title row shows 80 columns but holds 85 bytes. An overrun in a compile-time
    // text does not compile; for a text built at run time N has to be chosen large enough.
    std::array<char, N> bytes{};
    std::size_t size = 0;

    constexpr BuiltText& put(std::string_view text)
    {
        for (char c : text)
            bytes[size++] = c;
        return *this;
    }
    constexpr BuiltText& repeat(char c, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes[size++] = c;
        return *this;
    }
    // Goes by size and does not stop at a zero byte, because the texts contain zero bytes after
    // 0x1B.
    constexpr MessageString view() const { return MessageString(bytes.data(), size); }
};

namespace options_text_detail {
using namespace std::string_view_literals;

constexpr std::string_view product_title = "Veltrane Full-Screen Text Editor";

constexpr BuiltText<84> double_rule(char left, char right)
{
    BuiltText<84> t;
    t.put(std::string_view(&left, 1)).repeat('\xCD', 78).put(std::string_view(&right, 1));
    t.put("\n");
    return t;
}

constexpr BuiltText<84> blank_row()
{
    BuiltText<84> t;
    t.put("\xBA").repeat(' ', 78).put("\xBA\n");
    return t;
}

constexpr BuiltText<100> title_row()
{
    BuiltText<100> t;
    t.put("\xBA").repeat(' ', 13).put("\x1b\x01" "\x11" "  ").put(product_title);
    // The 20 counts the columns around the title except the closing border: border 1, blanks 13,
    // marker and blanks 3, blanks and marker 3. With the 32-character title 79 - 20 - 32 leaves 27
    // blanks, which puts the border in column 80.
    t.put("  \x10" "\x1b\x00"sv).repeat(' ', 79 - 20 - int(product_title.size())).put("\xBA\n");
    return t;
}

// The two runs, the title and the 4 single characters must come to 80 columns: 30 + 29 + 17 + 4
// for the Primary Options title. A changed title needs new runs.
constexpr BuiltText<100> screen_title_row(std::string_view title, int left_run, int right_run)
{
    BuiltText<100> t;
    t.put("\xC8").repeat('\xCD', left_run).put("\xB5" "\x1b\x05").put(title);
    // The sv suffix keeps the zero byte. A plain literal converted to a string_view would end
    // there and lose the 0xC6 as well.
    t.put("\x1b\x00" "\xC6"sv).repeat('\xCD', right_run).put("\xBC\n");
    return t;
}
} // namespace options_text_detail

inline constexpr auto frame_top_text = options_text_detail::double_rule('\xC9', '\xBB');
inline constexpr auto frame_blank_text = options_text_detail::blank_row();
inline constexpr auto frame_title_text = options_text_detail::title_row();
inline constexpr auto frame_rule_text = options_text_detail::double_rule('\xCC', '\xB9');
inline constexpr auto primary_title_text =
    options_text_detail::screen_title_row(" Primary Options ", 30, 29);
inline constexpr auto profile_title_text =
    options_text_detail::screen_title_row(" Profile Options ", 29, 30);
inline constexpr auto tabs_mask_title_text =
    options_text_detail::screen_title_row(" Tabs & Mask Options ", 27, 28);

static_assert(shown_columns(frame_top_text.view()) == 80);
static_assert(shown_columns(frame_blank_text.view()) == 80);
static_assert(shown_columns(frame_title_text.view()) == 80);
static_assert(shown_columns(frame_rule_text.view()) == 80);
static_assert(shown_columns(primary_title_text.view()) == 80);
static_assert(shown_columns(profile_title_text.view()) == 80);
static_assert(shown_columns(tabs_mask_title_text.view()) == 80);

// The Primary Options labels, each at its row and column.
namespace primary_text {
using namespace std::string_view_literals;
constexpr MessageString input_label =
    "INPUT FILE \xCD\xCD\xCD\x10" "                 {Leave blank for NEW file}\n";
constexpr MessageString output_label = "OUTPUT FILE \xCD\xCD\x10" "               \n";
constexpr MessageString profile_label = "PROFILE FILE \xCD\x10" "               \n";
constexpr MessageString list_label = "LIST FILES \xCD\xCD\xCD\x10" "               \n";
constexpr MessageString mode_1 = "\xC9\x10" "  1 = 80 x 25 Monochrome\n";
constexpr MessageString display_label = "DISPLAY MODE \xCD\x10" "   \n";
// Starts at column 30, while modes 1 and 3 start at column 45: the 15 line characters bring the
// 0xCE to column 45, between the two corners.
constexpr MessageString mode_2 =
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCE\x10" "  2 = 80 x 25 B & W\n";
constexpr MessageString mode_3 = "\xC8\x10" "  3 = 80 x 25 Color\n";
constexpr MessageString disk_label = "DEFAULT DISK \xCD\x10" "   \n";
constexpr MessageString buffer_size_label = "Text Buffer Size is ";
constexpr MessageString buffer_size_unit = "Characters\n";

// Written over the layout by the validators.
constexpr MessageString new_file = "\x1b\x00" "  " "\x1b\x05" " NEW FILE " "\x1b\x00" "  \n"sv;
constexpr MessageString file_size = "  File Size =         Bytes \n";
constexpr std::size_t file_size_digits_at = 14;  // the 8 blanks for the size
// Padded to 30 columns like profile_read, so that either text fully covers the other when both are
// written at one place.
constexpr MessageString new_profile = "New profile will be created.  \n";
constexpr MessageString profile_read = "Options set from this profile.\n";
// The trailing blanks wipe the rest of the longer list_invalid, which is written at the same
// place. F7 stands in a literal of its own because the F would otherwise be read as part of the
// hex escape before it.
constexpr MessageString list_hint =
    "Press " "\x1b\x05" "F7" "\x1b\x00" " to list files               \n"sv;
constexpr MessageString list_invalid = "Current list specification is INVALID\n";
} // namespace primary_text

static_assert(primary_text::file_size.substr(primary_text::file_size_digits_at, 8) == "        ");
static_assert(shown_columns(primary_text::mode_2) == 36);

// The start-up messages, exact to the byte.
enum class StartupMessage : std::uint8_t {
    InvalidDrive,
    NotUnique,
    InvalidName,
    TmpNotAllowed,
    FileNotFound,
    OutputRequired,
    OverwriteAsk,
    DisplayInvalid,
    Conflicts,
    DirectoryFullProfile,
    DisketteFullProfile,
    ProfileUnreadable,
    ProfileDamaged,
    ProfileIsEditFile,
    NotAProfile,
    ProfileNotWritten,
    CheckpointFailed,
    RecycleFailed,
    InUseByAnother,
    // Not a message: it gives the table its size and must stay last.
    Count,
};

// Indexed by StartupMessage, so a new message goes at the same position in both. A surplus text
// does not compile, but a forgotten one shifts the later texts and leaves the last entry empty.
inline constexpr std::array<MessageString, std::size_t(StartupMessage::Count)> startup_messages{{
    shared_text::invalid_drive,
    shared_text::name_not_unique,
    shared_text::invalid_file_name,
    "File extension TMP is NOT ALLOWED.\n",
    shared_text::file_not_found,
    "Output File REQUIRED with NEW Input File.\n",
    "Output file already exists. Want to OVER WRITE?  {Y or N} \x10 \n",
    "Requested display mode INVALID.\n",
    "CAUTION: Conflicting Options have been CHANGED.\n",
    "Directory full, profile not written. Press any key to continue.\n",
    "Diskette full, profile not written. Press any key to continue.\n",
    "Profile could NOT be read. Name another or erase the field.\n",
    "Profile values out of range were reset to default.\n",
    shared_text::invalid_file_name,
    "File is NOT a profile. Name another or erase the field.\n",
    "Profile could NOT be written. Press any key to continue.\n",
    "Checkpoint FAILED, recycle NOT available. Press any key to continue.\n",
    "Recycle FAILED-- Returning to DOS.\n",
    "File is being edited by another running editor. Name another output.\n",
}};

constexpr MessageString startup_message(StartupMessage message)
{
    return startup_messages[std::size_t(message)];
}

} // namespace veltrane
