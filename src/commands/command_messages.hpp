#pragma once
// The messages of the command line and of the parsers its handlers share, exact to the byte.
// The texts are stored without the ending 0x0A of a message string.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veltrane {

enum class CommandMessage : std::uint8_t {
    NotRecognized,      // an unknown command word, or a command not built yet
    TooFewParameters,   // handlers that count their words
    TooManyParameters,  // handlers that count their words
    InvalidCount,       // parse_count failed
    PositiveRequired,   // a count with a minus sign where only positive counts make sense
    InvalidDrive,       // parse_file_spec: a drive other than A: to D:
    NameNotUnique,      // parse_file_spec: wild cards
    InvalidFileName,    // parse_file_spec: no name, or not a plain 8.3 name
};

constexpr std::array<std::string_view, 8> command_message_texts{{
    "Command is NOT recognized.",
    "TOO FEW parameters in this command.",
    "TOO MANY parameters in this command.",
    "INVALID count value.",
    "POSITIVE value is required.",
    "INVALID disk drive specified.",
    "File name must be UNIQUE.",
    "INVALID file name specified.",
}};
static_assert(command_message_texts.size() == std::size_t(CommandMessage::InvalidFileName) + 1);

constexpr std::string_view message_text(CommandMessage message)
{
    return command_message_texts[std::size_t(message)];
}

} // namespace veltrane
