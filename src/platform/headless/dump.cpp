// Formats the dump: UTF-8 glyphs for the characters, two-digit hex for the
// attributes.
#include "platform/headless/dump.hpp"

#include <cstdio>

#include "platform/cp437.hpp"

namespace veltrane {

// The text comes out in a fixed order: a cursor line, a mode line, a row of glyphs per screen row,
// then a row of attributes per screen row.
std::string format_dump(const VideoDevice& video)
{
    // At 80 columns by 25 rows the glyphs take at most about 6000 bytes and the attributes 6000,
    // so one allocation holds it all.
    std::string out;
    out.reserve(16384);
    const std::uint16_t index = video.cursor_index();
    const std::uint16_t shape = video.cursor_shape();
    char line[96];
    // Row and column count from 1: with 80 columns, index 85 prints as 2 6. A shape of 0x0607
    // prints as 6-7.
    std::snprintf(line, sizeof line, "cursor %u %u %s %u-%u\nmode %u\n", unsigned(index / video_columns + 1),
                  unsigned(index % video_columns + 1), video.cursor_visible() ? "visible" : "hidden",
                  unsigned(shape >> 8), unsigned(shape & 0xFF), unsigned(display_code_of_mode(video.mode())));
    out += line;
    const VideoMemory& cells = video.memory();
    for (int row = 0; row < video_rows; ++row) {
        for (int column = 0; column < video_columns; ++column) {
            char glyph[4];
            const int length = cp437_to_utf8(cells[std::size_t(row * video_columns + column)].character, glyph);
            out.append(glyph, std::size_t(length));
        }
        out += '\n';
    }
    for (int row = 0; row < video_rows; ++row) {
        for (int column = 0; column < video_columns; ++column) {
            char hex[4];
            // The blank goes before each value but the first, so no row ends in one.
            std::snprintf(hex, sizeof hex, column == 0 ? "%02X" : " %02X",
                          unsigned(cells[std::size_t(row * video_columns + column)].attribute));
            out += hex;
        }
        out += '\n';
    }
    return out;
}

} // namespace veltrane
