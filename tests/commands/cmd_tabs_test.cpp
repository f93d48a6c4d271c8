// TABS and MASK through the command line and the ruler editor of row 25: the stops and the
// mask stored from the edited line, the view shifted to columns 71 on, erasing, leaving
// unchanged, and a message over the edited line giving the row back to it.
#include <algorithm>
#include <string>
#include <string_view>

#include "editing/editor_fixture.hpp"

namespace veltrane::testing {
namespace {

// The ruler of row 24 and the line of row 25 as the keys left them; the keys end inside it.
struct RulerEditor : ::testing::Test {
    Editor e{"\tA\nabcdefghijkl\tZ\n"};
    DataArea& d = e.d;

    void type(std::string_view keys) { e.type(keys, EditMode::CommandLine); }
    std::string row(int r) { return e.m.row_text(r); }
};

TEST_F(RulerEditor, MarkedColumnsBecomeTheOnlyStops)
{
    // End erases from the cursor on; marks in columns 5 and 11.
    type("tabs<Enter><End>    X     X<Enter>");
    EXPECT_EQ(d.options.tab_fill[0], 3);   // a tab in column 1 fills up to column 5
    EXPECT_EQ(d.options.tab_fill[3], 0);   // column 5 is a stop
    EXPECT_EQ(d.options.tab_fill[5], 4);   // a tab in column 6 fills up to column 11
    EXPECT_TRUE(std::ranges::all_of(d.options.tab_fill.begin() + 10, d.options.tab_fill.end(),
                                    [](std::uint8_t fill) { return fill == 0; }));
    // The window is laid out again with the new stops: A in column 5, Z right after its tab.
    EXPECT_EQ(e.row(2), "    A");
    EXPECT_EQ(e.row(3), "abcdefghijkl Z");
    EXPECT_EQ(e.text(), "\tA\nabcdefghijkl\tZ\n");
    EXPECT_EQ(e.m.row_text(24, 1, 8), "COMMAND→");
    EXPECT_EQ(d.screen.message.flags & message_flag::input_line, 0);
}

TEST_F(RulerEditor, ErasingTheLineLoadsTheDefaultStops)
{
    type("tabs<Enter><End>  X<Enter>");
    ASSERT_EQ(d.options.tab_fill[1], 0);
    EXPECT_EQ(e.row(2), "  A");
    // Ctrl+End clicks and leaves the text showing; Enter then restores stops every 8 columns.
    type("tabs<Enter><C-End><Enter>");
    EXPECT_EQ(e.tones(), (Tones{"ClickLow"}));
    EXPECT_EQ(d.options.tab_fill, default_profile_options().tab_fill);
    EXPECT_EQ(e.row(2), "        A");
}

TEST(RulerEditorFull, NewStopsWaitUntilTheWindowCanBeWrittenBack)
{
    Editor e{"\tA\n", 3};  // no byte of room
    LineRecord& line = e.line(2);
    line.text[9] = 'B';  // A and B: one byte more than the buffer holds
    line.text[10] = 0x0A;
    line.length = 4;
    line.flags |= line_flag::changed;
    e.type("tabs<Enter><End>  X<Enter>", EditMode::CommandLine);
    EXPECT_EQ(e.message(), "ERROR: Text buffer free space BELOW MINIMUM. NO MORE changes.");
    EXPECT_EQ(e.d.options.tab_fill, default_profile_options().tab_fill);
    EXPECT_EQ(e.row(2), "        AB");  // the line as typed, still in its record
}

TEST_F(RulerEditor, ErasedLineStillShowsUntilTheEditEnds)
{
    type("tabs<Enter><C-End>");
    EXPECT_EQ(row(25).substr(0, 12), "        ↨ ");
}

TEST_F(RulerEditor, LeavingUnchangedKeepsTheStopsAndGivesTheRowsBack)
{
    d.options.tab_fill[0] = 0;  // a stop in column 2 as well
    const auto before = d.options.tab_fill;
    type("tabs<Enter><Right><Right><Enter>");
    EXPECT_EQ(d.options.tab_fill, before);
    EXPECT_EQ(e.m.row_text(24, 1, 8), "COMMAND→");
    EXPECT_EQ(row(25).substr(0, 7), "01 KEYS");
    EXPECT_EQ(d.screen.message.flags & message_flag::input_line, 0);
}

TEST_F(RulerEditor, ShowsTheStops)
{
    d.options.tab_fill[0] = 0;
    type("tabs<Enter>");
    EXPECT_EQ(row(24), "----+----1----+----2----+----3----+----4----+----5----+----6"
                       "----+----7----+----8");
    EXPECT_EQ(row(25).substr(0, 24), " ↨      ↨       ↨ ");
}

// Right at column 80 shows columns 71 to 140.
TEST_F(RulerEditor, RightAtTheEdgeShiftsTheViewToColumn71)
{
    std::string keys = "tabs<Enter>";
    for (int i = 0; i < 80; ++i)
        keys += "<Right>";
    type(keys);
    EXPECT_EQ(d.screen.window.horizontal_offset, 70);
    EXPECT_EQ(row(24).substr(0, 20), "----+----8----+----9");
    EXPECT_EQ(row(24).substr(60), "----+----4" + std::string(10, ' '));
    EXPECT_EQ(row(25).substr(0, 9), "  ↨    ");  // column 73
}

TEST_F(RulerEditor, LeftAtColumn71ShiftsBackAndTheOffsetIsRestoredAtTheEnd)
{
    d.screen.window.horizontal_offset = 10;
    std::string keys = "tabs<Enter>";
    for (int i = 0; i < 80; ++i)
        keys += "<Right>";
    type(keys + "<Left><Left>X<Enter>");
    EXPECT_EQ(d.screen.window.horizontal_offset, 10);
    // The X went to column 69 (the cursor came back to column 70, then one more left): a tab
    // in column 67 now fills one column up to it, and one in column 70 up to 73.
    EXPECT_EQ(d.options.tab_fill[66], 1);
    EXPECT_EQ(d.options.tab_fill[67], 0);
    EXPECT_EQ(d.options.tab_fill[69], 2);
}

TEST_F(RulerEditor, LeftAtTheLeftEdgeClicks)
{
    type("tabs<Enter><Left><Enter>");
    EXPECT_EQ(e.tones(), (Tones{"ClickLow"}));
    EXPECT_EQ(d.screen.window.horizontal_offset, 0);
}

TEST_F(RulerEditor, MaskIsStoredWithItsTabLayout)
{
    type("mask<Enter>ab<Tab>c<Enter>");
    const std::uint16_t length = load_le16(d.options.mask_length);
    ASSERT_EQ(length, 10);  // a, b, the tab and its 5 fillers up to column 9, c, 0x0A
    EXPECT_EQ(d.options.mask_text[2], 0x09);
    EXPECT_EQ(d.options.mask_text[7], tab_filler);
    EXPECT_EQ(d.options.mask_text[8], 'c');
    EXPECT_EQ(d.options.mask_text[9], 0x0A);
    type("mask<Enter><C-End><Enter>");
    EXPECT_EQ(load_le16(d.options.mask_length), 0);
    EXPECT_TRUE(std::ranges::all_of(d.options.mask_text, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(RulerEditor, MaskIsShownAsStored)
{
    type("mask<Enter>ab<Tab>c<Enter>mask<Enter>");
    EXPECT_EQ(row(25).substr(0, 10), "ab      c ");
}

TEST_F(RulerEditor, MaskEmptiedIsNoMask)
{
    type("mask<Enter>abc<Enter>");
    ASSERT_EQ(load_le16(d.options.mask_length), 4);
    type("mask<Enter><End><Enter>");
    EXPECT_EQ(load_le16(d.options.mask_length), 0);
}

TEST_F(RulerEditor, MessageOverTheLineGivesTheRowBackToIt)
{
    const std::string full(139, 'x');
    std::ranges::copy(full, d.options.mask_text.begin());
    d.options.mask_text[139] = 0x0A;
    store_le16(d.options.mask_length, 140);
    type("mask<Enter><Ins>y<Right>");
    EXPECT_EQ(row(25), std::string(80, 'x'));
    type("mask<Enter><Ins>y<Right><Enter>");
    EXPECT_EQ(load_le16(d.options.mask_length), 140);
    EXPECT_EQ(d.options.mask_text[138], 'x');
}

TEST_F(RulerEditor, LineFullMessageShows)
{
    const std::string full(139, 'x');
    std::ranges::copy(full, d.options.mask_text.begin());
    d.options.mask_text[139] = 0x0A;
    store_le16(d.options.mask_length, 140);
    type("mask<Enter><Ins>y");
    EXPECT_EQ(row(25).substr(0, 40), "ERROR: Line is FULL. Insert character(s)");
}

} // namespace
} // namespace veltrane::testing
