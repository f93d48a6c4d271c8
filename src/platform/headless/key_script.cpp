// Parsing of key scripts into BIOS pairs.
#include "platform/headless/key_script.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"
#include "platform/pc_keys.hpp"

namespace veltrane {

namespace {

// A lock key types nothing: the script item carries its bit, and the keyboard's wait flips that
// bit in the shift state, so naming the key twice restores it.
struct LockKey {
    std::string_view name;
    std::uint8_t bit;
};
constexpr std::array<LockKey, 3> lock_keys{{
    {"ScrollLock", shift_bit::scroll_lock},
    {"NumLock", shift_bit::num_lock},
    {"CapsLock", shift_bit::caps_lock},
}};

// Gives 0 to 15, or -1 for a character that is no hex digit; callers test both digits before they
// combine them.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Names match exactly, case included. The script's own names are tried before the BIOS key names,
// and none makes the caller report an unknown key.
std::optional<ScriptKey> bracketed_key(std::string_view name)
{
    if (name == "lt")
        return ScriptKey{bios_key_for_character('<'), 0};
    // The key pair stays empty: the keyboard's wait looks at the hangup mark before it looks at
    // the lock bit or the key.
    if (name == "Hangup")
        return ScriptKey{{}, 0, true};
    for (const LockKey& lock : lock_keys)
        if (lock.name == name)
            return ScriptKey{{}, lock.bit};
    // Exactly two hex digits: x9B gives 9 * 16 + 11 = 155. Any other length falls through to the
    // BIOS key names.
    if (name.size() == 3 && name[0] == 'x' && hex_digit(name[1]) >= 0 && hex_digit(name[2]) >= 0) {
        const auto byte = std::uint8_t(hex_digit(name[1]) * 16 + hex_digit(name[2]));
        return ScriptKey{bios_key_for_character(byte), 0};
    }
    if (auto key = bios_key_named(name))
        return ScriptKey{*key, 0};
    return std::nullopt;
}

// Decodes one UTF-8 character at text[at] and steps past it; none for a
// broken sequence.
std::optional<char32_t> utf8_character(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The lead byte tells how many bytes follow: 0xE2 gives 2, and a byte from 0x80 to 0xBF cannot
    // lead and gives -1. The size test keeps the loop below inside the text when the line ends
    // within a character.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || at + std::size_t(extra) >= text.size())
        return std::nullopt;
    // The mask keeps the lead byte's payload bits, and each further byte adds six: C3 A9 gives 3,
    // then 3 * 64 + 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        c = (c << 6) | (static_cast<unsigned char>(text[at + std::size_t(i)]) & 0x3F);
    }
    at += std::size_t(extra) + 1;
    return c;
}

// One UTF-8 character at text[at] as typed: the key of its CP437 byte, a
// refused key for a character with no PC form, or none (not UTF-8, or a
// glyph of a control byte).
std::optional<ScriptKey> script_character(std::string_view text, std::size_t& at)
{
    const std::optional<char32_t> c = utf8_character(text, at);
    if (!c)
        return std::nullopt;
    if (*c < 0x80)
        return ScriptKey{bios_key_for_character(std::uint8_t(*c)), 0};
    const auto byte = cp437_byte_of_glyph(*c);
    if (!byte) {
        // This is a script item and not a parse error: the script goes on, and the keyboard
        // answers the item with the reject click when it comes to it.
        ScriptKey refused;
        refused.refused = true;
        return refused;
    }
    // Such a byte can still be typed as <xNN>, which does not pass through this test.
    if (*byte < 0x20)
        return std::nullopt;
    return ScriptKey{bios_key_for_character(*byte), 0};
}

// What an xterm sends for the keys a paste may name, as pasted text.
struct PastedKey {
    std::string_view name;
    std::string_view text;
};
constexpr std::array<PastedKey, 23> pasted_keys{{
    {"Enter", "\r"},          {"Tab", "\t"},            {"Esc", "\033"},
    {"F1", "\033OP"},         {"F2", "\033OQ"},         {"F3", "\033OR"},
    {"F4", "\033OS"},         {"F5", "\033[15~"},       {"F6", "\033[17~"},
    {"F7", "\033[18~"},       {"F8", "\033[19~"},       {"F9", "\033[20~"},
    {"F10", "\033[21~"},      {"Up", "\033[A"},         {"Down", "\033[B"},
    {"Right", "\033[C"},      {"Left", "\033[D"},       {"Home", "\033[H"},
    {"End", "\033[F"},        {"PgUp", "\033[5~"},      {"PgDn", "\033[6~"},
    {"Ins", "\033[2~"},       {"Del", "\033[3~"},
}};

constexpr std::string_view paste_start = "<Paste>";
constexpr std::string_view paste_end = "</Paste>";

// A named key inside a paste: its text added to the paste. False for a name a paste cannot hold.
bool add_pasted_key(std::string_view name, PasteArea& paste)
{
    // A bare < in a paste starts a name, so the character itself needs one.
    if (name == "lt") {
        paste.add_character('<');
        return true;
    }
    if (name.size() == 3 && name[0] == 'x' && hex_digit(name[1]) >= 0 && hex_digit(name[2]) >= 0) {
        // NN is already a byte, so it goes in through add_byte, while script text goes in as code
        // points.
        paste.add_byte(std::uint8_t(hex_digit(name[1]) * 16 + hex_digit(name[2])));
        return true;
    }
    for (const PastedKey& key : pasted_keys)
        if (key.name == name) {
            for (char c : key.text)
                paste.add_character(char32_t(static_cast<unsigned char>(c)));
            return true;
        }
    return false;
}

// The script's paste being read: the area gathers its text as a terminal's would.
struct ScriptPaste {
    // Stays set from one line to the next, which is how a paste can span several lines.
    bool open = false;
    PasteArea area;
};

// Reads paste text from line[at] on, up to </Paste> or the end of the line.
bool parse_paste(std::string_view line, std::size_t& at, std::size_t line_number, ScriptPaste& paste,
                 std::vector<ScriptKey>& keys, std::string& error)
{
    // Returning true means that the paste was closed or that the line ran out with it still open.
    // The line's end adds nothing: ab and cd on two lines paste as abcd, and a line break has to
    // be written as <Enter>.
    while (at < line.size()) {
        const std::size_t column = at + 1;
        // Tested before the names, or /Paste would be looked up as a key and refused.
        if (line.substr(at, paste_end.size()) == paste_end) {
            at += paste_end.size();
            ScriptKey key{paste_key, 0, false, {}, paste.area.left_out};
            // The bytes are copied out because the next paste in the script gathers its text in
            // the same area.
            key.pasted.assign(paste.area.bytes.begin(), paste.area.bytes.begin() + paste.area.length);
            keys.push_back(std::move(key));
            paste.open = false;
            return true;
        }
        if (line[at] == '<') {
            const std::size_t close = line.find('>', at + 1);
            // Without a closing > the name is the rest of the line, used only for the message,
            // which then leaves the > off too.
            const std::string_view name =
                close == std::string_view::npos ? line.substr(at + 1) : line.substr(at + 1, close - at - 1);
            if (close == std::string_view::npos || !add_pasted_key(name, paste.area)) {
                error = std::to_string(line_number) + ":" + std::to_string(column) +
                        ": not a key a paste can hold <" + std::string(name) +
                        (close == std::string_view::npos ? "" : ">");
                return false;
            }
            at = close + 1;
            continue;
        }
        const std::optional<char32_t> c = utf8_character(line, at);
        if (!c) {
            error = std::to_string(line_number) + ":" + std::to_string(column) + ": not UTF-8";
            return false;
        }
        paste.area.add_character(*c);
    }
    return true;
}

// Appends the line's keys in order; those read before an error stay in the list. Columns count
// bytes from 1, so in é<Foo> the unknown key is reported at column 3, é being two bytes long.
bool parse_line(std::string_view line, std::size_t line_number, ScriptPaste& paste,
                std::vector<ScriptKey>& keys, std::string& error)
{
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t column = at + 1;
        // Comes first because a line may begin inside a paste. Once parse_paste has stepped past
        // </Paste>, the rest of the line is read as ordinary keys.
        if (paste.open) {
            if (!parse_paste(line, at, line_number, paste, keys, error))
                return false;
            continue;
        }
        // Seen only while no paste is open; inside one, <Paste> reaches the paste's own names and
        // is refused.
        if (line.substr(at, paste_start.size()) == paste_start) {
            at += paste_start.size();
            paste.open = true;
            paste.area.begin();
            continue;
        }
        if (line[at] == '<') {
            const std::size_t close = line.find('>', at + 1);
            const std::string_view name =
                close == std::string_view::npos ? line.substr(at + 1) : line.substr(at + 1, close - at - 1);
            std::optional<ScriptKey> key;
            if (close != std::string_view::npos)
                key = bracketed_key(name);
            if (!key) {
                error = std::to_string(line_number) + ":" + std::to_string(column) + ": unknown key <" +
                        std::string(name) + (close == std::string_view::npos ? "" : ">");
                return false;
            }
            keys.push_back(*key);
            at = close + 1;
            continue;
        }
        // Steps past the character it reads, so the column for the message was taken beforehand.
        std::optional<ScriptKey> key = script_character(line, at);
        if (!key) {
            error = std::to_string(line_number) + ":" + std::to_string(column) +
                    ": a character the PC cannot type (use <xNN>)";
            return false;
        }
        keys.push_back(std::move(*key));
    }
    return true;
}

} // namespace

// Errors begin with the line number, and the host puts the script's path in front. Keys are
// appended to the list as it stands, which is not cleared first.
bool parse_key_script(const std::string& text, std::vector<ScriptKey>& keys, std::string& error)
{
    static ScriptPaste paste;  // a paste area is large: one, kept
    // An earlier call may have failed inside a paste and left the kept state open.
    paste.open = false;
    std::size_t line_number = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        // A last line without a newline counts as well: end becomes the text's size, and begin
        // then lands past it and ends the loop.
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + begin, end - begin);
        // Lines ending in CR LF read the same as those ending in LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++line_number;
        // Only a # in the first column makes a comment, and the line still counts in the
        // numbering. This holds inside an open paste too, so a pasted line that starts with #
        // needs <x23> there.
        if (line.empty() || line[0] != '#')
            if (!parse_line(line, line_number, paste, keys, error))
                return false;
        begin = end + 1;
    }
    // The number given is that of the script's last line, not of the line where the paste began.
    if (paste.open) {
        error = std::to_string(line_number) + ": <Paste> without </Paste>";
        return false;
    }
    return true;
}

} // namespace veltrane
