/*
 * Tests the buffer's bookkeeping: its size and load limit at set-up, the free-space warning with
 * its five-digit display, and the fixed marker rows around the text. Set-up derives the 16-bit
 * capacity from 16-byte paragraphs and holds back a reserve given in KB. The free-space check then
 * compares what is left with a minimum and updates a flag, the field's selector and its digits
 * together. The number formatter is tested first because that display has the same five-character
 * layout.
 */
#include <array>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "buffer/line_store.hpp"
#include "buffer_fixture.hpp"

namespace veltrane {
namespace {

using testing::BufferFixture;

// The area is exactly five bytes with no terminating zero, so the string is built from its bounds.
std::string formatted(std::uint16_t value)
{
    std::array<std::uint8_t, 5> area{};
    format_number5(value, area);
    return std::string(area.begin(), area.end());
}

TEST(FormatNumber5, LeadingZerosBecomeBlanksButTheUnitsDigitStays)
{
    struct Case { std::uint16_t value; std::string_view shown; };
    // Only zeros in front of the first other digit become blanks: 20005 keeps its inner zeros and
    // 10000 its trailing ones. 65535, the largest 16-bit value, fills all five places.
    constexpr Case cases[] = {
        {0, "    0"},     {7, "    7"},     {10, "   10"},    {40, "   40"},
        {999, "  999"},   {1000, " 1000"},  {2000, " 2000"},  {10000, "10000"},
        {20005, "20005"}, {12345, "12345"}, {65535, "65535"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatted(c.value), c.shown) << c.value;
}

TEST(SetUpBuffer, CapacityFromParagraphsAndLoadLimitFromReserve)
{
    struct Case { std::uint16_t paragraphs; std::uint16_t reserve_in, reserve_out;
                  std::uint16_t capacity, load_limit; };
    // 4096 paragraphs are 65536 bytes, one more than 16 bits hold, so the capacity stops at 65535.
    // The limit is the capacity less reserve times 1024: 1000 paragraphs with a reserve of 2,
    // raised to 4, give 16000 - 4096 = 11904. A reserve of 63 KB exceeds 1600 bytes, and the limit
    // is 0 instead of wrapping round.
    constexpr Case cases[] = {
        {4096, 4, 4, 65535, 65535 - 4096},   // 64 KB or more: the whole block
        {9000, 10, 10, 65535, 65535 - 10240},
        {4095, 4, 4, 65520, 65520 - 4096},   // just under: 16 bytes a paragraph
        {1000, 2, 4, 16000, 16000 - 4096},   // a reserve below 3 becomes 4
        {1000, 0, 4, 16000, 16000 - 4096},
        {1000, 3, 3, 16000, 16000 - 3072},
        {100, 63, 63, 1600, 0},              // a reserve past the block leaves no room to load
    };
    for (const Case& c : cases) {
        BufferFixture f("old text\n");
        // Old text and set flags go in first, so the zeros checked below come from the set-up and
        // not from a fresh fixture.
        f.buffer().text.flags = buffer_flag::modified | buffer_flag::below_minimum;
        store_le16(f.options.reserve_kb, c.reserve_in);
        set_up_buffer(f.buffer(), f.options, c.paragraphs);
        const TextBuffer& t = f.buffer().text;
        EXPECT_EQ(t.capacity, c.capacity) << c.paragraphs;
        EXPECT_EQ(t.free, c.capacity) << c.paragraphs;
        EXPECT_EQ(t.load_limit, c.load_limit) << c.paragraphs;
        // A reserve that was raised is written back to the options, so they agree with the limit
        // in use.
        EXPECT_EQ(load_le16(f.options.reserve_kb), c.reserve_out) << c.paragraphs;
        EXPECT_EQ(t.start, 0);
        EXPECT_EQ(t.end, 0);
        EXPECT_EQ(t.flags, 0);
    }
}

TEST(CheckFreeSpace, ExactlyTheMinimumCountsAsBelow)
{
    struct Case { std::uint16_t free; bool below; std::uint8_t selector; std::string_view shown; };
    // 2000 itself counts as below and 2001 is the first value that does not. The selector changes
    // with the flag, 7 below and 1 otherwise.
    constexpr Case cases[] = {
        {2001, false, 1, " 2001"}, {2000, true, 7, " 2000"}, {1999, true, 7, " 1999"},
        {0, true, 7, "    0"},     {65535, false, 1, "65535"},
    };
    for (const Case& c : cases) {
        BufferFixture f;
        f.buffer().text.free = c.free;
        check_free_space(f.buffer());
        EXPECT_EQ((f.buffer().text.flags & buffer_flag::below_minimum) != 0, c.below) << c.free;
        EXPECT_EQ(f.buffer().free_space.selector, c.selector) << c.free;
        const auto& digits = f.buffer().free_space.digits;
        EXPECT_EQ(std::string(digits.begin(), digits.end()), c.shown) << c.free;
    }
}

TEST(CheckFreeSpace, LeavingTheMinimumClearsTheFlagAndKeepsTheOthers)
{
    BufferFixture f;
    f.buffer().text.flags = buffer_flag::below_minimum | buffer_flag::modified;
    f.buffer().text.free = 2001;
    check_free_space(f.buffer());
    EXPECT_EQ(f.buffer().text.flags, buffer_flag::modified);
}

// Collects the text up to and including the first 0x0A. The length field cannot be used for this,
// as it is 0 in both markers.
std::string marker_text(const LineRecord& marker)
{
    std::string out;
    for (std::uint8_t byte : marker.text) {
        out += char(byte);
        if (byte == 0x0A)
            break;
    }
    return out;
}

// 72 glyphs on screen: every byte but the attribute escapes and the 0x0A.
int visible_width(const std::string& text)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size() && text[i] != '\n'; ++i) {
        // An escape and the byte after it take no place on the screen, so both are passed over.
        if (text[i] == '\x1B')
            ++i;
        else
            ++width;
    }
    return width;
}

TEST(Markers, StartAndEndOfTextRowsAsLaidOut)
{
    BufferFixture f;
    const LineRecord& start = f.buffer().start_marker;
    const LineRecord& end = f.buffer().end_marker;
    // The widths add up to 72: corner 1, bar 28, title 15 with its blanks, bar 27, corner 1. The
    // end row has 1, 29, 13, 28 and 1. The blank after \x05 also ends the hex escape, which would
    // otherwise take in the E of END.
    const std::string expected_start = "\x1B\x01\xC6" + std::string(28, '\xCD') +
                                       "\x1B\x05 START OF TEXT \x1B\x01" +
                                       std::string(27, '\xCD') + "\xB5\n";
    const std::string expected_end = "\x1B\x01\xC6" + std::string(29, '\xCD') +
                                     "\x1B\x05 END OF TEXT \x1B\x01" + std::string(28, '\xCD') +
                                     "\xB5\n";
    EXPECT_EQ(marker_text(start), expected_start);
    EXPECT_EQ(marker_text(end), expected_end);
    EXPECT_EQ(visible_width(marker_text(start)), 72);
    EXPECT_EQ(visible_width(marker_text(end)), 72);
    EXPECT_EQ(start.entry_options, 0xE8);
    EXPECT_EQ(end.entry_options, 0xD8);
    for (const LineRecord* m : {&start, &end}) {
        EXPECT_EQ(m->flags, 0);
        EXPECT_EQ(m->maximum_length, 0);
        EXPECT_EQ(m->screen_column_offset, 9);
        EXPECT_EQ(m->selector, 0);
        EXPECT_EQ(m->length, 0);
    }
}

} // namespace
} // namespace veltrane
