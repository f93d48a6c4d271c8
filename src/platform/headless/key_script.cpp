// Parsing of key scripts into BIOS pairs.
#include "platform/headless/key_script.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/pc_keys.hpp"

namespace veltrane {

namespace {

struct LockKey {
    std::string_view name;
    std::uint8_t bit;
};
constexpr std::array<LockKey, 3> lock_keys{{
    {"ScrollLock", shift_bit::scroll_lock},
    {"NumLock", shift_bit::num_lock},
    {"CapsLock", shift_bit::caps_lock},
}};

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

std::optional<ScriptKey> bracketed_key(std::string_view name)
{
    if (name == "lt")
        return ScriptKey{bios_key_for_character('<'), 0};
    if (name == "Hangup")
        return ScriptKey{{}, 0, true};
    for (const LockKey& lock : lock_keys)
        if (lock.name == name)
            return ScriptKey{{}, lock.bit};
    if (name.size() == 3 && name[0] == 'x' && hex_digit(name[1]) >= 0 && hex_digit(name[2]) >= 0) {
        const auto byte = std::uint8_t(hex_digit(name[1]) * 16 + hex_digit(name[2]));
        return ScriptKey{bios_key_for_character(byte), 0};
    }
    if (auto key = bios_key_named(name))
        return ScriptKey{*key, 0};
    return std::nullopt;
}

// Decodes one UTF-8 character at text[at]; its CP437 byte, or none.
std::optional<std::uint8_t> script_character(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || at + std::size_t(extra) >= text.size())
        return std::nullopt;
    char32_t c = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        c = (c << 6) | (static_cast<unsigned char>(text[at + std::size_t(i)]) & 0x3F);
    }
    at += std::size_t(extra) + 1;
    for (std::size_t b = 0; b < cp437_glyphs.size(); ++b)
        if (cp437_glyphs[b] == c && b >= 0x20)
            return std::uint8_t(b);
    return std::nullopt;
}

bool parse_line(std::string_view line, std::size_t line_number, std::vector<ScriptKey>& keys,
                std::string& error)
{
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t column = at + 1;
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
        const std::optional<std::uint8_t> byte = script_character(line, at);
        if (!byte) {
            error = std::to_string(line_number) + ":" + std::to_string(column) +
                    ": a character the PC cannot type (use <xNN>)";
            return false;
        }
        keys.push_back(ScriptKey{bios_key_for_character(*byte), 0});
    }
    return true;
}

} // namespace

bool parse_key_script(const std::string& text, std::vector<ScriptKey>& keys, std::string& error)
{
    std::size_t line_number = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++line_number;
        if (line.empty() || line[0] != '#')
            if (!parse_line(line, line_number, keys, error))
                return false;
        begin = end + 1;
    }
    return true;
}

} // namespace veltrane
