// Moving the window: scrolling by rows, top and bottom, sideways shifts,
// the position mark, and the cursor keys at the first and last rows.
#include "editing/scrolling.hpp"

#include <gtest/gtest.h>

#include "editing/cursor_keys.hpp"
#include "editing/editor_fixture.hpp"

namespace veltrane {
namespace {

using testing::Editor;
using testing::numbered_lines;

constexpr std::string_view start_row = "╞════════════════════════════ START OF TEXT ═══════════════════════════╡";
constexpr std::string_view end_row = "╞═════════════════════════════ END OF TEXT ════════════════════════════╡";

TEST(Scrolling, DownCountsRowsFromTheTop)
{
    struct Case {
        std::uint16_t count;
        std::string_view top;
    };
    constexpr Case cases[] = {{1, "line 1"}, {24, "line 24"}, {30, "line 30"}};
    for (const Case& c : cases) {
        Editor e(numbered_lines(60));
        EXPECT_TRUE(cmd_move_down(e.d, c.count));
        EXPECT_EQ(e.row(1), c.top) << c.count;
    }
}

TEST(Scrolling, DownAfterTheFirstWindowCountsLines)
{
    Editor e(numbered_lines(60));
    ASSERT_TRUE(cmd_move_down(e.d, 1));
    ASSERT_TRUE(cmd_move_down(e.d, 30));
    EXPECT_EQ(e.row(1), "line 31");
    ASSERT_TRUE(cmd_move_down(e.d, 24));
    EXPECT_EQ(e.row(1), "line 55");
}

TEST(Scrolling, DownStopsWithTheEndOfTextInTheWindow)
{
    Editor e(numbered_lines(10));
    EXPECT_FALSE(cmd_move_down(e.d, 3));
    EXPECT_EQ(e.d.session.cursor.row, 12);
    EXPECT_EQ(e.tones(), testing::Tones{"ClickLow"});
    EXPECT_FALSE(cmd_move_down(e.d, 0));
}

TEST(Scrolling, UpPastTheStartShowsTheTop)
{
    Editor e(numbered_lines(60));
    ASSERT_TRUE(cmd_move_down(e.d, 3));
    EXPECT_EQ(e.row(1), "line 3");
    EXPECT_TRUE(cmd_move_up(e.d, 5));
    EXPECT_EQ(e.row(1), start_row);
    EXPECT_FALSE(cmd_move_up(e.d, 1));
}

TEST(Scrolling, BottomShowsTheLastLinesOrBehavesAsTop)
{
    Editor e(numbered_lines(30));
    EXPECT_TRUE(cmd_move_bottom(e.d));
    EXPECT_EQ(e.row(24), end_row);
    EXPECT_EQ(e.row(1), "line 8");
    EXPECT_EQ(e.d.session.cursor.row, 24);
    EXPECT_FALSE(cmd_move_bottom(e.d));
    EXPECT_TRUE(cmd_move_top(e.d));
    EXPECT_EQ(e.row(1), start_row);

    Editor short_text(numbered_lines(23));
    short_text.d.session.cursor.row = 7;
    EXPECT_TRUE(cmd_move_bottom(short_text.d));
    EXPECT_EQ(short_text.row(1), start_row);
    EXPECT_EQ(short_text.d.session.cursor.row, 1);
}

TEST(Scrolling, SidewaysShiftsStopAtTheirLimits)
{
    Editor e(std::string(139, 'x') + "\n");
    EXPECT_FALSE(cmd_move_left(e.d, 5));
    EXPECT_TRUE(cmd_move_right(e.d, 100));
    EXPECT_EQ(e.d.screen.window.horizontal_offset, 68);
    EXPECT_EQ(e.d.screen.window.first_visible, 69);
    EXPECT_FALSE(cmd_move_right(e.d, 1));
    EXPECT_EQ(e.row(2).size(), 71u);  // positions 69 to 139
    EXPECT_TRUE(cmd_move_left(e.d, 100));
    EXPECT_EQ(e.d.screen.window.horizontal_offset, 0);
    EXPECT_EQ(e.tones(), (testing::Tones{"ClickLow", "ClickLow"}));
}

TEST(Scrolling, SwapMarkGoesBackAndForth)
{
    Editor e(numbered_lines(80));
    ASSERT_TRUE(cmd_move_down(e.d, 10));
    e.d.session.cursor.row = 5;
    ASSERT_TRUE(set_mark(e.d));
    ASSERT_TRUE(cmd_move_down(e.d, 30));
    e.d.session.cursor.row = 9;
    ASSERT_TRUE(swap_mark(e.d));
    EXPECT_EQ(e.row(5), "line 14");
    EXPECT_EQ(e.d.session.cursor.row, 5);
    ASSERT_TRUE(swap_mark(e.d));
    EXPECT_EQ(e.row(9), "line 48");
    EXPECT_EQ(e.d.session.cursor.row, 9);
}

// The mark on line 3 in row 3 (line 1 at the top): going back, the START OF
// TEXT row comes above line 1, so line 3 lands in row 4 and the cursor with it.
TEST(Scrolling, SwapMarkNearTheStartPutsTheCursorOnTheMarkedLine)
{
    Editor e(numbered_lines(80));
    ASSERT_TRUE(cmd_move_down(e.d, 1));
    e.d.session.cursor.row = 3;
    ASSERT_TRUE(set_mark(e.d));
    ASSERT_TRUE(cmd_move_down(e.d, 40));
    ASSERT_TRUE(swap_mark(e.d));
    EXPECT_EQ(e.row(4), "line 3");
    EXPECT_EQ(e.d.session.cursor.row, 4);
}

// A change of the text can leave the mark inside a line: it goes back to
// the start of that line instead of starting the window mid-line.
TEST(Scrolling, SwapMarkSnapsAStaleMarkToItsLineStart)
{
    Editor e("aaa\nbbb\nccc\n" + numbered_lines(40));
    e.d.session.cursor.row = 4;  // ccc
    ASSERT_TRUE(set_mark(e.d));
    ASSERT_TRUE(cmd_move_down(e.d, 20));
    close_gap(e.d.buffer, 10, 4);  // "b\ncc" goes: the line is now "bbc", the mark at its "c"
    ASSERT_EQ(e.d.buffer.marks.position_mark.offset, 6);
    e.d.session.cursor.row = 1;
    ASSERT_TRUE(swap_mark(e.d));
    EXPECT_EQ(e.row(3), "bbc");  // now the second line, below START OF TEXT and aaa
    EXPECT_EQ(e.d.session.cursor.row, 3);
    e.settle();
    EXPECT_EQ(e.text().substr(0, 8), "aaa\nbbc\n");
}

TEST(Scrolling, NoMarkOrANewFileRefusesTheSwap)
{
    Editor e(numbered_lines(5));
    EXPECT_FALSE(swap_mark(e.d));
    e.d.session.cursor.row = 3;
    ASSERT_TRUE(set_mark(e.d));
    reset_edit_state(e.d);
    fill_rows(e.d.buffer, e.d.options, 1, 0, window_rows);
    EXPECT_FALSE(swap_mark(e.d));
    EXPECT_EQ(e.tones(), (testing::Tones{"ClickLow", "ClickLow"}));
}

TEST(CursorKeys, DownOnRow24WrapsOrScrolls)
{
    Editor e(numbered_lines(80));
    e.d.session.entry = {1, 24};
    key_cursor_down(e.d);
    EXPECT_EQ(e.d.session.cursor.row, 1);
    EXPECT_EQ(e.row(1), start_row);

    e.d.options.edit_switches |= edit_switch::auto_scroll;
    e.d.session.entry = {1, 24};
    key_cursor_down(e.d);
    EXPECT_EQ(e.d.session.cursor.row, 13);
    EXPECT_EQ(e.row(13), "line 24");

    e.d.options.vt_scroll_inc = 24;
    e.d.session.entry = {1, 24};
    key_cursor_down(e.d);
    EXPECT_EQ(e.d.session.cursor.row, 1);
    EXPECT_EQ(e.row(1), "line 36");
}

TEST(CursorKeys, UpOnRow1ScrollsBackOrGoesToTheLastLine)
{
    Editor e(numbered_lines(5));
    e.d.session.entry = {1, 1};
    key_cursor_up(e.d);
    EXPECT_EQ(e.d.session.cursor.row, 7);  // below END OF TEXT the rows are empty

    Editor s(numbered_lines(80));
    s.d.options.edit_switches |= edit_switch::auto_scroll;
    ASSERT_TRUE(cmd_move_down(s.d, 30));
    s.d.session.entry = {1, 1};
    key_cursor_up(s.d);
    EXPECT_EQ(s.row(s.d.session.cursor.row), "line 29");
}

TEST(CursorKeys, DownFromTheEndOfTextGoesToRow1)
{
    Editor e(numbered_lines(3));
    e.d.session.entry = {1, 5};
    key_cursor_down(e.d);
    EXPECT_EQ(e.d.session.cursor.row, 1);
}

} // namespace
} // namespace veltrane
