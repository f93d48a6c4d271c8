#pragma once
// The messages of the command line and of the parsers its handlers share, exact to the byte,
// as message strings ended by 0x0A.
#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/display.hpp"
#include "screen/shared_messages.hpp"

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
    ScrollOutOfRange,   // UP, DOWN, LEFT, RIGHT: a count with a minus sign, or "*"
};

constexpr std::array<MessageString, 9> command_message_texts{{
    "Command is NOT recognized.\n",
    "TOO FEW parameters in this command.\n",
    "TOO MANY parameters in this command.\n",
    shared_text::invalid_count,
    "POSITIVE value is required.\n",
    shared_text::invalid_drive,
    shared_text::name_not_unique,
    shared_text::invalid_file_name,
    "Requested scroll is OUT OF RANGE.\n",
}};
static_assert(command_message_texts.size() == std::size_t(CommandMessage::ScrollOutOfRange) + 1);

constexpr MessageString message_text(CommandMessage message)
{
    return command_message_texts[std::size_t(message)];
}

} // namespace veltrane
