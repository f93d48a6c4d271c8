// The paragraph-formatting line commands through the prefix area: the text
// they leave byte for byte, their messages, and their refusals, which leave
// the text as it was.
#include "linecmds/formatting.hpp"

#include <gtest/gtest.h>

#include "editing/editor_fixture.hpp"
#include "session/mode_loops.hpp"

namespace veltrane {
namespace {

using testing::Editor;
using testing::numbered_lines;

void on_line(Editor& e, int line, std::string_view field)
{
    e.d.session.cursor.row = std::uint8_t(line + 1);
    e.type(std::string(field) + "<Enter>", EditMode::PrefixArea);
}

// A right margin of 0 counts as not defined. The values are stored in a byte each, so they must
// stay within 0 to 255.
void margins(Editor& e, int left, int right, int indent = 0)
{
    e.d.options.left_margin = std::uint8_t(left);
    e.d.options.right_margin = std::uint8_t(right);
    e.d.options.para_indent = std::uint8_t(indent);
}

// Formats lines first to last of the text with the block form of the verb.
std::string formatted(Editor& e, std::string_view verb, int first, int last)
{
    // The first verb only marks one end of the block and the second carries it out, so both line
    // numbers are those of the text before formatting.
    on_line(e, first, verb);
    on_line(e, last, verb);
    return e.text();
}

TEST(LineFill, WordsFlowBetweenTheMarginsWithTwoBlanksAfterASentence)
{
    Editor e("The cat sat. On the mat we sit and rest.\n");
    margins(e, 1, 20);
    on_line(e, 1, "f");
    // The first line is exactly 20 characters with its two blanks after "sat.", so it just reaches
    // the right margin.
    EXPECT_EQ(e.text(), "The cat sat.  On the\nmat we sit and rest.\n");
    EXPECT_EQ(e.d.linecmds.state, 0);
    EXPECT_EQ(e.d.buffer.text.flags & buffer_flag::modified, buffer_flag::modified);
    EXPECT_EQ(e.row(2), "The cat sat.  On the");
    EXPECT_EQ(e.row(3), "mat we sit and rest.");
}

TEST(LineFill, ParagraphsKeepOneEmptyLineAndTheirIndent)
{
    Editor e("x\none two\nthree four five six\n  \t\nseven eight nine ten\ny\n");
    // A paragraph's first line starts in column 5 + 3 = 8, behind 7 blanks, and its other lines in
    // column 5, behind 4. Lines x and y lie outside the block and stay as they are.
    margins(e, 5, 20, 3);
    EXPECT_EQ(formatted(e, "ff", 2, 5),
              "x\n"
              "       one two three\n"
              "    four five six\n"
              "\n"
              "       seven eight\n"
              "    nine ten\n"
              "y\n");
}

TEST(LineFill, AWordLongerThanTheLineStandsAloneInColumnOne)
{
    const std::string word(30, 'w');
    Editor e("ab " + word + " cd\n");
    // Columns 3 to 20 hold 18 characters, too few for the 30 of the word.
    margins(e, 3, 20);
    on_line(e, 1, "f");
    EXPECT_EQ(e.text(), "  ab\n" + word + "\n  cd\n");
    EXPECT_EQ(e.message(), "ERROR:     1 lines left unformatted due to excess word length.");
}

TEST(LineFill, ALineEndingFullAddsNoEmptyLine)
{
    Editor e("aaaa bbbb\ncccc\n");
    margins(e, 1, 9);
    EXPECT_EQ(formatted(e, "ff", 1, 2), "aaaa bbbb\ncccc\n");
}

TEST(LineJustify, FullLinesEndAtTheMarginTheSidesAlternate)
{
    Editor e("one two three four five six seven eight nine ten\nnext\n");
    margins(e, 1, 16);
    on_line(e, 1, "j");
    // "one two three" is 13 characters and needs 3 more blanks for 16. The odd one goes to the
    // left gap here and to the right gap on the next line. The last line, "ten", is not stretched.
    EXPECT_EQ(e.text(), "one   two  three\nfour  five   six\nseven eight nine\nten\nnext\n");
}

TEST(LineCentre, EachLineStandsInTheMiddleABlankLineStaysEmpty)
{
    Editor e("abc\n   \nxyz\n");
    margins(e, 1, 21);
    // The blanks in front are half of what is left over: (21 - 3) / 2 = 9.
    EXPECT_EQ(formatted(e, "kk", 1, 3), "         abc\n\n         xyz\n");
}

TEST(LineCentre, ALongLineIsWrappedAndEachPartCentred)
{
    Editor e("aaaa bbbb cccc\n");
    margins(e, 1, 11);
    on_line(e, 1, "k");
    // An odd remainder is rounded down: "cccc" leaves 7 of 11 columns and gets 3 blanks.
    EXPECT_EQ(e.text(), " aaaa bbbb\n   cccc\n");
}

TEST(LineTabs, EveryTabBecomesBlanksToTheNextStop)
{
    Editor e("\tx\nab\tc\td\n");
    for (std::size_t c = 0; c < e.d.options.tab_fill.size(); ++c)
        e.d.options.tab_fill[c] = std::uint8_t(7 - c % 8);
    // Both margins are 0 to show that tabs are expanded without a right margin, which f, j and k
    // insist on.
    margins(e, 0, 0);
    EXPECT_EQ(formatted(e, "tt", 1, 2), "        x\nab      c       d\n");
}

TEST(LineFormatting, RefusalsLeaveTheTextAsItWas)
{
    struct Case { std::string_view field; int right; std::string_view message; };
    constexpr Case cases[] = {
        {"f", 0, "ERROR: Right margin is not defined."},
        {"j", 0, "ERROR: Right margin is not defined."},
        {"k", 0, "ERROR: Right margin is not defined."},
    };
    for (const Case& c : cases) {
        Editor e("a b\n");
        margins(e, 1, c.right);
        on_line(e, 1, c.field);
        EXPECT_EQ(e.message(), c.message) << c.field;
        EXPECT_EQ(e.text(), "a b\n") << c.field;
        EXPECT_EQ(e.d.linecmds.state, 0) << c.field;
    }
}

TEST(LineFormatting, GrowthBeyondTheFreeSpaceIsRefusedBeforeAnyChange)
{
    // Centring 20 short lines adds 9 blanks to each: 180 bytes, 100 to spare.
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "abc\n";
    Editor e(text, std::uint16_t(text.size() + minimum_free + 100));
    margins(e, 1, 21);
    on_line(e, 1, "k*");
    EXPECT_EQ(e.message(), "ERROR: Formatting terminated by buffer space shortage.");
    // Eleven lines would still fit, at 99 bytes. The unchanged text shows that the growth is added
    // up before the first line is touched.
    EXPECT_EQ(e.text(), text);
    EXPECT_EQ(e.d.linecmds.state, 0);
}

TEST(LineTabs, ALineTooLongForTheWorkLineIsRefused)
{
    // Twenty tabs at 8 blanks each and the x would make a line of 161 characters.
    const std::string text = std::string(20, '\t') + "x\n";
    Editor e(text);
    for (std::size_t c = 0; c < e.d.options.tab_fill.size(); ++c)
        e.d.options.tab_fill[c] = std::uint8_t(7 - c % 8);
    on_line(e, 1, "t");
    EXPECT_EQ(e.message(), "ERROR: Formatting will exceed maximum line length. Request cancelled.");
    EXPECT_EQ(e.text(), text);
}

} // namespace
} // namespace veltrane
