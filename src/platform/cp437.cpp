// The CP437 glyph table. 0x00 shows as a blank, as on the PC screen.
#include "platform/cp437.hpp"

#include <algorithm>
#include <utility>

namespace veltrane {

namespace {

constexpr std::array<char32_t, 256> glyph_table = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The glyphs of bytes 0x01-0xFF in the order of their characters, each with
// its byte: the search of every character the scan and the reads of a UTF-8
// file meet. (0x00 shows as a blank too, but a blank is 0x20.)
using GlyphByte = std::pair<char32_t, std::uint8_t>;
constexpr std::array<GlyphByte, 255> bytes_by_glyph = [] {
    std::array<GlyphByte, 255> table{};
    for (std::size_t byte = 1; byte < glyph_table.size(); ++byte)
        table[byte - 1] = {glyph_table[byte], std::uint8_t(byte)};
    std::sort(table.begin(), table.end());
    return table;
}();
static_assert(std::adjacent_find(bytes_by_glyph.begin(), bytes_by_glyph.end(),
                                 [](const GlyphByte& a, const GlyphByte& b) { return a.first == b.first; }) ==
              bytes_by_glyph.end());

// The bytes of the characters below U+0800 (the letters, and everything of
// two bytes in UTF-8) and of the box and block glyphs U+2500-U+25FF, looked
// up directly; 0 for none.
template <std::size_t Size>
constexpr std::array<std::uint8_t, Size> bytes_from(char32_t first)
{
    std::array<std::uint8_t, Size> table{};
    for (const GlyphByte& entry : bytes_by_glyph)
        if (entry.first >= first && entry.first - first < Size)
            table[entry.first - first] = entry.second;
    return table;
}
constexpr char32_t boxes_first = 0x2500;
constexpr auto low_bytes = bytes_from<0x800>(0);
constexpr auto box_bytes = bytes_from<0x100>(boxes_first);

constexpr int utf8_of(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
}

// The UTF-8 form of every byte of a UTF-8 text, worked out once.
struct Utf8Form {
    std::array<char, 3> bytes{};
    std::uint8_t length = 0;
};
constexpr std::array<Utf8Form, 256> text_forms = [] {
    std::array<Utf8Form, 256> forms{};
    for (std::size_t byte = 0; byte < forms.size(); ++byte)
        forms[byte].length =
            std::uint8_t(utf8_of(byte < 0x80 ? char32_t(byte) : glyph_table[byte], forms[byte].bytes.data()));
    return forms;
}();

// The bytes of the character a lead byte begins; a stray byte is one alone.
std::size_t utf8_length(std::uint8_t lead)
{
    return lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
}

// The byte whose glyph the character is, 0 for none.
inline std::uint8_t byte_of_glyph(char32_t c)
{
    if (c < low_bytes.size())
        return low_bytes[c];
    if (c >= boxes_first && c - boxes_first < box_bytes.size())
        return box_bytes[c - boxes_first];
    const auto found = std::lower_bound(bytes_by_glyph.begin(), bytes_by_glyph.end(), c,
                                        [](const GlyphByte& entry, char32_t key) { return entry.first < key; });
    return found != bytes_by_glyph.end() && found->first == c ? found->second : 0;
}

std::optional<std::uint8_t> found_byte(std::uint8_t byte)
{
    return byte != 0 ? std::optional<std::uint8_t>(byte) : std::nullopt;
}

} // namespace

const std::array<char32_t, 256> cp437_glyphs = glyph_table;

std::optional<std::uint8_t> cp437_byte_of_glyph(char32_t c)
{
    return found_byte(byte_of_glyph(c));
}

int cp437_to_utf8(std::uint8_t byte, char out[4])
{
    return utf8_of(glyph_table[byte], out);
}

int text_byte_to_utf8(std::uint8_t byte, char out[4])
{
    const Utf8Form& form = text_forms[byte];
    for (std::size_t i = 0; i < form.length; ++i)
        out[i] = form.bytes[i];
    return form.length;
}

std::size_t text_to_utf8(std::span<const std::uint8_t> text, std::uint8_t* out)
{
    std::size_t length = 0;
    for (const std::uint8_t byte : text) {
        const Utf8Form& form = text_forms[byte];
        out[length] = std::uint8_t(form.bytes[0]);  // all three: the room is there
        out[length + 1] = std::uint8_t(form.bytes[1]);
        out[length + 2] = std::uint8_t(form.bytes[2]);
        length += form.length;
    }
    return length;
}

TextDecoded utf8_to_text(std::span<const std::uint8_t> piece, bool more_follows, std::size_t& at,
                         std::uint8_t* into, std::size_t wanted)
{
    TextDecoded decoded;
    while (decoded.characters < wanted && at < piece.size()) {
        const std::uint8_t lead = piece[at];
        std::uint8_t byte = lead;
        std::size_t length = 1;
        if (lead >= 0x80) {
            length = utf8_length(lead);
            if (at + length > piece.size()) {
                if (more_follows) {
                    decoded.cut = true;
                    break;
                }
                length = 1;
            }
            if (length > 1) {
                char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
                for (std::size_t i = 1; i < length; ++i)
                    code = (code << 6) | (piece[at + i] & 0x3F);
                const std::uint8_t glyph_byte = byte_of_glyph(code);
                byte = glyph_byte != 0 ? glyph_byte : std::uint8_t('?');
            }
        }
        if (into != nullptr)
            into[decoded.characters] = byte;
        ++decoded.characters;
        at += length;
    }
    return decoded;
}

} // namespace veltrane
