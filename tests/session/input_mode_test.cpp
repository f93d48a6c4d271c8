// INPUT mode through the real loops: new lines below the cursor line, the
// auto-indent column, the input mask, word wrapping at the right margin, and
// the ways out that must keep every typed character.
#include <gtest/gtest.h>

#include "editing/editor_fixture.hpp"
#include "editing/input_lines.hpp"
#include "session/text_modes.hpp"

namespace veltrane {
namespace {

using testing::Editor;

void set_switch(Editor& e, std::uint8_t bit)
{
    e.d.options.edit_switches |= bit;
}

void set_mask(Editor& e, std::string_view mask)
{
    std::copy(mask.begin(), mask.end(), e.d.options.mask_text.begin());
    e.d.options.mask_text[mask.size()] = 0x0A;
    store_le16(e.d.options.mask_length, std::uint16_t(mask.size() + 1));
}

TEST(InputMode, LinesGoBelowTheCursorLineAndAnEmptyLineEnds)
{
    Editor e("first\nlast\n");
    e.d.session.cursor = {1, 2};
    e.d.session.return_mode = EditMode::CommandLine;
    e.type("one<Enter>two<Enter><Enter>", EditMode::Input);
    e.settle();
    EXPECT_EQ(e.text(), "first\none\ntwo\nlast\n");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::CommandLine);
}

TEST(InputMode, OnTheEndOfTextRowTheLineGoesAfterTheLastLine)
{
    Editor e("only\n");
    e.d.session.cursor = {1, 3};
    e.type("<F5>added<Enter><Enter>");
    e.settle();
    EXPECT_EQ(e.text(), "only\nadded\n");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::TextEditing);
}

TEST(InputMode, EmptyBufferStartsBelowTheStartOfText)
{
    Editor e;
    e.type("hello<Enter><Enter>", EditMode::Input);
    e.settle();
    EXPECT_EQ(e.text(), "hello\n");
}

TEST(InputMode, AutoIndentStartsUnderTheLineAbove)
{
    Editor e("    indented\n");
    set_switch(e, edit_switch::auto_indent);
    e.d.session.cursor = {1, 2};
    e.type("x<Enter><Enter>", EditMode::Input);
    e.settle();
    EXPECT_EQ(e.text(), "    indented\n    x\n");
}

// The indent of the line above can lie past the new line's margin: the new
// line starts at the margin instead of beyond its end.
TEST(InputMode, AutoIndentStopsAtTheRightMargin)
{
    Editor e(std::string(30, ' ') + "deep\n");
    set_switch(e, edit_switch::auto_indent);
    e.d.options.right_margin = 20;
    EXPECT_EQ(auto_indent(e.d, &e.line(2), indent_limit(e.d.options)), 20);
    e.d.session.cursor = {1, 2};
    e.type("z<Enter><Enter>", EditMode::Input);
    e.settle();
    EXPECT_EQ(e.text(), std::string(30, ' ') + "deep\n" + std::string(19, ' ') + "z\n");
}

TEST(InputMode, MaskStartsEveryNewLineCutAtTheMargin)
{
    Editor e("top\n");
    set_switch(e, edit_switch::mask_input);
    set_mask(e, "--|----------------|--");
    e.d.options.right_margin = 10;
    e.d.session.cursor = {1, 2};
    e.type("a<Enter>b<Enter><Enter>", EditMode::Input);
    e.settle();
    EXPECT_EQ(e.text(), "top\na-|-------\nb-|-------\n");
}

TEST(InputMode, WordCrossingTheMarginStartsTheNextLine)
{
    Editor e("top\n");
    set_switch(e, edit_switch::word_wrapping);
    e.d.options.right_margin = 20;
    e.d.session.cursor = {1, 2};
    e.type(std::string(19, 'a') + " words", EditMode::Input);
    EXPECT_EQ(e.row(3), std::string(19, 'a'));
    EXPECT_EQ(e.row(4), "words");
    EXPECT_EQ(e.d.platform.video.memory()[3 * 80 + 8 + 5].character, ' ');  // row 4 after "words"
    EXPECT_EQ(e.m.cursor(), (std::pair<int, int>{4, 14}));
}

TEST(InputMode, WithoutAMarginThe140thCharacterStartsTheNextLine)
{
    Editor e("top\n");
    e.d.session.cursor = {1, 2};
    e.type(std::string(139, 'a') + "bc<Enter><Enter>", EditMode::Input);
    e.settle();
    EXPECT_EQ(e.text(), "top\n" + std::string(139, 'a') + "\nbc\n");
}

// Leaving INPUT mode right after the line crossed the margin: no next line
// follows, so the line keeps what was typed instead of losing the word.
TEST(InputMode, LeavingAfterTheMarginKeepsTheCrossingWord)
{
    Editor e("top\n");
    set_switch(e, edit_switch::word_wrapping);
    e.d.options.right_margin = 20;
    e.d.session.cursor = {1, 2};
    e.type(std::string(19, 'a') + " b<Up>", EditMode::Input);
    e.settle();
    EXPECT_EQ(e.text(), "top\n" + std::string(19, 'a') + " b\n");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::TextEditing);
}

// The free space falls to the minimum while a line is typed: no further
// line follows, so the character that overflowed goes onto one more line.
TEST(InputMode, OverflowWhenNoLineFollowsGoesOntoOneMoreLine)
{
    Editor e("top\n", 4 + 2010);
    set_switch(e, edit_switch::word_wrapping);
    e.d.options.right_margin = 20;
    e.d.session.cursor = {1, 2};
    e.d.session.return_mode = EditMode::CommandLine;
    const std::string letters(21, 'q');
    e.type("0123456789<Enter>" + letters + "Z", EditMode::Input);
    EXPECT_NE(e.d.buffer.text.flags & buffer_flag::below_minimum, 0);
    EXPECT_EQ(e.d.session.edit_mode, EditMode::CommandLine);
    e.settle();
    EXPECT_EQ(e.text(), "top\n0123456789\n" + letters + "\nZ\n");
}

// One word fills the indented line: it moves down whole.
TEST(InputMode, WordFillingAnIndentedLineMovesDownWhole)
{
    Editor e(std::string(10, ' ') + "x\n");
    set_switch(e, edit_switch::word_wrapping);
    set_switch(e, edit_switch::auto_indent);
    e.d.options.right_margin = 20;
    e.d.session.cursor = {1, 2};
    e.type("ABCDEFGHIJKL<Enter><Enter>", EditMode::Input);
    e.settle();
    std::string letters;
    for (char c : e.text())
        if (c >= 'A' && c <= 'Z')
            letters += c;
    EXPECT_EQ(letters, "ABCDEFGHIJKL") << e.text();
}

// A carry longer than the room after the starting column: place_carry
// copies what fits and keeps the rest, in order, for the next line.
TEST(InputMode, PlaceCarryKeepsWhatDoesNotFit)
{
    Editor e;
    e.d.options.right_margin = 10;
    const std::string_view word = "ABCDEFGHIJ";
    std::copy(word.begin(), word.end(), e.d.editing.carry.bytes.begin());
    e.d.editing.carry.count = std::uint8_t(word.size());
    LineRecord line{};
    line.maximum_length = 11;
    EXPECT_EQ(place_carry(e.d, line, 5), 11);
    EXPECT_EQ(std::string(line.text.begin() + 4, line.text.begin() + 10), "ABCDEF");
    EXPECT_EQ(e.d.editing.carry.count, 4);
    EXPECT_EQ(std::string(e.d.editing.carry.bytes.begin(), e.d.editing.carry.bytes.begin() + 4),
              "GHIJ");
    LineRecord next{};
    next.maximum_length = 11;
    EXPECT_EQ(place_carry(e.d, next, 12), 11);  // a start past the margin takes nothing
    EXPECT_EQ(e.d.editing.carry.count, 4);
}

TEST(InputMode, CtrlEndEmptiesTheNewLineAndBringsTheMaskBack)
{
    Editor e("top\n");
    e.d.session.cursor = {1, 2};
    e.type("hello<C-End>Z<Enter><Enter>", EditMode::Input);
    e.settle();
    EXPECT_EQ(e.text(), "top\nZ\n");

    Editor masked("top\n");
    set_switch(masked, edit_switch::mask_input);
    set_mask(masked, "    ;");
    masked.d.session.cursor = {1, 2};
    masked.type("hello<C-End>Z<Enter><Enter>", EditMode::Input);
    masked.settle();
    EXPECT_EQ(masked.text(), "top\nZ   ;\n");
}

TEST(InputMode, UpAndDownLeaveForTextEditing)
{
    Editor e("a\nb\n");
    e.d.session.cursor = {1, 2};
    e.type("new<Down>", EditMode::Input);
    EXPECT_EQ(e.d.session.edit_mode, EditMode::TextEditing);
    EXPECT_EQ(e.d.session.cursor.row, 3);
    e.settle();
    EXPECT_EQ(e.text(), "a\nnew\nb\n");
}

TEST(InputMode, ReadOnlyRefuses)
{
    Editor e("a\n");
    e.d.options.file_switches |= file_switch::read_only;
    e.type("", EditMode::Input);
    EXPECT_EQ(e.message(), "ERROR: Input file is READ ONLY, cannot modify.");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::CommandLine);
}

TEST(InputMode, SwapOnAnEmptyBufferEntersInputMode)
{
    Editor e;
    e.type("", EditMode::CommandLine);
    e.m.keyboard.type("<F2>");
    e.type("", EditMode::CommandLine);
    EXPECT_EQ(e.d.session.edit_mode, EditMode::Input);
    EXPECT_EQ(e.message(), " Text buffer empty. Editor has entered INPUT mode.");
}

} // namespace
} // namespace veltrane
