// DELETE, UNDELE and SPLIT on the window, and Ctrl+End's restore_line.
#include "editing/line_actions.hpp"

#include <gtest/gtest.h>

#include "editing/editor_fixture.hpp"
#include "session/text_modes.hpp"

namespace veltrane {
namespace {

using testing::Editor;
using testing::numbered_lines;

TEST(LineActions, FiveDeletionsComeBackInReverseOrder)
{
    Editor e(numbered_lines(10));
    e.d.session.cursor.row = 2;
    for (int i = 0; i < 6; ++i)
        delete_line(e.d);
    EXPECT_EQ(e.text(), "line 7\nline 8\nline 9\nline 10\n");
    // Each line comes back above the cursor's line, 6 first and 2 last, which restores the
    // original order.
    for (int i = 0; i < 5; ++i)
        undelete_line(e.d);
    EXPECT_EQ(e.text(), testing::numbered_lines(10).substr(7));  // line 1 is forgotten
    EXPECT_EQ(e.row(2), "line 2");
    undelete_line(e.d);
    EXPECT_EQ(e.message(), "ERROR: There are NO saved lines to recover.");
}

TEST(LineActions, DeletingOnRow24RefillsIt)
{
    Editor e(numbered_lines(40));
    e.d.session.cursor.row = 24;
    delete_line(e.d);
    EXPECT_EQ(e.row(24), "line 24");
    EXPECT_EQ(e.row(23), "line 22");
}

TEST(LineActions, MarkersAndEmptyRowsAreNotDeleted)
{
    Editor e(numbered_lines(2));
    // With two lines, row 1 is START OF TEXT, row 4 END OF TEXT and row 5 empty; each refusal
    // clicks once.
    for (int row : {1, 4, 5}) {
        e.d.session.cursor.row = std::uint8_t(row);
        delete_line(e.d);
    }
    EXPECT_EQ(e.text(), numbered_lines(2));
    EXPECT_EQ(e.tones(), (testing::Tones{"ClickLow", "ClickLow", "ClickLow"}));
}

TEST(LineActions, UndeleteOnTheEndOfTextIsRefused)
{
    Editor e(numbered_lines(2));
    e.d.session.cursor.row = 3;
    delete_line(e.d);
    ASSERT_EQ(e.text(), "line 1\n");
    // END OF TEXT has moved up to row 3, under the cursor, so the saved line is refused there.
    undelete_line(e.d);
    EXPECT_EQ(e.message(), "ERROR: Requested function is NOT ALLOWED on this line.");
    EXPECT_EQ(e.text(), "line 1\n");
}

TEST(LineActions, ANewLineDeletedGoesBackToItsPool)
{
    Editor e("a\nb\n");
    e.d.session.cursor = {1, 2};
    e.type("typed<Up>", EditMode::Input);  // the line stays new, never written back
    e.d.session.cursor.row = 3;
    ASSERT_NE(e.line(3).flags & line_flag::is_new, 0);
    delete_line(e.d);
    // Deleting a line that never reached the buffer must not use up a slot for UNDELE.
    EXPECT_EQ(e.d.editing.saved[0], nullptr);
    ASSERT_TRUE(commit_rows(e.d.buffer));
    EXPECT_EQ(e.text(), "a\nb\n");
}

TEST(LineActions, SplitAtColumnOneAndAtTheEnd)
{
    Editor e("abc\ndef\n");
    // Positions are column, then row: column 1 of "def" puts an empty line before it.
    e.d.session.entry = {1, 3};
    key_split(e.d);
    EXPECT_EQ(e.text(), "abc\n\ndef\n");
    EXPECT_EQ(e.row(4), "def");
    // Column 4 is just past "def", where nothing is left to move down.
    e.d.session.entry = {4, 4};
    key_split(e.d);
    EXPECT_EQ(e.message(), "ERROR: Line cannot be SPLIT at this point.");
    EXPECT_EQ(e.text(), "abc\n\ndef\n");
}

TEST(LineActions, SplitInTheMiddleAndAfterATab)
{
    Editor e("ab\tcd\n");
    // The tab fills columns 3 to 8 and stays with the first half.
    e.d.session.entry = {9, 2};  // on the c after the tab's fill
    key_split(e.d);
    EXPECT_EQ(e.text(), "ab\t\ncd\n");
    EXPECT_EQ(e.row(3), "cd");
}

TEST(LineActions, SplitWithNoFreeByteLeavesTheText)
{
    // Capacity 5 equals the text's size, leaving no byte for the second 0x0A.
    Editor e("abcd\n", 5);
    e.d.session.entry = {3, 2};
    key_split(e.d);
    EXPECT_EQ(e.text(), "abcd\n");
}

TEST(LineActions, RestoreLineDropsTheChanges)
{
    Editor e("original\n");
    e.d.session.cursor = {1, 2};
    e.type("XXX<C-End>");
    EXPECT_EQ(e.row(2), "original");
    // Writing the window back proves no change was still pending in the record.
    e.settle();
    EXPECT_EQ(e.text(), "original\n");
}

} // namespace
} // namespace veltrane
