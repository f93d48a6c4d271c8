// edit_field on window lines and on a command-line-shaped record: typing in
// both modes, tabs, the full line, the refusals that keep every character,
// deleting and putting back, and the exit codes.
#include "editing/edit_field.hpp"

#include <gtest/gtest.h>

#include "editing/editor_fixture.hpp"

namespace veltrane {
namespace {

using testing::Editor;

constexpr std::string_view line_full = "ERROR: Line is FULL. Insert character(s) NOT accepted.";

// Runs edit_field on row 2 (the first text line) until the script's closing <Up>.
FieldExit edit_row(Editor& e, std::string_view keys, std::uint8_t position = 1, int row = 2)
{
    e.m.keyboard.type(keys);
    return edit_field(e.d, e.line(row), row, position, FieldStart::KeepText);
}

// Runs edit_field on row 2 until the keys are used up, so that a message
// still shows (the next key would clear it).
void edit_until_done(Editor& e, std::string_view keys, std::uint8_t position = 1)
{
    e.m.keyboard.type(keys);
    EXPECT_THROW(edit_field(e.d, e.line(2), 2, position, FieldStart::KeepText), std::runtime_error);
}

// The record's characters as they would be stored (fillers dropped), no 0x0A.
std::string stored(const LineRecord& r)
{
    std::string out;
    for (std::size_t p = 0; out.size() + 1 < r.length && p < r.text.size(); ++p)
        if (r.text[p] != tab_filler)
            out += char(r.text[p]);
    return out;
}

TEST(EditField, OvertypeThenInsertAtColumnOne)
{
    Editor e("abcd\n");
    const FieldExit exit = edit_row(e, "XY<Ins>Z<Up>");
    EXPECT_EQ(exit.code, std::uint8_t(KeyCode::Up));
    EXPECT_EQ(exit.position, 4);
    EXPECT_EQ(stored(e.line(2)), "XYZcd");
    EXPECT_EQ(e.row(2), "XYZcd");
    EXPECT_NE(e.line(2).flags & line_flag::changed, 0);
}

TEST(EditField, TabThenLettersLandOnTheNextStop)
{
    Editor e("\n");
    edit_row(e, "<Tab>abc<Up>");
    const LineRecord& r = e.line(2);
    EXPECT_EQ(r.text[0], 0x09);
    EXPECT_EQ(r.text[8], 'a');
    EXPECT_EQ(r.text[10], 'c');
    EXPECT_EQ(e.row(2), "        abc");
}

TEST(EditField, CharacterTypedOnATabGoesInFrontAndTheTabShrinks)
{
    Editor e("ab\tcd\n");
    edit_row(e, "X<Up>", 3);  // overtype mode, the cursor on the tab
    EXPECT_EQ(stored(e.line(2)), "abX\tcd");
    EXPECT_EQ(e.row(2), "abX     cd");  // cd stays on position 9
}

TEST(EditField, OvertypeIntoPosition140OverflowsAndKeeps139Characters)
{
    Editor e(std::string(139, 'a') + "\n");
    e.d.screen.window.horizontal_offset = 68;
    const FieldExit exit = edit_row(e, "Q", 140);
    EXPECT_EQ(exit.code, field_exit::enter);
    EXPECT_EQ(exit.overflow, 'Q');
    EXPECT_EQ(e.line(2).length, 140);
    EXPECT_EQ(stored(e.line(2)), std::string(139, 'a'));
    EXPECT_EQ(e.tones(), testing::Tones{"ClickLow"});
}

TEST(EditField, InsertWithPosition139TakenIsRefusedAndTheLineKept)
{
    Editor e(std::string(139, 'a') + "\n");
    edit_until_done(e, "<Ins>b", 5);
    tidy_line(e.line(2));
    EXPECT_EQ(stored(e.line(2)), std::string(139, 'a'));
    EXPECT_EQ(e.message(), line_full);
}

// A line may hold n - 1 characters: inserting into position 139 stores the
// character there instead of dropping it.
TEST(EditField, InsertIntoPosition139StoresTheCharacter)
{
    Editor e(std::string(138, 'a') + "\n");
    e.d.screen.window.horizontal_offset = 68;
    const FieldExit exit = edit_row(e, "<Ins>Z<Up>", 139);
    EXPECT_EQ(stored(e.line(2)), std::string(138, 'a') + "Z");
    EXPECT_EQ(exit.overflow, 0);
    EXPECT_EQ(exit.position, 140);
}

// Inserting in front of a one-position tab moves it to a stop eight wide:
// the text after it would be pushed out of the line, so the key is refused.
TEST(EditField, InsertThatWouldPushTextOutThroughATabIsRefused)
{
    const std::string line = std::string(7, 'a') + "\t" + std::string(129, 'b') + "c";
    Editor e(line + "\n");
    edit_until_done(e, "<Ins>X");
    tidy_line(e.line(2));
    EXPECT_EQ(stored(e.line(2)), line);
    EXPECT_EQ(e.message(), line_full);
}

TEST(EditField, TabThatWouldPushTextOutIsRefusedInOvertypeToo)
{
    const std::string line = "a" + std::string(132, 'b') + "c";  // 134 characters
    Editor e(line + "\n");
    edit_until_done(e, "<Tab>", 1);  // replacing the a by a tab of width 8 needs 7 more
    tidy_line(e.line(2));
    EXPECT_EQ(stored(e.line(2)), line);
    EXPECT_EQ(e.message(), line_full);
}

// A line whose tabs need more positions than one record holds is shown on
// two rows and written back as one line: its pieces together keep within
// 139 characters.
TEST(EditField, PiecesOfOneLineCannotGrowItPast139Characters)
{
    std::string line = "t\tabs\t" + std::string(60, 'y');
    line += std::string(longest_line - line.size(), 'L');
    Editor e(line + "\n");
    ASSERT_TRUE(e.line(2).continues);
    edit_until_done(e, "<Ins>X", 1);
    EXPECT_EQ(e.message(), line_full);
    e.m.keyboard.type("Z");  // insert is still on
    EXPECT_THROW(edit_field(e.d, e.line(3), 3, 1, FieldStart::KeepText), std::runtime_error);
    EXPECT_EQ(e.message(), line_full);
    e.settle();
    EXPECT_EQ(e.text(), line + "\n");
}

TEST(EditField, EscPutsBackDeletedCharactersInTheirFirstOrder)
{
    Editor e("one two\n");
    const FieldExit exit = edit_row(e, "<Del><Del><Del><Ins><Esc><Esc><Esc><Up>", 5);
    EXPECT_EQ(stored(e.line(2)), "one two");
    EXPECT_EQ(exit.position, 5);
    EXPECT_EQ(e.d.editing.undelete.count, 0);
}

// Esc's room check is that of the character it takes back: a tab eight
// positions wide does not fit where a plain character would.
TEST(EditField, EscChecksTheRoomOfTheCharacterItTakesBack)
{
    const std::string full = std::string(132, 'b');
    Editor e("\tx\n" + full + "\n");
    edit_row(e, "<Del><Up>");  // the tab goes onto the stack
    ASSERT_EQ(e.d.editing.undelete.count, 1);
    e.m.keyboard.type("<Ins><Esc>");
    EXPECT_THROW(edit_field(e.d, e.line(3), 3, 1, FieldStart::KeepText), std::runtime_error);
    EXPECT_EQ(e.message(), line_full);
    tidy_line(e.line(3));
    EXPECT_EQ(stored(e.line(3)), full);
    EXPECT_EQ(e.d.editing.undelete.count, 1);  // still there for a place with room
}

TEST(EditField, EscWithAnEmptyStackOnlyClicks)
{
    Editor e("one\n");
    edit_row(e, "<Ins><Esc><Up>");
    EXPECT_EQ(stored(e.line(2)), "one");
    EXPECT_EQ(e.tones(), testing::Tones{"ClickLow"});
}

TEST(EditField, EndErasesToTheEndAndEscBringsItBack)
{
    Editor e("keep gone\n");
    edit_row(e, "<End><Up>", 5);
    EXPECT_EQ(stored(e.line(2)), "keep");
    edit_row(e, "<Ins><Esc><Esc><Esc><Esc><Esc><Up>", 5);
    EXPECT_EQ(stored(e.line(2)), "keep gone");
}

TEST(EditField, BackspaceAtTheStartAndDelAtTheEndChangeNothing)
{
    Editor e("abc\n");
    edit_row(e, "<BS><Up>", 1);
    edit_row(e, "<Del><Up>", 4);
    EXPECT_EQ(stored(e.line(2)), "abc");
    EXPECT_EQ(e.row(2), "abc");
    EXPECT_EQ(e.tones(), testing::Tones{"ClickLow"});
}

TEST(EditField, BackspaceRemovesTheCharacterToTheLeft)
{
    Editor e("abc\n");
    edit_row(e, "<BS><Up>", 3);
    EXPECT_EQ(stored(e.line(2)), "ac");
    EXPECT_EQ(e.row(2), "ac");
}

TEST(EditField, UpRightAfterEnteringReturnsTheEntryPosition)
{
    Editor e("\tx\n");
    // Position 4 is fill: the cursor goes to the tab, the entry position comes back.
    const FieldExit exit = edit_row(e, "<Up>", 4);
    EXPECT_EQ(exit.position, 4);
    const FieldExit moved = edit_row(e, "<Right><Up>", 4);
    EXPECT_EQ(moved.position, 9);
}

TEST(EditField, CtrlEndMarksTheLineForErasing)
{
    Editor e("abc\n");
    const FieldExit exit = edit_row(e, "<C-End>");
    EXPECT_EQ(exit.code, field_exit::erase);
    EXPECT_EQ(e.line(2).flags & 0xA0, 0xA0);
    EXPECT_EQ(e.line(2).length, 1);
}

TEST(EditField, LeftAndRightEdgesLeaveWithTheirCodes)
{
    Editor e("abc\n");
    EXPECT_EQ(edit_row(e, "<Left>").code, field_exit::left_edge);
    EXPECT_EQ(edit_row(e, "<Home><Home>", 2).code, field_exit::left_edge);
    EXPECT_EQ(edit_row(e, "<Right>", 72).code, field_exit::right_edge);
    EXPECT_EQ(edit_row(e, "x", 72).code, field_exit::right_edge);
}

TEST(EditField, WordMovesStopAtWordStarts)
{
    Editor e("one, two three\n");
    EXPECT_EQ(edit_row(e, "<C-Right><C-Right><Up>").position, 10);
    EXPECT_EQ(edit_row(e, "<C-Left><Up>", 13).position, 10);
    EXPECT_EQ(edit_row(e, "<C-Left><C-Left><Up>", 13).position, 6);
}

TEST(EditField, LeavingDropsTrailingBlanksAndTabs)
{
    Editor e("ab\n");
    edit_row(e, "<Right><Right>  <Tab><Up>");
    EXPECT_EQ(e.line(2).length, 3);
    Editor blanks("x\n");
    edit_row(blanks, "   <Up>");
    EXPECT_EQ(blanks.line(2).length, 1);
}

// The command line's shape: 70 bytes, plain tabs, drawn without the offset.
TEST(EditField, CommandFieldOverflowsAtItsSeventiethCharacter)
{
    Editor e;
    LineRecord field{};
    field.entry_options = entry_option::plain_tab | entry_option::no_offset;
    field.maximum_length = 70;
    field.screen_column_offset = 10;
    e.m.keyboard.type(std::string(70, 'k'));
    const FieldExit exit = edit_field(e.d, field, 24, 1, FieldStart::Empty);
    EXPECT_EQ(exit.code, field_exit::enter);
    EXPECT_EQ(exit.overflow, 'k');
    EXPECT_EQ(field.length, 70);
    EXPECT_EQ(e.tones(), testing::Tones{"ClickLow"});
}

// The window's rows must always fit the buffer when written back: a key
// that would grow them past the free space is refused.
TEST(EditField, GrowthBeyondTheFreeSpaceIsRefused)
{
    Editor e("ab\n", 6);  // three bytes free
    edit_until_done(e, "<Ins>123");
    tidy_line(e.line(2));
    EXPECT_EQ(stored(e.line(2)), "12ab");
    EXPECT_EQ(e.message(), "ERROR: Text buffer free space BELOW MINIMUM. NO MORE changes.");
    ASSERT_TRUE(commit_rows(e.d.buffer));
    EXPECT_EQ(e.text(), "12ab\n");
}

TEST(EditField, MacroTextGoesInAtTheCursor)
{
    Editor e("ac\n");
    auto& macro = e.d.options.macros[0].bytes;
    macro[0] = 0x81;
    macro[1] = 3;
    std::copy_n("XYZ", 3, macro.begin() + 3);
    store_le16(e.d.options.macro_count, 1);
    const FieldExit exit = edit_row(e, "<Right><A-a><Up>");
    EXPECT_EQ(stored(e.line(2)), "aXYZc");
    EXPECT_EQ(exit.position, 5);
}

} // namespace
} // namespace veltrane
