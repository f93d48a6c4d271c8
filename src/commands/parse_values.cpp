// Counts, plain numbers and file names from typed words. Reads only the given bytes; writes
// only the results and, for a file name, the drive, name and extension of the block.
#include "commands/parse_values.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "options/line_limits.hpp"
#include "platform/host_names.hpp"

namespace veltrane {

namespace {

// Place values from the last digit on.
constexpr std::array<std::uint16_t, 5> powers_of_ten{1, 10, 100, 1000, 10000};

constexpr std::uint8_t fold(std::uint8_t c)
{
    return c >= 'a' && c <= 'z' ? std::uint8_t(c - 'a' + 'A') : c;
}

// The bytes DOS allows in a name or an extension, after folding: letters, digits, a few
// marks and the upper half of the character set. Never a separator, a path separator, a
// blank or a control byte.
constexpr bool is_name_byte(std::uint8_t c)
{
    constexpr std::string_view marks = "!#$%&'()-@^_`{}~";
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
           marks.find(char(c)) != std::string_view::npos;
}

// CON, NUL, PRN and the like are devices, never files, whatever the extension.
bool names_a_device(const FileControlBlock& fcb)
{
    ShortName name{};
    std::ranges::copy(fcb.name, name.begin());
    std::ranges::copy(fcb.extension, name.begin() + 8);
    return is_device_name(name);
}

// The bytes up to 0x0A or NUL, without the blanks around them.
std::span<const std::uint8_t> name_text(std::span<const std::uint8_t> text)
{
    const auto end = std::ranges::find_if(text, [](std::uint8_t c) { return c == line_end_byte || c == 0; });
    text = text.first(std::size_t(end - text.begin()));
    while (!text.empty() && text.front() == ' ')
        text = text.subspan(1);
    while (!text.empty() && text.back() == ' ')
        text = text.first(text.size() - 1);
    return text;
}

// Fills one blank-padded field (name or extension) from part; "*" must close the part and
// fills the rest of the field with "?". False when the part does not fit or holds a byte
// that no file name may hold.
bool fill_name_field(std::span<const std::uint8_t> part, std::span<std::uint8_t> field, bool& wild)
{
    std::ranges::fill(field, ' ');
    std::size_t place = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const std::uint8_t c = fold(part[i]);
        if (c == '*') {
            if (i + 1 != part.size())
                return false;
            std::fill(field.begin() + std::ptrdiff_t(place), field.end(), std::uint8_t('?'));
            wild = true;
            return true;
        }
        if (place == field.size() || (c != '?' && !is_name_byte(c)))
            return false;
        wild = wild || c == '?';
        field[place++] = c;
    }
    return true;
}

} // namespace

std::optional<std::uint16_t> parse_number(std::span<const std::uint8_t> text)
{
    if (text.empty() || text.size() > powers_of_ten.size())
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value += std::uint32_t(c - '0') * powers_of_ten[text.size() - 1 - i];
    }
    // Five digits reach 99,999; what does not fit 16 bits is refused, never wrapped.
    if (value > 0xFFFF)
        return std::nullopt;
    return std::uint16_t(value);
}

std::optional<ParsedCount> parse_count(std::span<const std::uint8_t> text)
{
    ParsedCount count;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        count.minus = text.front() == '-';
        text = text.subspan(1);
    }
    if (text.empty())
        return std::nullopt;
    if (text.front() == '*') {
        count.asterisk = true;
        count.value = count_all;
        return count;
    }
    const std::optional<std::uint16_t> number = parse_number(text);
    if (!number)
        return std::nullopt;
    count.value = *number;
    return count;
}

FileSpecResult parse_file_spec(std::span<const std::uint8_t> text, FileControlBlock& fcb)
{
    text = name_text(text);
    std::uint8_t drive = 0;
    if (text.size() >= 2 && text[1] == ':') {
        const std::uint8_t letter = fold(text[0]);
        if (letter < 'A' || letter > 'D')
            return FileSpecResult::InvalidDrive;
        drive = std::uint8_t(letter - 'A' + 1);
        text = text.subspan(2);
    }
    const auto dot = std::ranges::find(text, std::uint8_t('.'));
    const auto name_part = text.first(std::size_t(dot - text.begin()));
    const auto extension_part =
        dot == text.end() ? text.last(0) : text.subspan(name_part.size() + 1);

    FileControlBlock parsed = fcb;
    bool wild = false;
    if (!fill_name_field(name_part, parsed.name, wild) ||
        !fill_name_field(extension_part, parsed.extension, wild))
        return FileSpecResult::InvalidName;
    parsed.drive = drive;
    if (wild) {
        fcb = parsed;
        return FileSpecResult::NotUnique;
    }
    if (parsed.name[0] == ' ' || names_a_device(parsed))
        return FileSpecResult::InvalidName;
    fcb = parsed;
    return FileSpecResult::Ok;
}

} // namespace veltrane
