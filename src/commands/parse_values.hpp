#pragma once
// The argument parsers the command handlers share: counts, plain numbers and file names.
// They read the bytes they are given and fill only their results; none shows a message: a
// failure names the message its caller shows.
#include <cstdint>
#include <optional>
#include <span>

#include "commands/command_messages.hpp"
#include "platform/files.hpp"

namespace veltrane {

constexpr std::uint16_t count_all = 65535;  // the value of "*"

struct ParsedCount {
    std::uint16_t value = 0;  // count_all for "*"
    bool minus = false;       // a leading "-" was given; the value is the number without it
    bool asterisk = false;    // "*" was given
};

// A count: an optional "+" or "-", then "*" (anything after it is ignored) or a number as
// parse_number takes it. On failure the caller shows CommandMessage::InvalidCount.
[[nodiscard]] std::optional<ParsedCount> parse_count(std::span<const std::uint8_t> text);

// 1 to 5 digits and nothing else, at most 65,535; each caller shows its own message on failure.
[[nodiscard]] std::optional<std::uint16_t> parse_number(std::span<const std::uint8_t> text);

enum class FileSpecResult : std::uint8_t {
    Ok,            // drive, name and extension are in the block
    InvalidDrive,  // a drive other than A: to D:; the block is unchanged
    NotUnique,     // wild cards; the block holds the name with "?" in the wild places
    InvalidName,   // no name, or not a plain 8.3 name; the block is unchanged
};

// A file name: [drive:]name[.ext], the name 1 to 8 and the extension 0 to 3 characters of the
// DOS file-name set, letters folded to upper case, "?" and a closing "*" as wild cards.
// Blanks around it are skipped; 0x0A or NUL ends the text. Anything else (a path separator,
// a control byte, a blank inside, a name too long, a device such as CON or PRN.TXT) is an
// invalid name, so that no typed name reaches beyond the file it names on its drive. Fills the block's drive (0 default, 1 = A:),
// name and extension.
[[nodiscard]] FileSpecResult parse_file_spec(std::span<const std::uint8_t> text,
                                             FileControlBlock& fcb);

// The message a caller shows for a failed file name.
constexpr CommandMessage file_spec_message(FileSpecResult result)
{
    switch (result) {
    case FileSpecResult::InvalidDrive:
        return CommandMessage::InvalidDrive;
    case FileSpecResult::NotUnique:
        return CommandMessage::NameNotUnique;
    default:
        return CommandMessage::InvalidFileName;
    }
}

} // namespace veltrane
