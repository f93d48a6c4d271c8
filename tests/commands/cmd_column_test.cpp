// COLUMN and LINENO typed on the command line: where the scale row goes in, what drops off
// the window, where the cursor goes, and the line number shown.
#include <string_view>

#include "commands/command_window_fixture.hpp"

namespace veltrane::testing {
namespace {

using Column = CommandWindow;
using Lineno = CommandWindow;

TEST_F(Column, ScaleGoesInAtTheCursorRowAndTheRowsBelowMoveDown)
{
    d.session.cursor.row = 5;  // line 4
    enter("column");
    EXPECT_EQ(row(4), "line 3");
    EXPECT_EQ(row(5), "SCALE");
    EXPECT_EQ(row(6), "line 4");
    EXPECT_EQ(row(24), "line 22");  // line 23 dropped off
    EXPECT_EQ(d.session.cursor.row, 6);
    // The default bounds, 1 and 140, are marked.
    EXPECT_EQ(m.row_text(5), ".......║◄---+----1----+----2----+----3----+----4----+----5"
                             "----+----6----+----7--");
    EXPECT_EQ(m.row_text(6, 9, 14), "line 4");
    EXPECT_EQ(tones(), Tones{});
}

TEST_F(Column, OnTheLastRowTheScaleTakesItsPlace)
{
    d.session.cursor.row = 24;
    enter("col");
    EXPECT_EQ(row(23), "line 22");
    EXPECT_EQ(row(24), "SCALE");
    EXPECT_EQ(d.session.cursor.row, 24);
    // On the command line row 24 shows the command row; in text editing the scale shows.
    d.session.edit_mode = EditMode::TextEditing;
    redraw_rows(d, 24, 1);
    EXPECT_EQ(m.row_text(24, 9, 18), "◄---+----1");
}

TEST_F(Column, RefusedOnTheStartOfTextRow)
{
    enter("column");
    EXPECT_EQ(message(), "ERROR: Requested function is NOT ALLOWED on this line.");
    EXPECT_EQ(tones(), Tones{"ErrorTone"});
    EXPECT_EQ(row(1), "START");
    EXPECT_EQ(row(2), "line 1");
}

TEST_F(Column, ScaleScrollsSidewaysWithTheText)
{
    d.session.cursor.row = 2;
    enter("column");
    enter("right 65");
    EXPECT_EQ(m.row_text(2, 9, 80), "----7----+----8----+----9----+----0----+----1----+----2"
                                    "----+----3----+--");
    enter("right 10");  // as far as the window goes: columns 69 to 140
    EXPECT_EQ(m.row_text(2, 9, 80).substr(60), "-3----+----►");
}

TEST_F(Column, ChangedLinesAreWrittenBackBeforeTheLastRowDropsOff)
{
    LineRecord& last = *row_line(d.buffer, 24);  // line 23
    last.text[0] = 'L';
    last.flags |= line_flag::changed;
    d.session.cursor.row = 10;
    enter("column");
    const TextBuffer& t = d.buffer.text;
    const std::string text(t.bytes.begin(), t.bytes.begin() + t.end);
    EXPECT_NE(text.find("\nLine 23\n"), std::string::npos);
}

TEST_F(Column, NothingDropsWhenTheWindowCannotBeWrittenBack)
{
    TextBuffer& t = d.buffer.text;
    t.capacity = t.end;  // no byte of room
    t.free = 0;
    LineRecord& last = *row_line(d.buffer, 24);
    last.text[6] = '3';
    last.text[7] = '3';
    last.text[8] = 0x0A;
    last.length = 9;
    last.flags |= line_flag::changed;
    d.session.cursor.row = 10;
    enter("column");
    EXPECT_EQ(message(), "ERROR: Text buffer free space BELOW MINIMUM. NO MORE changes.");
    EXPECT_EQ(row(24), "line 233");
    EXPECT_EQ(row(10), "line 9");
}

TEST_F(Lineno, ShowsTheNumberOfTheCursorLine)
{
    struct Case { int row; std::string_view message; };
    constexpr Case cases[] = {
        {2, "Current line is:     1"},
        {12, "Current line is:    11"},
        {24, "Current line is:    23"},
    };
    for (const Case& c : cases) {
        d.session.cursor.row = std::uint8_t(c.row);
        enter("lineno");
        EXPECT_EQ(message(), c.message) << c.row;
        EXPECT_EQ(tones(), Tones{"InfoTone"}) << c.row;
    }
    enter("down 80");
    d.session.cursor.row = 3;
    enter("lin");
    EXPECT_EQ(message(), "Current line is:    82");
}

TEST_F(Lineno, RefusedOnMarkersAndTheScale)
{
    d.session.cursor.row = 4;
    enter("column");  // the cursor goes on to row 5
    for (int r : {1, 4}) {
        d.session.cursor.row = std::uint8_t(r);
        enter("lineno");
        EXPECT_EQ(message(), "ERROR: Requested function is NOT ALLOWED on this line.") << r;
    }
    d.session.cursor.row = 5;
    enter("lineno");
    EXPECT_EQ(message(), "Current line is:     3");
    enter("bottom");
    d.session.cursor.row = 24;
    enter("lineno");
    EXPECT_EQ(message(), "ERROR: Requested function is NOT ALLOWED on this line.");
}

} // namespace
} // namespace veltrane::testing
