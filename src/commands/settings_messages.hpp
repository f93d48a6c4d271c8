#pragma once
// The messages of the settings commands (BOUNDS, MARGIN, TABS, MASK, COLUMN, LINENO, SET),
// exact to the byte, as message strings ended by 0x0A. The word counts share the command
// line's own texts (CommandMessage).
#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/display.hpp"
#include "screen/shared_messages.hpp"

namespace veltrane {

enum class SettingsMessage : std::uint8_t {
    OffExpected,         // BOUNDS with one word that is not OFF
    InvalidLeftBound,    // BOUNDS: left above 139, or not a number
    InvalidRightBound,   // BOUNDS: right above 140, or not a number
    BoundsOverlap,       // BOUNDS: left not below right
    InvalidLeftMargin,   // MARGIN: left above 132, or not a number
    InvalidRightMargin,  // MARGIN: right above 137, or not a number
    MarginsOverlap,      // MARGIN: fewer than 6 columns between left and right
    NotAllowed,          // COLUMN, LINENO on a row without a text line
    CurrentLine,         // LINENO: the number goes into the first five characters' place
    BelowMinimum,        // COLUMN: the window could not be written back
    OptionUnknown,       // SET: the option word matches no option
    ValueInvalid,        // SET: the option's handler refused the value
    DiskSelected,        // SET DISK: the letter goes in place of the "?"
    DiskChosen,          // SET DISK X: the letter goes in place of the "?"
};

constexpr std::array<MessageString, 14> settings_message_texts{{
    "Keyword \"OFF\" expected.\n",
    shared_text::invalid_left_boundary,
    shared_text::invalid_right_boundary,
    shared_text::boundaries_overlap,
    shared_text::invalid_left_margin,
    shared_text::invalid_right_margin,
    shared_text::margins_overlap,
    shared_text::not_allowed_on_line,
    "Current line is: XXXXX\n",
    shared_text::below_minimum,
    "SET command option is NOT recognized.\n",
    "Value of SET option is INVALID.\n",
    "Disk ?: is currently selected.\n",
    "Disk ?: is now the default disk.\n",
}};
static_assert(settings_message_texts.size() == std::size_t(SettingsMessage::DiskChosen) + 1);

constexpr MessageString message_text(SettingsMessage message)
{
    return settings_message_texts[std::size_t(message)];
}

} // namespace veltrane
