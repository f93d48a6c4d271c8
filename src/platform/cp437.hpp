#pragma once
// The glyphs of the PC character set: every byte 0x00-0xFF as the Unicode
// character a PC screen shows for it, control codes included.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace veltrane {

extern const std::array<char32_t, 256> cp437_glyphs;

// The byte whose glyph is the character (U+263A is 0x01, é 0x82), none for
// a character the PC character set has no place for. ASCII is itself.
std::optional<std::uint8_t> cp437_byte_of_glyph(char32_t character);

// Writes the UTF-8 form of a CP437 byte's glyph; returns the bytes written (1..3).
int cp437_to_utf8(std::uint8_t byte, char out[4]);

// Writes the UTF-8 form of a byte of a text that is UTF-8 on the host: ASCII,
// line ends and the other controls are themselves, a byte 0x80 or above its
// glyph (é 0x82 is C3 A9). Returns the bytes written (1..3).
int text_byte_to_utf8(std::uint8_t byte, char out[4]);

// The UTF-8 form of a whole piece of such a text, into room for three bytes
// a byte; returns the bytes written.
std::size_t text_to_utf8(std::span<const std::uint8_t> text, std::uint8_t* out);

// What utf8_to_text took: its characters, and whether it stopped before a
// character that the end of the piece cuts.
struct TextDecoded {
    std::size_t characters = 0;
    bool cut = false;
};

// The bytes of a UTF-8 text from a piece of its host bytes, the inverse of
// text_to_utf8: from at, at most wanted characters into into (none: passed
// over); at moves past their bytes. A byte that begins no character is kept
// as it is, a character the PC set has no place for (the file changed
// since its scan) is '?'. A character cut by the end of the piece waits
// when more follows (cut), else its bytes are taken one by one.
TextDecoded utf8_to_text(std::span<const std::uint8_t> piece, bool more_follows, std::size_t& at,
                         std::uint8_t* into, std::size_t wanted);

} // namespace veltrane
