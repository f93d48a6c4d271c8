// The PC character set's lookups: the byte of a character against the
// glyph list itself, and the UTF-8 form of a UTF-8 text's bytes.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "platform/cp437.hpp"

namespace veltrane {
namespace {

// Every character of the 16-bit plane finds the byte of the list that
// shows it (0x00 is a blank too, but a blank is 0x20), and none finds a
// byte the list does not give it: the table's edges (U+07FF, U+0800, the
// box glyphs U+2500-U+25FF and past them) included.
TEST(Cp437, TheByteOfEveryCharacterIsTheListsOwn)
{
    for (char32_t c = 0; c < 0x10000; ++c) {
        std::optional<std::uint8_t> listed;
        for (std::size_t byte = 1; byte < cp437_glyphs.size() && !listed; ++byte)
            if (cp437_glyphs[byte] == c)
                listed = std::uint8_t(byte);
        ASSERT_EQ(cp437_byte_of_glyph(c), listed) << std::hex << unsigned(c);
    }
    EXPECT_EQ(cp437_byte_of_glyph(0x1F600), std::nullopt);
}

// In a UTF-8 text a byte below 0x80 is itself (0x0A a line end, not ◙);
// a byte 0x80 or above is its glyph's UTF-8 and reads back as that byte.
TEST(Cp437, ATextsBytesAsUtf8)
{
    std::array<std::uint8_t, 256> every{};
    std::string one_by_one;
    for (unsigned byte = 0; byte < 256; ++byte) {
        every[byte] = std::uint8_t(byte);
        char text[4] = {};
        one_by_one.append(text, std::size_t(text_byte_to_utf8(std::uint8_t(byte), text)));
    }
    std::array<std::uint8_t, 3 * 256> piece{};
    const std::size_t written = text_to_utf8(every, piece.data());
    EXPECT_EQ(std::string(piece.begin(), piece.begin() + std::ptrdiff_t(written)), one_by_one);
    for (unsigned byte = 0; byte < 256; ++byte) {
        char text[4] = {};
        char glyph[4] = {};
        const int length = text_byte_to_utf8(std::uint8_t(byte), text);
        if (byte < 0x80) {
            ASSERT_EQ(length, 1);
            EXPECT_EQ(std::uint8_t(text[0]), byte);
            continue;
        }
        ASSERT_EQ(length, cp437_to_utf8(std::uint8_t(byte), glyph)) << byte;
        EXPECT_EQ(std::string(text, std::size_t(length)), std::string(glyph, std::size_t(length)));
        EXPECT_EQ(cp437_byte_of_glyph(cp437_glyphs[byte]), byte);
    }
    char e_acute[4] = {};
    ASSERT_EQ(text_byte_to_utf8(0x82, e_acute), 2);
    EXPECT_EQ(std::string(e_acute, 2), "\xC3\xA9");
    char box[4] = {};
    ASSERT_EQ(text_byte_to_utf8(0xC4, box), 3);
    EXPECT_EQ(std::string(box, 3), "\xE2\x94\x80");
}

// Host bytes back to a UTF-8 text's bytes: every byte's form reads back as
// the byte; a count stops it, none passes over; a character cut by the end
// of the piece waits for the next piece, or at the end of the file is taken
// byte by byte; a byte that begins no character stays as it is, and a
// character beyond the PC set is '?'.
TEST(Cp437, Utf8BackToATextsBytes)
{
    std::array<std::uint8_t, 256> every{};
    for (unsigned byte = 0; byte < 256; ++byte)
        every[byte] = std::uint8_t(byte);
    std::array<std::uint8_t, 3 * 256> host{};
    const std::span<const std::uint8_t> piece(host.data(), text_to_utf8(every, host.data()));
    std::array<std::uint8_t, 256> back{};
    std::size_t at = 0;
    TextDecoded decoded = utf8_to_text(piece, false, at, back.data(), back.size());
    EXPECT_EQ(decoded.characters, 256u);
    EXPECT_EQ(at, piece.size());
    EXPECT_EQ(back, every);

    at = 0;
    decoded = utf8_to_text(piece, false, at, nullptr, 0x83);  // past 00-81, then é
    EXPECT_EQ(decoded.characters, 0x83u);
    EXPECT_EQ(at, 0x80u + 2 + 2 + 2);  // Ç, ü, é of two bytes each

    const std::uint8_t cut[] = {'a', 0xC3, 0xA9, 0xE2, 0x94};
    std::array<std::uint8_t, 8> out{};
    at = 0;
    decoded = utf8_to_text(cut, true, at, out.data(), out.size());
    EXPECT_EQ(decoded.characters, 2u);
    EXPECT_TRUE(decoded.cut);
    EXPECT_EQ(at, 3u);  // the next piece begins with E2
    at = 0;
    decoded = utf8_to_text(cut, false, at, out.data(), out.size());
    EXPECT_FALSE(decoded.cut);
    EXPECT_EQ(decoded.characters, 4u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "a\x82\xE2\x94");

    const std::uint8_t odd[] = {0xA9, 0xE2, 0x82, 0xAC, 'z'};  // a stray byte, €
    at = 0;
    decoded = utf8_to_text(odd, false, at, out.data(), out.size());
    EXPECT_EQ(decoded.characters, 3u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 3), "\xA9?z");
}

} // namespace
} // namespace veltrane
