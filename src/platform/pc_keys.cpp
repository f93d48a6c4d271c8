// Scan codes of the PC keyboard and the names of its keys.
#include "platform/pc_keys.hpp"

#include <array>
#include <cctype>

namespace veltrane {

namespace {

// Turns characters and key names into BIOS pairs of character byte and scan code. A character is
// tried as a letter, then by its place in the digit row, then in a switch for the other keys. A
// name is looked up whole in a table first, then read as a function key, then split into a prefix
// and the key after it. Both lookups get letter scan codes from this table, indexed from 'a'. The
// tables are constant, so calls keep no state and may come in any order.
constexpr std::array<std::uint8_t, 26> letter_scans = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

struct NamedKey {
    std::string_view name;
    BiosKey key;
};

// Keys with character 0 are told apart by scan code alone, while Tab and S-Tab share 0x0F and
// differ in the character. Prefixed names such as "C-Left" need rows here, since the prefix code
// handles only function keys, letters and digits.
constexpr std::array<NamedKey, 22> named_keys{{
    {"Enter", {0x0D, 0x1C}}, {"Esc", {0x1B, 0x01}},   {"Tab", {0x09, 0x0F}},
    {"S-Tab", {0x00, 0x0F}}, {"BS", {0x08, 0x0E}},    {"Space", {0x20, 0x39}},
    {"Up", {0x00, 0x48}},    {"Down", {0x00, 0x50}},  {"Left", {0x00, 0x4B}},
    {"Right", {0x00, 0x4D}}, {"Home", {0x00, 0x47}},  {"End", {0x00, 0x4F}},
    {"PgUp", {0x00, 0x49}},  {"PgDn", {0x00, 0x51}},  {"Ins", {0x00, 0x52}},
    {"Del", {0x00, 0x53}},   {"C-Left", {0x00, 0x73}}, {"C-Right", {0x00, 0x74}},
    {"C-End", {0x00, 0x75}}, {"C-PgDn", {0x00, 0x76}}, {"C-Home", {0x00, 0x77}},
    {"C-PgUp", {0x00, 0x84}},
}};

// F1..F10 plain, shifted, with Ctrl, with Alt.
constexpr std::array<std::uint8_t, 4> function_key_base = {0x3B, 0x54, 0x5E, 0x68};

std::optional<int> function_key_number(std::string_view name)
{
    if (name.size() < 2 || name[0] != 'F')
        return std::nullopt;
    int number = 0;
    for (char c : name.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // Refuses "F0" and a leading zero as in "F01", so each function key has one spelling.
    if (name[1] == '0' || number < 1 || number > 10)
        return std::nullopt;
    return number;
}

} // namespace

std::uint8_t letter_scan_code(std::uint8_t letter)
{
    const int lower = std::tolower(letter);
    // Bytes above 0x7F are refused whatever the locale's tolower makes of them.
    if (lower < 'a' || lower > 'z' || letter > 0x7F)
        return 0;
    return letter_scans[std::size_t(lower - 'a')];
}

BiosKey bios_key_for_character(std::uint8_t c)
{
    if (std::uint8_t scan = letter_scan_code(c))
        return {c, scan};
    // The position gives the scan code: '1' at 0 is 0x02, '0' at 9 is 0x0B, '=' at 11 is 0x0D. The
    // shifted row has the same order, so '!' also gets 0x02.
    static constexpr std::string_view digits_row = "1234567890-=";
    static constexpr std::string_view shifted_row = "!@#$%^&*()_+";
    if (auto at = digits_row.find(char(c)); at != std::string_view::npos && c != 0)
        return {c, std::uint8_t(0x02 + at)};
    if (auto at = shifted_row.find(char(c)); at != std::string_view::npos && c != 0)
        return {c, std::uint8_t(0x02 + at)};
    switch (c) {
    case ' ': return {c, 0x39};
    case '[': case '{': return {c, 0x1A};
    case ']': case '}': return {c, 0x1B};
    case ';': case ':': return {c, 0x27};
    case '\'': case '"': return {c, 0x28};
    case '`': case '~': return {c, 0x29};
    case '\\': case '|': return {c, 0x2B};
    case ',': case '<': return {c, 0x33};
    case '.': case '>': return {c, 0x34};
    case '/': case '?': return {c, 0x35};
    case 0x0D: return {c, 0x1C};
    case 0x1B: return {c, 0x01};
    case 0x09: return {c, 0x0F};
    case 0x08: return {c, 0x0E};
    default: return {c, 0x00};
    }
}

std::optional<BiosKey> bios_key_named(std::string_view name)
{
    // The match is exact, including case.
    for (const NamedKey& row : named_keys)
        if (row.name == name)
            return row.key;
    if (auto number = function_key_number(name))
        return BiosKey{0, std::uint8_t(function_key_base[0] + *number - 1)};
    if (name.size() >= 3 && name[1] == '-') {
        const std::string_view rest = name.substr(2);
        if (auto number = function_key_number(rest)) {
            // The prefix picks the base: "S-F3" gives 0x54 + 3 - 1 = 0x56. Another letter before a
            // function key names nothing.
            const std::size_t set = name[0] == 'S' ? 1 : name[0] == 'C' ? 2 : name[0] == 'A' ? 3 : 0;
            if (set != 0)
                return BiosKey{0, std::uint8_t(function_key_base[set] + *number - 1)};
            return std::nullopt;
        }
        if (rest.size() != 1)
            return std::nullopt;
        const auto c = static_cast<unsigned char>(rest[0]);
        if (name[0] == 'A' && std::isalpha(c))
            return BiosKey{0, letter_scan_code(c)};
        if (name[0] == 'A' && std::isdigit(c))  // 1..9 are 0x78..0x80, 0 is 0x81
            return BiosKey{0, std::uint8_t(c == '0' ? 0x81 : 0x78 + (c - '1'))};
        // Ctrl with a letter gives its place in the alphabet in either case: "C-c" is character
        // 0x03 with scan code 0x2E.
        if (name[0] == 'C' && std::isalpha(c))
            return BiosKey{std::uint8_t(std::tolower(c) - 'a' + 1), letter_scan_code(c)};
    }
    return std::nullopt;
}

} // namespace veltrane
