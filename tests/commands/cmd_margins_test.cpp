// BOUNDS and MARGIN typed on the command line: the values stored, the BN field of the command
// row, the scale line's bound marks, the margin column of the window, and every refusal leaving
// the settings as they were.
#include <string_view>

#include "commands/command_window_fixture.hpp"

namespace veltrane::testing {
namespace {

using Bounds = CommandWindow;
using Margin = CommandWindow;

TEST_F(Bounds, AcceptedValuesAreStoredAndShownOnTheCommandRow)
{
    struct Case { std::string_view typed; int left, right; std::string_view field; };
    // The command word may be shortened and typed in either case, and "of" or "O" will do for OFF,
    // which stores 0 on both sides. "5 0" is accepted although 5 is greater than 0, because a side
    // set to 0 takes no part in the overlap check.
    constexpr Case cases[] = {
        {"bounds 10 60", 10, 60, " BN→ 10: 60"},
        {"BOUNDS 0 50", 0, 50, " BN→  0: 50"},  // only the right side is limited
        {"bounds 5 0", 5, 0, " BN→  5:  0"},
        {"bou 139 140", 139, 140, " BN→139:140"},
        {"boun of", 0, 0, " BN→  0:  0"},
        {"bounds 20 30 ", 20, 30, " BN→ 20: 30"},
        {"BOUNDS O", 0, 0, " BN→  0:  0"},
    };
    for (const Case& c : cases) {
        enter(c.typed);
        EXPECT_EQ(tones(), Tones{"ClickHigh"}) << c.typed;
        EXPECT_EQ(d.options.left_bound, c.left) << c.typed;
        EXPECT_EQ(d.options.right_bound, c.right) << c.typed;
        // The eleven columns show each bound right-aligned in three places, so 5 and 0 read "  5:
        // 0".
        EXPECT_EQ(m.row_text(24, 50, 60), c.field) << c.typed;
    }
}

TEST_F(Bounds, RefusalsKeepTheBounds)
{
    struct Case { std::string_view typed, message; };
    // A single parameter can only be OFF, so "5" is refused there although it is a valid bound.
    // The left side goes up to 139 and the right up to 140; equal bounds count as overlapping.
    constexpr Case cases[] = {
        {"bounds", "ERROR: TOO FEW parameters in this command."},
        {"bounds 1 2 3", "ERROR: TOO MANY parameters in this command."},
        {"bounds 5", "ERROR: Keyword \"OFF\" expected."},
        {"bounds offf", "ERROR: Keyword \"OFF\" expected."},
        {"bounds 140 0", "ERROR: INVALID left boundary given."},
        {"bounds x 10", "ERROR: INVALID left boundary given."},
        {"bounds 1 141", "ERROR: INVALID right boundary given."},
        {"bounds 1 -5", "ERROR: INVALID right boundary given."},
        {"bounds 10 10", "ERROR: Left & right boundaries OVERLAP."},
        {"bounds 50 20", "ERROR: Left & right boundaries OVERLAP."},
    };
    // Known bounds other than 0 are set first, and no case sets them again. A refusal that stored
    // even one side would show in its own case.
    enter("bounds 3 70");
    for (const Case& c : cases) {
        enter(c.typed);
        EXPECT_EQ(message(), c.message) << c.typed;
        EXPECT_EQ(tones(), Tones{"ErrorTone"}) << c.typed;
        EXPECT_EQ(d.options.left_bound, 3) << c.typed;
        EXPECT_EQ(d.options.right_bound, 70) << c.typed;
        EXPECT_EQ(m.row_text(24, 50, 60), " BN→  3: 70") << c.typed;
    }
}

TEST_F(Bounds, ScaleLineMarksTheBoundsAndFollowsTheirChanges)
{
    d.session.cursor.row = 3;
    enter("column");
    // Text column 1 stands in screen column 9, so columns 9 to 30 show text columns 1 to 22. The
    // right mark at 140 lies outside them.
    EXPECT_EQ(m.row_text(3, 9, 30), "◄---+----1----+----2--");  // the default bounds, 1 and 140
    enter("bounds 2 15");
    // The marks replace the scale's characters at text columns 2 and 15. The scale is already in
    // the window, so the bounds command itself has to redraw it.
    EXPECT_EQ(m.row_text(3, 9, 30), "-◄--+----1----►----2--");
    enter("bounds off");
    EXPECT_EQ(m.row_text(3, 9, 30), "----+----1----+----2--");
}

TEST_F(Margin, AcceptedValuesAreStored)
{
    struct Case { std::string_view typed; int left, right; };
    // The cases build on each other and their order matters: "= 60" keeps the 10 stored by the
    // first case, and "20" keeps the 60 stored by the second. A margin of 0 is exempt from the
    // distance check, as "132 o" shows.
    constexpr Case cases[] = {
        {"margin 10 16", 10, 16},    // six columns apart
        {"margin = 60", 10, 60},     // "=" keeps the left margin
        {"MARGIN 20", 20, 60},       // no right word: the right margin stays
        {"mar =x =", 20, 60},        // only the first byte of the word counts
        {"margin off off", 0, 0},
        {"margin 0 137", 0, 137},
        {"margin 132 o", 132, 0},
        {"margin 100 137", 100, 137},
    };
    for (const Case& c : cases) {
        enter(c.typed);
        EXPECT_EQ(tones(), Tones{"ClickHigh"}) << c.typed;
        EXPECT_EQ(d.options.left_margin, c.left) << c.typed;
        EXPECT_EQ(d.options.right_margin, c.right) << c.typed;
    }
}

TEST_F(Margin, RefusalsKeepTheMargins)
{
    struct Case { std::string_view typed, message; };
    // Two margins other than 0 must be at least six columns apart: 10 and 15 are refused, while 10
    // and 16 are accepted above. The left margin ends at 132 and the right at 137.
    constexpr Case cases[] = {
        {"margin", "ERROR: TOO FEW parameters in this command."},
        {"margin 1 2 3", "ERROR: TOO MANY parameters in this command."},
        {"margin 133", "ERROR: INVALID left margin given."},
        {"margin left", "ERROR: INVALID left margin given."},
        {"margin 1 138", "ERROR: INVALID right margin given."},
        {"margin 10 15", "ERROR: Left & Right margins OVERLAP."},
        {"margin 40 30", "ERROR: Left & Right margins OVERLAP."},
        {"margin 65", "ERROR: Left & Right margins OVERLAP."},  // against the right margin kept
    };
    // The 70 also decides the last case: "margin 65" keeps it as the right margin, and five
    // columns are too few.
    enter("margin 5 70");
    for (const Case& c : cases) {
        enter(c.typed);
        EXPECT_EQ(message(), c.message) << c.typed;
        EXPECT_EQ(tones(), Tones{"ErrorTone"}) << c.typed;
        EXPECT_EQ(d.options.left_margin, 5) << c.typed;
        EXPECT_EQ(d.options.right_margin, 70) << c.typed;
    }
}

TEST_F(Margin, WindowShowsTheNewRightMarginColumn)
{
    // The expected colour is read from the screen settings, so the test does not depend on a
    // particular attribute value.
    const std::uint8_t margin = attribute_of(d.screen, 4);
    enter("margin 1 30");
    // The prefix takes the first 8 screen columns, so text column 30 is screen column 38.
    EXPECT_EQ(m.attribute_at(5, 8 + 30), margin);
    enter("margin 1 40");
    // Moving the margin must also restore the old column; drawing only the new one would leave two
    // marked.
    EXPECT_NE(m.attribute_at(5, 8 + 30), margin);
    EXPECT_EQ(m.attribute_at(5, 8 + 40), margin);
}

} // namespace
} // namespace veltrane::testing
