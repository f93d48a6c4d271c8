#pragma once
// The loader: the bytes of the input file become buffer lines at the end of
// the text, up to the load limit, never beyond the buffer's capacity.
#include <array>
#include <cstdint>

#include "options/line_limits.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

struct DataArea;

constexpr std::uint16_t as_many_as_fit = 65535;

// The loader's byte rules, shared by loading and MERGE: a NUL or a carriage
// return is dropped, 0xFF becomes a blank, a line end ends the line, and a
// character after longest_line characters starts a new line first.
struct LoadedByte {
    std::uint8_t count = 0;  // bytes to store: 0 (dropped), 1, or 2 (a split's line end first)
    std::array<std::uint8_t, 2> bytes{};
    bool ends_line = false;
};

constexpr LoadedByte load_byte(std::uint8_t byte, std::uint16_t piece)
{
    if (byte == 0x00 || byte == 0x0D)
        return {};
    if (byte == line_end_byte)
        return {1, {line_end_byte, 0}, true};
    const std::uint8_t shown = byte == 0xFF ? std::uint8_t(' ') : byte;
    if (piece == longest_line)
        return {2, {line_end_byte, shown}, false};
    return {1, {shown, 0}, false};
}

// Stores what load_byte made of a byte at bytes[store], room checked, and
// moves on the store, the characters of the current line and the splits.
// In UTF-8 kept byte for byte (utf8_bytes) a split that would fall inside a
// character goes before it: the character's first bytes move to the new line.
inline void store_loaded(std::uint8_t* bytes, std::uint32_t& store, std::uint16_t& piece,
                         std::uint16_t& splits, const LoadedByte& loaded, bool utf8_bytes = false)
{
    std::uint16_t moved = 0;
    if (loaded.count == 2 && utf8_bytes && (loaded.bytes[1] & 0xC0) == 0x80) {
        while (moved < 3 && moved < piece && (bytes[store - 1 - moved] & 0xC0) == 0x80)
            ++moved;
        if (moved < piece && bytes[store - 1 - moved] >= 0xC0)
            ++moved;  // the lead byte and its continuation bytes so far
        else
            moved = 0;  // no character of its own: split where it is
        for (std::uint16_t i = 0; i < moved; ++i)
            bytes[store - i] = bytes[store - 1 - i];
        store -= moved;
    }
    for (std::uint8_t i = 0; i < loaded.count; ++i) {
        bytes[store++] = loaded.bytes[i];
        if (i == 0)
            store += moved;  // past the bytes moved behind the split's line end
    }
    if (loaded.ends_line) {
        piece = 0;
    } else if (loaded.count == 2) {
        ++splits;
        piece = std::uint16_t(1 + moved);
    } else if (loaded.count == 1) {
        ++piece;
    }
}

// Reads up to count lines of the file (65,535 or 0: as many as fit). The
// result shows in the INPUT slot's AtEof bit and the text end; lines split
// for length are reported after the load.
void load_lines(DataArea& data, std::uint16_t count);

// After a load: whole when the input is read to its end, else part; a load
// that a passed read error stopped says so instead, as an error.
void show_load_result(DataArea& data, MessageString whole, MessageString part);

// The warning about lines split for length, with their count, answered by
// any key; nothing for a count of 0. MERGE shows it too.
void report_splits(DataArea& data, std::uint16_t splits);

} // namespace veltrane
