#pragma once
// Printing one line at a time through the BIOS printer service: the set-up
// line first when it has not gone out, tabs as blanks, CR LF at the end,
// and the retry-or-cancel prompts when the printer reports a fault. The
// print keys and the P and PP line commands print through these routines.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/display.hpp"
#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

enum class PrintResult : std::uint8_t { Printed, Cancelled };

enum class PrintMessage : std::uint8_t {
    OutOfPaper,  // status bit 0x20
    TimeOut,     // status bit 0x01
    Offline,     // status bit 0x08: not selected or an I/O error; the bytes would be lost
};

constexpr std::array<MessageString, 3> print_message_texts{{
    "Printer is OUT of paper. Reply: R to retry or C to cancel. \x10 \n",
    "Printer TIME-OUT. Reply: R to retry or C to cancel. \x10 \n",
    "Printer is NOT ready. Reply: R to retry or C to cancel. \x10 \n",
}};
static_assert(print_message_texts.size() == std::size_t(PrintMessage::Offline) + 1);

constexpr MessageString message_text(PrintMessage message)
{
    return print_message_texts[std::size_t(message)];
}

// The SPACE and EJECT texts.
inline constexpr std::array<std::uint8_t, 1> space_text{0x0A};
inline constexpr std::array<std::uint8_t, 2> eject_text{0x0C, 0x0A};

// Prints the bytes up to the first 0x0A (or the end of the span) and ends
// the line with CR LF; a tab and a tab filler (0xFF) go out as blanks. The
// PrinterSetup line goes first when it has not been sent since the start or
// the last SET WIDTH, LPI or UNIT. When the text is UTF-8 on the host (the
// input's format) its characters beyond ASCII go out as UTF-8, each byte
// retried on its own; the set-up line's bytes always go as they are.
// Cancelled when the user answers C.
PrintResult print_line(DataArea& data, std::span<const std::uint8_t> text);

// Prints count buffer lines from the line that starts at first_offset, each
// with its tabs laid out by the tab stops, and stops at the first cancel or
// at the end of the text. Reads the buffer as it stands: a caller that holds
// changed rows commits them first. For the P and PP line commands.
PrintResult print_lines(DataArea& data, std::uint16_t first_offset, std::uint16_t count);

// The PRINTS key: every window row that holds a text line, rows 1 to 24.
PrintResult print_window(DataArea& data);

// The PRINTS, SPACE and EJECT keys.
KeyResult key_prints(DataArea& data);
KeyResult key_space(DataArea& data);
KeyResult key_eject(DataArea& data);

} // namespace veltrane
