// How PC attributes, colour pairs and cursor shapes look at a terminal.
#include <gtest/gtest.h>

#include <set>

#include "platform/terminal/terminal_screen.hpp"

namespace veltrane {
namespace {

// Turns a style into text to compare. Colours are left out when the style has none, and the
// attributes follow in a fixed order that the expected strings must keep; an empty string means
// plain text.
std::string describe(const CellStyle& s)
{
    std::string text;
    if (s.coloured)
        text += "fg" + std::to_string(s.foreground) + " bg" + std::to_string(s.background);
    for (auto [on, name] : {std::pair{s.bold, " bold"}, {s.underline, " underline"},
                            {s.reverse, " reverse"}, {s.blink, " blink"}, {s.blank, " blank"}})
        if (on)
            text += name;
    return text;
}

TEST(CellStyle, MonochromeModesUseBoldUnderlineReverseAndBlink)
{
    struct Case { std::uint8_t attribute; const char* looks; };
    // The monochrome attribute table, then colour attributes drawn without colour.
    constexpr Case cases[] = {
        {0x07, ""},           {0x0F, " bold"},         {0x01, " underline"},
        {0x09, " bold underline"}, {0x70, " reverse"}, {0x78, " bold reverse"},
        {0x8F, " bold blink"}, {0xF0, " reverse blink"}, {0x00, " blank"},
        {0x17, ""},           {0x1E, " bold"},         {0x41, " reverse"},
        {0x74, " reverse"},   {0xFC, " bold reverse blink"},
    };
    for (const Case& c : cases) {
        // Both modes must ignore the colour depth offered, here sixteen.
        for (std::uint8_t mode : {std::uint8_t(2), std::uint8_t(7)})
            EXPECT_EQ(describe(cell_style(c.attribute, mode, ColourDepth::Sixteen)), c.looks)
                << std::hex << int(c.attribute) << " mode " << int(mode);
        // Colour mode 3 on a terminal without colours has to fall back to the same looks.
        EXPECT_EQ(describe(cell_style(c.attribute, 3, ColourDepth::None)), c.looks)
            << std::hex << int(c.attribute) << " without colours";
    }
}

TEST(CellStyle, ColourModeMapsPcColoursAndTheIntensityBit)
{
    struct Case { std::uint8_t attribute; ColourDepth depth; const char* looks; };
    // PC and terminal colours have the red and blue bits exchanged, so 1 becomes 4 and 6 becomes
    // 3. For 0x1E the background 1 gives 4 and the foreground 14 = 8 + 6 gives 8 + 3 = 11; with
    // eight colours the 8 turns into bold instead.
    constexpr Case cases[] = {
        {0x17, ColourDepth::Sixteen, "fg7 bg4"},         // grey on blue
        {0x1E, ColourDepth::Sixteen, "fg11 bg4"},        // yellow: bright brown
        {0x1E, ColourDepth::Eight, "fg3 bg4 bold"},
        {0x41, ColourDepth::Sixteen, "fg4 bg1"},         // blue on red
        {0x74, ColourDepth::Eight, "fg1 bg7"},           // red on grey
        {0x9E, ColourDepth::Sixteen, "fg11 bg4 blink"},
        {0x36, ColourDepth::Sixteen, "fg3 bg6"},         // brown on cyan
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(cell_style(c.attribute, 3, c.depth)), c.looks) << std::hex << int(c.attribute);
}

TEST(ColourPairNumber, EveryCombinationHasItsOwnPair)
{
    // A set drops duplicates, so a size of 128 from 8 x 16 combinations proves that no two share a
    // number; with 1 and 128 as its ends, the range has no gaps.
    std::set<short> sixteen;
    for (std::uint8_t bg = 0; bg < 8; ++bg)
        for (std::uint8_t fg = 0; fg < 16; ++fg)
            sixteen.insert(colour_pair_number(fg, bg, ColourDepth::Sixteen));
    EXPECT_EQ(sixteen.size(), 128u);
    EXPECT_EQ(*sixteen.begin(), 1);  // pair 0 stays the terminal's own colours
    EXPECT_EQ(*sixteen.rbegin(), 128);

    std::set<short> eight;
    for (std::uint8_t bg = 0; bg < 8; ++bg)
        for (std::uint8_t fg = 0; fg < 8; ++fg)
            eight.insert(colour_pair_number(fg, bg, ColourDepth::Eight));
    EXPECT_EQ(eight.size(), 64u);
    EXPECT_EQ(*eight.rbegin(), 63);  // a terminal with 64 pairs has 0..63
    // Grey on black takes pair 0 here, which is how 64 combinations fit without a pair 64.
    EXPECT_EQ(colour_pair_number(7, 0, ColourDepth::Eight), 0);
}

TEST(CursorStyleOf, TheModesShapesBecomeBlockUnderlineAndBar)
{
    struct Case { std::uint16_t shape; std::uint8_t mode; CursorStyle style; };
    constexpr Case cases[] = {
        {0x0007, 3, CursorStyle::Block},     {0x0707, 3, CursorStyle::Underline},
        {0x0700, 3, CursorStyle::Bar},       {0x0607, 3, CursorStyle::Underline},
        {0x000C, 7, CursorStyle::Block},     {0x0B0C, 7, CursorStyle::Underline},
        {0x0B01, 7, CursorStyle::Bar},       {0x0007, 2, CursorStyle::Block},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursor_style_of(c.shape, c.mode), c.style) << std::hex << c.shape;
}

} // namespace
} // namespace veltrane
