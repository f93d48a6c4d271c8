#pragma once
// The screen's own texts, exact to the byte: the error prefix and the two
// row templates whose value fields the editor writes in place (the command
// row and the key-label line). Other subsystems keep their own messages.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/display.hpp"

namespace veltrane {

enum class ScreenText : std::uint8_t {
    ErrorPrefix,      // "ERROR:" emphasised, then one blank
    CommandTemplate,  // row 24 on the command line: labels, arrows and value fields
    KeyLabelLine,     // row 25: key set, ten key numbers and labels, indicators
    Count,
};

namespace screen_text_detail {
using namespace std::string_view_literals;

// Each escape ends its literal, so that a hex escape never takes in the next
// character; the "sv" literals keep the selector byte 0 inside the text.
constexpr MessageString error_prefix = "\x1b\x05" "ERROR:" "\x1b\x00" " \n"sv;

// Columns: 1-7 COMMAND, 8 arrow, 9-30 blanks, 31-33 MD, 34-37 mode letters,
// 38-41 VS, 42-43, 44-47 HS, 48-49, 50-53 BN, 54-60, 61-64 WI, 65-71,
// 72-75 SP, 76-80. Values in selector 1, labels in selector 0.
constexpr MessageString command_template =
    "COMMAND\x1a" "                      " "MD\x1a"
    "\x1b\x01" "    "
    "\x1b\x00" " VS\x1a" "\x1b\x01" "  "
    "\x1b\x00" " HS\x1a" "\x1b\x01" "  "
    "\x1b\x00" " BN\x1a" "\x1b\x01" "   :   "
    "\x1b\x00" " WI\x1a" "\x1b\x01" "   :   "
    "\x1b\x00" " SP\x1a" "\x1b\x01" "     "
    "\n"sv;

// Column 1 the key set; key k its number in column 2 + 7(k - 1) and its
// label in the six columns after it (selector 5 while enabled, else 0 and
// blanks); 72-75 "  KB", 76 the arrow, 77-80 the indicators C N S I.
constexpr MessageString key_label_line =
    "\x1b\x01" "0"
    "\x1b\x00" "1" "\x1b\x00" "      "
    "\x1b\x00" "2" "\x1b\x00" "      "
    "\x1b\x00" "3" "\x1b\x00" "      "
    "\x1b\x00" "4" "\x1b\x00" "      "
    "\x1b\x00" "5" "\x1b\x00" "      "
    "\x1b\x00" "6" "\x1b\x00" "      "
    "\x1b\x00" "7" "\x1b\x00" "      "
    "\x1b\x00" "8" "\x1b\x00" "      "
    "\x1b\x00" "9" "\x1b\x00" "      "
    "\x1b\x00" "0" "\x1b\x00" "      "
    "\x1b\x00" "  KB\x1a"
    "\x1b\x01" "    "
    "\n"sv;
} // namespace screen_text_detail

inline constexpr std::array<MessageString, std::size_t(ScreenText::Count)> screen_texts{{
    screen_text_detail::error_prefix,
    screen_text_detail::command_template,
    screen_text_detail::key_label_line,
}};

constexpr MessageString screen_text(ScreenText text)
{
    return screen_texts[std::size_t(text)];
}

// How many columns a MessageString fills: escapes take none, 0x0A ends it.
constexpr int shown_columns(MessageString text)
{
    int columns = 0;
    for (std::size_t i = 0; i < text.size() && text[i] != '\n'; ++i) {
        if (text[i] == '\x1b')
            ++i;
        else
            ++columns;
    }
    return columns;
}

// The index of the byte shown in a column (1-based) when the text is drawn
// from column 1; the text's size when no byte shows there.
constexpr std::size_t byte_of_column(MessageString text, int column)
{
    int shown = 0;
    for (std::size_t i = 0; i < text.size() && text[i] != '\n'; ++i) {
        if (text[i] == '\x1b') {
            ++i;
            continue;
        }
        if (++shown == column)
            return i;
    }
    return text.size();
}

static_assert(screen_text(ScreenText::ErrorPrefix).size() == 12);
static_assert(shown_columns(screen_text(ScreenText::ErrorPrefix)) == 7);
static_assert(shown_columns(screen_text(ScreenText::CommandTemplate)) == 80);
static_assert(shown_columns(screen_text(ScreenText::KeyLabelLine)) == 80);

} // namespace veltrane
