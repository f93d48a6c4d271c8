#pragma once
// The glyphs of the PC character set: every byte 0x00-0xFF as the Unicode
// character a PC screen shows for it, control codes included.
#include <array>
#include <cstdint>

namespace veltrane {

extern const std::array<char32_t, 256> cp437_glyphs;

// Writes the UTF-8 form of a CP437 byte's glyph; returns the bytes written (1..3).
int cp437_to_utf8(std::uint8_t byte, char out[4]);

} // namespace veltrane
