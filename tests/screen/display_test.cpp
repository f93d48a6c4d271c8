/*
 * Drives the display services against a fake machine and checks what ends up on its screen:
 * characters, attributes, cursor position and shape, and the tones played. Each test builds a
 * Machine, places the cursor, calls a service on its data, then reads back the fake video or the
 * sound recorder. Rows and columns count from 1 on a screen of 25 by 80. The table-driven tests
 * take a new Machine for each case, so no text, cursor or setting carries over.
 */
#include "screen/display.hpp"

#include <gtest/gtest.h>

#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

using test::Machine;

TEST(DisplayServices, IdentifyClearsHidesAndUsesUnderlineShape)
{
    // The checks start right after construction: the cursor is hidden until show_cursor, and both
    // the first and last cell already carry attribute 0x17.
    Machine m;
    EXPECT_EQ(m.data->screen.display.code, DisplayCode::Colour);
    EXPECT_FALSE(m.video.cursor_visible());
    show_cursor(*m.data);
    EXPECT_TRUE(m.video.cursor_visible());
    EXPECT_EQ(m.video.cursor_shape(), 0x0707);
    EXPECT_EQ(m.attribute_at(1, 1), 0x17);
    EXPECT_EQ(m.attribute_at(25, 80), 0x17);
}

TEST(DisplayServices, PutStringStopsAtColumn80)
{
    // written_from is the 1-based column where the text should appear; 0 means the row must stay
    // blank.
    struct Case {
        int start_column;
        std::string_view text;
        int written_from, cursor_column;
    };
    // The newline ends the text and takes no column. From column 75 only ABCDEF fits, and the
    // cursor rests on 80, not 81; "AB" from column 1 leaves it on 3.
    const Case cases[] = {
        {75, "ABCDEFGHIJ\n", 75, 80},  // longer than the rest of the row
        {80, "ABC\n", 0, 80},          // begun on column 80: nothing
        {1, "AB\n", 1, 3},
    };
    for (const Case& c : cases) {
        Machine m;
        set_cursor(*m.data, 3, c.start_column);
        put_string(*m.data, c.text);
        const std::string row = m.row_text(3);
        if (c.written_from == 0)
            EXPECT_EQ(row, std::string(80, ' ')) << c.start_column;
        else
            EXPECT_EQ(row.substr(std::size_t(c.written_from - 1), 2), "AB") << c.start_column;
        EXPECT_EQ(m.cursor(), std::make_pair(3, c.cursor_column)) << c.start_column;
    }
    Machine m;
    set_cursor(*m.data, 3, 75);
    put_string(*m.data, "ABCDEFGHIJ\n");
    EXPECT_EQ(m.row_text(3).substr(74), "ABCDEF");  // columns 75..80
}

TEST(DisplayServices, AttributeEscapesSwitchSelector)
{
    Machine m;
    set_cursor(*m.data, 2, 1);
    // An escape pair, 0x1B and a selector, sets the attribute of what follows and takes no column,
    // so three letters end at column 4. The literal is split because b and c are hex digits and
    // would be read into the \x escapes.
    put_string(*m.data, "a\x1b\x05" "b\x1b\x01" "c\n");
    EXPECT_EQ(m.row_text(2).substr(0, 3), "abc");
    EXPECT_EQ(m.attribute_at(2, 1), 0x17);
    EXPECT_EQ(m.attribute_at(2, 2), 0x74);
    EXPECT_EQ(m.attribute_at(2, 3), 0x1E);
    EXPECT_EQ(m.cursor(), std::make_pair(2, 4));
}

TEST(DisplayServices, EscapeSelectorIsLimitedAndNewlineAlwaysEnds)
{
    Machine m;
    set_cursor(*m.data, 2, 1);
    // The length of 8 takes in "zz" but not the last newline. The newline after the second 0x1B
    // must end the text rather than serve as a selector; otherwise z would stand in column 3.
    put_string(*m.data, std::string_view("x\x1b\xFF" "y\x1b\n" "zz\n", 8));
    EXPECT_EQ(m.row_text(2).substr(0, 3), "xy ");
    EXPECT_EQ(m.attribute_at(2, 2), 0xFC);  // selector 0xFF & 7 = 7
}

TEST(DisplayServices, PutCharBeyondColumn80WritesNothing)
{
    Machine m;
    set_cursor(*m.data, 1, 80);
    put_char(*m.data, 'X');
    EXPECT_EQ(m.cursor(), std::make_pair(1, 81));
    // The index counts cells from 0, so row 1, column 81 gives 80, the cell of row 2, column 1.
    // The next put_char must still not write there.
    EXPECT_EQ(m.video.cursor_index(), 80);  // shows at the start of the next row
    put_char(*m.data, 'Y');
    EXPECT_EQ(m.row_text(1).back(), 'X');
    EXPECT_EQ(m.row_text(2)[0], ' ');
}

TEST(DisplayServices, CursorWrapsVerticallyAndStopsSideways)
{
    Machine m;
    set_cursor(*m.data, 1, 1);
    run_service(*m.data, Service::CursorUp);
    EXPECT_EQ(m.cursor(), std::make_pair(25, 1));
    run_service(*m.data, Service::CursorDown);
    EXPECT_EQ(m.cursor(), std::make_pair(1, 1));
    run_service(*m.data, Service::CursorLeft);
    EXPECT_EQ(m.cursor(), std::make_pair(1, 1));
    set_cursor(*m.data, 1, 80);
    run_service(*m.data, Service::CursorRight);
    EXPECT_EQ(m.cursor(), std::make_pair(1, 80));
}

// Marks rows 1 to 25 with A to Y in column 1, so that after a move each letter tells which row it
// came from and a blank shows an opened row.
void label_rows(Machine& m)
{
    for (int row = 1; row <= 25; ++row) {
        set_cursor(*m.data, row, 1);
        put_char(*m.data, std::uint8_t('A' + row - 1));
    }
}

TEST(DisplayServices, RowMovesNeverTouchRow25)
{
    struct Case {
        Service service;
        int cursor_row;
        std::string_view column1;  // rows 1..25 after the service
        int cursor_after;
    };
    // Y stays last throughout. Opening below row 5 pushes X off row 24; below row 24 there is no
    // room, so rows 1 to 24 scroll up, A is lost and the cursor stays.
    const Case cases[] = {
        {Service::ScrollUp, 1, "BCDEFGHIJKLMNOPQRSTUVWX Y", 1},
        {Service::ScrollDown, 1, " ABCDEFGHIJKLMNOPQRSTUVWY", 1},
        {Service::OpenRowBelow, 24, "BCDEFGHIJKLMNOPQRSTUVWX Y", 24},
        {Service::OpenRowBelow, 23, "ABCDEFGHIJKLMNOPQRSTUVW Y", 24},
        {Service::OpenRowBelow, 5, "ABCDE FGHIJKLMNOPQRSTUVWY", 6},
        {Service::DeleteRow, 24, "ABCDEFGHIJKLMNOPQRSTUVW Y", 24},
        {Service::DeleteRow, 2, "ACDEFGHIJKLMNOPQRSTUVWX Y", 2},
    };
    for (const Case& c : cases) {
        Machine m;
        label_rows(m);
        set_cursor(*m.data, c.cursor_row, 3);
        run_service(*m.data, c.service, 1);
        std::string column1;
        for (int row = 1; row <= 25; ++row)
            column1 += m.row_text(row)[0];
        EXPECT_EQ(column1, c.column1) << int(c.service) << " row " << c.cursor_row;
        EXPECT_EQ(m.cursor().first, c.cursor_after) << int(c.service) << " row " << c.cursor_row;
    }
}

TEST(DisplayServices, TonesFollowAudioLevel)
{
    struct Case {
        std::uint8_t level;
        std::vector<std::string> heard;
    };
    // ErrorTone sounds even at level 0, InfoTone from level 1 and the clicks from level 2; heard
    // follows the order of the loop below.
    const Case cases[] = {
        {0, {"ErrorTone"}},
        {1, {"InfoTone", "ErrorTone"}},
        {2, {"ClickHigh", "ClickLow", "InfoTone", "ErrorTone"}},
    };
    for (const Case& c : cases) {
        Machine m;
        m.data->options.audio_level = c.level;
        for (Service s : {Service::ClickHigh, Service::ClickLow, Service::InfoTone, Service::ErrorTone})
            play(*m.data, s);
        EXPECT_EQ(m.sound.tones, c.heard) << int(c.level);
    }
}

TEST(DisplayServices, ModesAndShapes)
{
    Machine m;
    // Codes 0 and 4 are refused, and the refusal must leave the current colour mode in place.
    EXPECT_FALSE(set_display_mode(*m.data, DisplayCode(0)));
    EXPECT_FALSE(set_display_mode(*m.data, DisplayCode(4)));
    EXPECT_EQ(m.data->screen.display.code, DisplayCode::Colour);
    ASSERT_TRUE(set_display_mode(*m.data, DisplayCode::Monochrome));
    EXPECT_EQ(m.video.mode(), 7);
    EXPECT_EQ(m.platform.process.equipment_word & 0x30, 0x30);
    EXPECT_EQ(m.attribute_at(1, 1), 0x07);
    // The shape is chosen before hiding, to show that hide_cursor does not lose it and show_cursor
    // brings it back.
    run_service(*m.data, Service::BlockCursor);
    hide_cursor(*m.data);
    EXPECT_FALSE(m.video.cursor_visible());
    show_cursor(*m.data);
    EXPECT_EQ(m.video.cursor_shape(), 0x000C);
    // Unassigned and out-of-range numbers do nothing.
    DisplayArgs args{1, {}, 7, 9};
    // Both calls still answer true; the row of 7 placed in args must come back unchanged.
    EXPECT_TRUE(display_service(*m.data, Service(20), args));
    EXPECT_TRUE(display_service(*m.data, Service(40), args));
    EXPECT_EQ(args.row, 7);
}

} // namespace
} // namespace veltrane
