// The movement commands as the command line runs them: typed words through execute_command
// and the real command table, on a window over a text of 100 lines.
#include "commands/command_window_fixture.hpp"

namespace veltrane {
namespace {

using testing::Tones;

class MoveCommand : public testing::CommandWindow {};

TEST_F(MoveCommand, DownAndUpMoveTheWindowByTheirCount)
{
    enter("down 3");
    EXPECT_EQ(row(1), "line 3");  // the START OF TEXT row counts as a row
    enter("d");
    EXPECT_EQ(row(1), "line 15");  // VT SCROLL INC, 12 by default
    enter("DOWN +30 and more");
    EXPECT_EQ(row(1), "line 45");
    enter("u 43");
    EXPECT_EQ(row(1), "line 2");
    enter("up 5");  // past the top: the top of the text
    EXPECT_EQ(row(1), "START");
    EXPECT_EQ(m.sound.tones, Tones{});
}

TEST_F(MoveCommand, TopAndBottom)
{
    enter("b");
    EXPECT_EQ(row(24), "END");
    EXPECT_EQ(row(1), "line 78");
    EXPECT_EQ(d.session.cursor.row, 24);
    enter("t extra words");
    EXPECT_EQ(row(1), "START");
    EXPECT_EQ(d.session.cursor.row, 1);
    enter("TOP");  // already there
    EXPECT_EQ(m.sound.tones, Tones{"ClickLow"});
}

TEST_F(MoveCommand, CountOfZeroIsRefusedWithAClick)
{
    enter("down 3");
    for (std::string_view typed : {"down 0", "up 00000"}) {
        enter(typed);
        EXPECT_EQ(m.sound.tones, Tones{"ClickLow"}) << typed;
        EXPECT_EQ(row(1), "line 3") << typed;
    }
}

TEST_F(MoveCommand, LargestCountsReachTheEnds)
{
    enter("down 65535");
    EXPECT_EQ(row(24), "END");
    enter("up 65535");
    EXPECT_EQ(row(1), "START");
    enter("right 20");
    enter("right 65535");
    EXPECT_EQ(d.screen.window.horizontal_offset, 68);
    EXPECT_EQ(m.row_text(24, 61, 71), " WI→ 69:140");
    enter("left 65535");
    EXPECT_EQ(d.screen.window.horizontal_offset, 0);
    EXPECT_EQ(m.row_text(24, 61, 71), " WI→  1: 72");
}

TEST_F(MoveCommand, BadCountsMoveNothing)
{
    struct Case { std::string_view typed, message; };
    constexpr Case cases[] = {
        {"down 65536", "ERROR: INVALID count value."},
        {"down 3x", "ERROR: INVALID count value."},
        {"up -", "ERROR: INVALID count value."},
        {"down -3", "ERROR: Requested scroll is OUT OF RANGE."},
        {"down *", "ERROR: Requested scroll is OUT OF RANGE."},
        {"right *", "ERROR: Requested scroll is OUT OF RANGE."},
        {"left -1", "ERROR: Requested scroll is OUT OF RANGE."},
    };
    enter("right 20");
    enter("down 3");
    for (const Case& c : cases) {
        enter(c.typed);
        EXPECT_EQ(message().substr(0, c.message.size()), c.message) << c.typed;
        EXPECT_EQ(m.sound.tones, Tones{"ErrorTone"}) << c.typed;
        EXPECT_EQ(row(1), "line 3") << c.typed;
        EXPECT_EQ(d.screen.window.horizontal_offset, 20) << c.typed;
    }
}

TEST_F(MoveCommand, RightAndLeftShiftTheWindow)
{
    enter("right");
    EXPECT_EQ(d.screen.window.horizontal_offset, 20);  // HZ SCROLL INC, 20 by default
    enter("r 30");
    EXPECT_EQ(d.screen.window.horizontal_offset, 50);
    enter("left 45");
    EXPECT_EQ(d.screen.window.horizontal_offset, 5);
    enter("l");
    EXPECT_EQ(d.screen.window.horizontal_offset, 0);
    enter("left");  // not shifted: refused
    EXPECT_EQ(m.sound.tones, Tones{"ClickLow"});
}

} // namespace
} // namespace veltrane
