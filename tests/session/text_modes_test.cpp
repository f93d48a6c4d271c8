// The text-editing loop through the real loops: typing over and into lines,
// the marker rows, the mode switches and the option toggles.
#include "session/text_modes.hpp"

#include <gtest/gtest.h>

#include "editing/editor_fixture.hpp"

namespace veltrane {
namespace {

using testing::Editor;

TEST(TextMode, TypingOnTheEndOfTextRowChangesNothing)
{
    // The cursor is {column, row}. The single line stands on row 2, which makes row 3 the
    // end-of-text row.
    Editor e("a\n");
    e.d.session.cursor = {1, 3};
    e.type("zz");
    e.settle();
    EXPECT_EQ(e.text(), "a\n");
    EXPECT_EQ(e.m.row_text(3, 9, 21), "╞════════════");
    EXPECT_EQ(e.tones(), (testing::Tones{"ClickLow", "ClickLow"}));  // the row is full at once

    // A fresh editor with one character and then Up: the single click belongs to the z, and
    // leaving the row adds none.
    Editor one("a\n");
    one.d.session.cursor = {1, 3};
    one.type("z<Up>");
    EXPECT_EQ(one.tones(), testing::Tones{"ClickLow"});  // the z went nowhere
    EXPECT_EQ(one.d.session.cursor.row, 2);
}

TEST(TextMode, EnterGoesToTheNextLineAtTheFirstVisibleColumn)
{
    Editor e("one\ntwo\n");
    // Starting in column 3 shows that Enter itself brings the cursor to column 1. The X then types
    // over the "t", and no line is split or added.
    e.d.session.cursor = {3, 2};
    e.type("<Enter>X");
    e.settle();
    EXPECT_EQ(e.text(), "one\nXwo\n");
}

TEST(TextMode, EnterWithAutoIndentGoesUnderTheText)
{
    Editor e("one\n    two\n");
    e.d.options.edit_switches |= edit_switch::auto_indent;
    // The column comes from the line that is entered: "two" starts in column 5, so the X replaces
    // its "t". The indent of "one" would have put it in column 1.
    e.d.session.cursor = {1, 2};
    e.type("<Enter>X");
    e.settle();
    EXPECT_EQ(e.text(), "one\n    Xwo\n");
}

TEST(TextMode, TypingPastColumn72ShiftsTheWindowWithAutoScroll)
{
    Editor e(std::string(80, '-') + "\n");
    e.d.options.edit_switches |= edit_switch::auto_scroll;
    e.d.session.cursor = {72, 2};
    // The "a" fills column 72, the last one visible, and the "b" needs column 73, so the window
    // moves 20 columns. Both type over dashes: 71 + 2 + 7 keeps the line at 80 characters.
    e.type("ab");
    EXPECT_EQ(e.d.screen.window.horizontal_offset, 20);
    e.settle();
    EXPECT_EQ(e.text(), std::string(71, '-') + "ab" + std::string(7, '-') + "\n");
}

TEST(TextMode, LeftAtColumnOneGoesToThePrefixArea)
{
    Editor e("one\n");
    e.d.session.cursor = {1, 2};
    e.type("<Left>");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::PrefixArea);
    // Right leaves the prefix field from its last position, 8.
    e.type("<Right><Right><Right><Right><Right><Right><Right><Right>x", EditMode::PrefixArea);
    e.settle();
    // Seven of the eight Rights reach position 8 and the eighth leaves the field, so the x lands
    // on column 1 of the text.
    EXPECT_EQ(e.text(), "xne\n");
}

TEST(TextMode, ReadOnlyGoesToTheCommandLine)
{
    Editor e("a\n");
    e.d.options.file_switches |= file_switch::read_only;
    // No key is queued, so the message and the change of mode come from entering the loop, not
    // from an edit.
    e.type("");
    EXPECT_EQ(e.message(), "ERROR: Input file is READ ONLY, cannot modify.");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::CommandLine);
}

TEST(TextMode, BelowMinimumGoesToTheCommandLine)
{
    // The second argument keeps the buffer so small that even this short text leaves less than the
    // minimum free.
    Editor e("a\n", 2002);
    e.type("");
    EXPECT_EQ(e.message(), "ERROR: Text buffer free space BELOW MINIMUM. NO MORE changes.");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::CommandLine);
}

TEST(TextMode, SwapAndLineSwitchModes)
{
    Editor e("a\n");
    e.d.session.cursor = {1, 2};
    e.type("<F2>");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::CommandLine);
    EXPECT_EQ(e.m.row_text(24, 1, 8), "COMMAND→");
    e.type("<F2>", EditMode::CommandLine);
    EXPECT_EQ(e.d.session.edit_mode, EditMode::TextEditing);
    e.type("<F3>");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::PrefixArea);
}

TEST(TextMode, TogglesFlipTheirOptionAndTheModeLetters)
{
    Editor e("a\n");
    e.d.session.cursor = {1, 2};
    // The first F1 only changes the key set and makes no click; the four clicks expected below
    // belong to the four toggles.
    e.type("<F1><F5><F8><F9><F10>");
    // 0x3C covers four neighbouring bits, 0x04 to 0x20. One flip each must leave them all set, so
    // they start clear.
    EXPECT_EQ(e.d.options.edit_switches & 0x3C, 0x3C);
    const testing::Tones clicks{"ClickHigh", "ClickHigh", "ClickHigh", "ClickHigh"};
    EXPECT_EQ(e.tones(), clicks);
    // With the F1 typed earlier these make four, which is a full round of the key sets.
    e.type("<F1><F1><F1><F2>");  // back to key set 0, then SWAP
    EXPECT_EQ(e.m.row_text(24, 34, 37), "WMSI");
}

} // namespace
} // namespace veltrane
