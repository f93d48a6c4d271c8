/*
 * Checks how line records, marker rows and the command template turn into characters and colours
 * on the screen. The DrawRecord tests pass hand-built records straight to draw_record and look at
 * the horizontal offset, the margin marker and tabs. The WindowRows tests load a short text and go
 * through the row table, where each row used has a prefix record for columns 1 to 8 and a line
 * record for columns 9 to 80. There the cursor row is set first, and refresh_highlight then moves
 * the highlight to it. The CommandTemplate tests cover row 24 in command line mode, whose status
 * values are prepared before the template is drawn.
 */
#include "screen/window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "buffer/line_store.hpp"
#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

using test::Machine;

// Colour attributes of the selectors the window uses.
constexpr std::uint8_t normal = 0x17;
constexpr std::uint8_t highlight = 0x1E;
constexpr std::uint8_t margin = 0x41;
constexpr std::uint8_t emphasis = 0x74;

// Builds a record for columns 9 onward. Both lengths count the closing 0x0A, so "short" gives 6,
// and the text has to leave room for that byte in the record.
LineRecord text_line(std::string_view text)
{
    LineRecord r{};
    r.maximum_length = line_text_size;
    r.screen_column_offset = 9;
    for (std::size_t i = 0; i < text.size(); ++i)
        r.text[i] = std::uint8_t(text[i]);
    r.text[text.size()] = 0x0A;
    r.length = r.stored_length = std::uint8_t(text.size() + 1);
    return r;
}

// Builds the eight cells left of a line: seven dots and the byte 0xBA, which shows as a double
// bar. The no_offset option keeps it in column 1 however far the lines are shifted.
LineRecord prefix_record()
{
    LineRecord r{};
    r.entry_options = entry_option::no_offset | entry_option::plain_tab;
    r.maximum_length = prefix_text_size;
    r.screen_column_offset = 1;
    const std::string_view dots = ".......\xba";
    for (std::size_t i = 0; i < dots.size(); ++i)
        r.text[i] = std::uint8_t(dots[i]);
    return r;
}

// Takes a string, not a char, because the box-drawing glyphs are several bytes long; count is
// therefore in cells.
std::string repeat(std::string_view glyph, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += glyph;
    return out;
}

std::string columns(const Machine& m, int row, int first, int last)
{
    return m.row_text(row, first, last);
}

TEST(DrawRecord, FullLineAtOffsetsZeroAndLargest)
{
    // With the closing 0x0A the 139 letters fill 140 positions. The window shows 72 of them, so
    // 140 - 72 = 68 is the largest offset.
    std::string text;
    for (int i = 0; i < 139; ++i)
        text += char('A' + i % 26);
    const LineRecord line = text_line(text);

    Machine m;
    draw_record(*m.data, 3, line);
    EXPECT_EQ(columns(m, 3, 9, 80), text.substr(0, 72));
    EXPECT_EQ(columns(m, 3, 1, 8), std::string(8, ' '));  // the prefix area is left alone

    Machine shifted;
    shifted.data->screen.window.horizontal_offset = 68;
    draw_record(*shifted.data, 3, line);
    // Positions 69..139 in columns 9..79; the closing 0x0A shows as a blank in column 80.
    EXPECT_EQ(columns(shifted, 3, 9, 79), text.substr(68));
    EXPECT_EQ(shifted.character_at(3, 80), ' ');
}

TEST(DrawRecord, LineShorterThanOffsetShowsBlanksInItsAttribute)
{
    Machine m;
    m.data->options.right_margin = 40;
    m.data->screen.window.horizontal_offset = 20;
    LineRecord line = text_line("short");
    // Selector 1 is drawn in the highlight attribute, which must reach the blanks as well as any
    // text.
    line.selector = 1;
    set_cursor(*m.data, 5, 1);
    // Covers the row first, so that the blanks checked below must have been written by
    // draw_record.
    put_string(*m.data, std::string(80, 'X') + "\n");
    draw_record(*m.data, 5, line);
    EXPECT_EQ(columns(m, 5, 9, 80), std::string(72, ' '));
    // The marker stands in column margin - offset + 8, here 40 - 20 + 8 = 28, even though the line
    // has no text there.
    for (int c = 9; c <= 80; ++c)
        EXPECT_EQ(m.attribute_at(5, c), c == 40 - 20 + 8 ? margin : highlight) << c;
}

TEST(DrawRecord, MarginMarkerColumn)
{
    struct Case {
        int right_margin, offset, marked_column;  // 0: no column marked
    };
    // By the same sum, 72 lands on the last column, 80, and 73 falls just outside at 81. A margin
    // of 0, or 30 with an offset of 30, gives column 8, which belongs to the prefix, so nothing is
    // marked. 100 - 68 + 8 gives 40.
    constexpr Case cases[] = {
        {72, 0, 80}, {73, 0, 0}, {1, 0, 9}, {0, 0, 0}, {30, 29, 9}, {30, 30, 0}, {100, 68, 40},
    };
    for (const Case& c : cases) {
        Machine m;
        m.data->options.right_margin = std::uint8_t(c.right_margin);
        m.data->screen.window.horizontal_offset = std::uint16_t(c.offset);
        draw_record(*m.data, 2, text_line("some text on the line"));
        const std::string before = m.row_text(2);
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(m.attribute_at(2, column), column == c.marked_column ? margin : normal)
                << c.right_margin << "/" << c.offset << " column " << column;
        EXPECT_EQ(m.row_text(2), before);  // the marker changes no character
    }
}

TEST(DrawRecord, TabShowsAsBlanksUnlessPlain)
{
    // The tab and six 0xFF fillers take positions 2 to 8, which puts b in position 9. The literal
    // is split because b is a hex digit and would be read as part of the last \xff.
    LineRecord line = text_line("a\t\xff\xff\xff\xff\xff\xff" "b");
    Machine m;
    draw_record(*m.data, 1, line);
    EXPECT_EQ(columns(m, 1, 9, 18), "a       b ");

    line.entry_options = entry_option::plain_tab;
    draw_record(*m.data, 1, line);
    // With plain_tab the tab byte itself reaches the screen, while the fillers after it still show
    // as blanks.
    EXPECT_EQ(m.character_at(1, 10), 0x09);
    EXPECT_EQ(m.character_at(1, 11), ' ');
}

TEST(DrawRecord, PrefixNeverShiftsNorGetsTheMarker)
{
    Machine m;
    m.data->screen.window.horizontal_offset = 30;
    m.data->options.right_margin = 35;  // would fall on column 5 of a shifted record at column 1
    draw_record(*m.data, 4, prefix_record());
    EXPECT_EQ(columns(m, 4, 1, 10), ".......║  ");
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(m.attribute_at(4, column), normal) << column;
}

// A short text loaded into the window: START OF TEXT in row 1, the three
// lines in rows 2 to 4, END OF TEXT in row 5, rows 6 to 24 empty.
class WindowRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The buffer is set up by hand, so its fields must agree: the text has 11 + 12 + 11 = 34
        // bytes, end is 34, and free is the capacity less 34. The pools are reset before
        // fill_rows, which gives the rows their records.
        BufferState& buffer = m.data->buffer;
        reset_pools(buffer);
        const std::string_view text = "first line\nsecond line\nthird line\n";
        TextBuffer& t = buffer.text;
        t.capacity = buffer_block_size;
        t.end = std::uint16_t(text.size());
        t.free = std::uint16_t(t.capacity - t.end);
        std::copy(text.begin(), text.end(), t.bytes.begin());
        fill_rows(buffer, m.data->options, 1, 0, window_rows);
        m.data->session.edit_mode = EditMode::TextEditing;
    }

    // Scribbles over a row, so that a test can see whether it was drawn again.
    void scribble(int row)
    {
        // Moves the screen cursor, so a test that depends on its place has to set it again
        // afterwards.
        set_cursor(*m.data, row, 1);
        put_string(*m.data, std::string(80, '#') + "\n");
    }

    // Rows count from 1 as on the screen, the table from 0. The reference reaches the record that
    // the row points at, so a row sharing that record sees the change too.
    LineRecord& line(int row) { return *m.data->buffer.rows[std::size_t(row - 1)].line; }
    LineRecord& prefix(int row) { return *m.data->buffer.rows[std::size_t(row - 1)].prefix; }

    Machine m;
};

TEST_F(WindowRows, MarkerRowsAsDrawn)
{
    redraw_rows(*m.data, 1, 24);
    // Each marker fills the 72 cells from column 9: 1 + 28 + 15 + 27 + 1 for START OF TEXT and 1 +
    // 29 + 13 + 28 + 1 for END OF TEXT.
    const std::string prefix_area = ".......║";
    EXPECT_EQ(m.row_text(1), prefix_area + "╞" + repeat("═", 28) + " START OF TEXT " +
                                 repeat("═", 27) + "╡");
    EXPECT_EQ(columns(m, 2, 1, 20), ".......║first line  ");
    EXPECT_EQ(m.row_text(5), prefix_area + "╞" + repeat("═", 29) + " END OF TEXT " +
                                 repeat("═", 28) + "╡");
    EXPECT_EQ(m.row_text(6), std::string(80, ' '));
    for (int column = 9; column <= 80; ++column) {
        // The label with its two blanks is 15 cells wide and covers columns 38 to 52.
        const bool label = column >= 9 + 29 && column < 9 + 29 + 15;
        EXPECT_EQ(m.attribute_at(1, column), label ? emphasis : highlight) << column;
    }
    EXPECT_EQ(m.attribute_at(1, 1), normal);
    EXPECT_EQ(m.cursor(), std::make_pair(24, 1));  // column 1 of the last row cleared
}

TEST_F(WindowRows, EndMarkerKeepsItsColoursWhenCurrent)
{
    // On an ordinary line this margin would mark column 20 + 8 = 28.
    m.data->options.right_margin = 20;  // never drawn on a marker row
    redraw_rows(*m.data, 1, 24);
    std::array<std::uint8_t, 72> before{};
    for (int column = 9; column <= 80; ++column)
        before[std::size_t(column - 9)] = m.attribute_at(5, column);
    const std::string text = m.row_text(5);

    m.data->session.cursor.row = 5;
    refresh_highlight(*m.data);
    EXPECT_EQ(m.row_text(5), text);
    for (int column = 9; column <= 80; ++column)
        EXPECT_EQ(m.attribute_at(5, column), before[std::size_t(column - 9)]) << column;
    EXPECT_EQ(m.attribute_at(5, 1), highlight);  // its prefix area takes the highlight
}

TEST_F(WindowRows, HighlightMoveRedrawsExactlyTheTwoRows)
{
    m.data->session.cursor.row = 2;
    refresh_highlight(*m.data);
    // Gives every row its proper look with row 2 highlighted, before the scribbling hides rows 1
    // to 6. Any row that still holds # at the end was not drawn again.
    redraw_rows(*m.data, 1, 24);
    for (int row = 1; row <= 6; ++row)
        scribble(row);

    m.data->session.cursor.row = 3;
    refresh_highlight(*m.data);
    for (int row : {1, 4, 5, 6})
        EXPECT_EQ(m.row_text(row), std::string(80, '#')) << row;
    EXPECT_EQ(columns(m, 2, 1, 19), ".......║first line ");
    EXPECT_EQ(columns(m, 3, 1, 20), ".......║second line ");
    EXPECT_EQ(m.attribute_at(2, 9), normal);
    EXPECT_EQ(m.attribute_at(2, 1), normal);
    EXPECT_EQ(m.attribute_at(3, 9), highlight);
    EXPECT_EQ(m.attribute_at(3, 1), highlight);
    // The eleven letters end in column 19, and the 0x0A takes column 20. The highlight covers the
    // record's length, not the full width of the row.
    EXPECT_EQ(m.attribute_at(3, 20), highlight);  // the closing blank of "second line"
    EXPECT_EQ(m.attribute_at(3, 21), normal);     // the cleared rest of the row
}

TEST_F(WindowRows, MarkedPrefixKeepsItsEmphasis)
{
    // Selector 5 is a mark of the prefix's own, so the highlight must neither replace it on
    // arrival nor clear it on leaving. The line part beside it follows the cursor as usual.
    prefix(3).selector = 5;
    m.data->session.cursor.row = 3;
    refresh_highlight(*m.data);
    EXPECT_EQ(m.attribute_at(3, 1), emphasis);
    EXPECT_EQ(m.attribute_at(3, 9), highlight);
    m.data->session.cursor.row = 2;
    refresh_highlight(*m.data);
    EXPECT_EQ(m.attribute_at(3, 1), emphasis);
    EXPECT_EQ(m.attribute_at(3, 9), normal);
}

TEST_F(WindowRows, CommandLineRowIsTheTemplate)
{
    RowTable& rows = m.data->buffer.rows;
    for (int row = 6; row <= 24; ++row)
        rows[std::size_t(row - 1)] = rows[1];  // "first line" again, only drawn here
    m.data->session.edit_mode = EditMode::CommandLine;
    set_cursor(*m.data, 7, 30);
    // The second argument is a count: two rows from 23 on, so 23 and 24.
    redraw_rows(*m.data, 23, 2);
    EXPECT_EQ(columns(m, 23, 1, 18), ".......║first line");
    EXPECT_EQ(columns(m, 24, 1, 8), "COMMAND→");

    m.data->session.cursor.row = 24;  // never highlighted: row 24 is not in the window now
    set_cursor(*m.data, 7, 30);
    refresh_highlight(*m.data);
    EXPECT_EQ(columns(m, 24, 1, 8), "COMMAND→");
    // Row 24 shares its record with row 2, so a highlight wrongly given to row 24 would show in
    // this selector.
    EXPECT_EQ(line(2).selector, 0);
}

TEST(CommandTemplate, DrawnWithStatusValues)
{
    Machine m;
    ProfileOptions& options = m.data->options;
    options.edit_switches = edit_switch::word_wrapping | edit_switch::auto_indent;
    options.vt_scroll_inc = 12;
    options.hz_scroll_inc = 5;
    options.left_bound = 1;
    options.right_bound = 140;
    m.data->screen.window.horizontal_offset = 68;
    m.data->buffer.text.free = 63000;
    // The space check and the status fields come before the drawing, which shows the values
    // prepared there.
    check_free_space(m.data->buffer);
    write_status_fields(m.data->screen, options, m.data->buffer);
    set_cursor(*m.data, 10, 12);
    draw_command_template(*m.data);

    EXPECT_EQ(m.row_text(24), "COMMAND→                      "
                              "MD→W  I VS→12 HS→ 5 BN→  1:140 WI→ 69:140 SP→63000");
    EXPECT_EQ(m.cursor(), std::make_pair(10, 12));
    // The window's limits follow from the offset: 68 + 1 = 69 for the first position and 68 + 72 =
    // 140 for the last.
    EXPECT_EQ(m.data->screen.window.first_visible, 69);
    EXPECT_EQ(m.data->screen.window.last_visible, 140);
    struct Span {
        int first, last;
        std::uint8_t attribute;
    };
    // Names and arrows are normal and the values highlighted. The second span holds the four mode
    // letters, columns 34 to 37, and the last the five digits of the free space.
    constexpr Span spans[] = {{1, 33, normal},  {34, 37, highlight}, {38, 41, normal},
                              {42, 43, highlight}, {54, 60, highlight}, {61, 64, normal},
                              {76, 80, highlight}};
    for (const Span& s : spans)
        for (int column = s.first; column <= s.last; ++column)
            EXPECT_EQ(m.attribute_at(24, column), s.attribute) << column;
}

TEST(CommandTemplate, SpaceBelowMinimumShowsInAlarm)
{
    Machine m;
    BufferState& buffer = m.data->buffer;
    // 2000 still counts as below the minimum and 2001 no longer does. Both are drawn on one
    // machine, so the alarm colour must also go away again.
    buffer.text.free = 2000;
    check_free_space(buffer);
    draw_command_template(*m.data);
    EXPECT_EQ(columns(m, 24, 72, 80), " SP→ 2000");
    EXPECT_EQ(m.attribute_at(24, 76), 0xFC);

    buffer.text.free = 2001;
    check_free_space(buffer);
    draw_command_template(*m.data);
    EXPECT_EQ(columns(m, 24, 72, 80), " SP→ 2001");
    EXPECT_EQ(m.attribute_at(24, 80), highlight);
}

TEST(CommandTemplate, ModeLettersEachBlankWhenOff)
{
    struct Case {
        std::uint8_t switches;
        std::string_view letters;
    };
    // Each letter has its own cell in the order W, M, S, I, and a switch that is off leaves a
    // blank there, so the other letters do not move.
    constexpr Case cases[] = {
        {0, "    "},
        {edit_switch::mask_input | edit_switch::auto_scroll, " MS "},
        {0xFF, "WMSI"},  // UPPER CASE and EXTEND ASCII have no letter
    };
    for (const Case& c : cases) {
        Machine m;
        m.data->options.edit_switches = c.switches;
        write_mode_field(m.data->screen, m.data->options);
        draw_command_template(*m.data);
        EXPECT_EQ(columns(m, 24, 31, 38), "MD→" + std::string(c.letters) + " ") << int(c.switches);
    }
}

} // namespace
} // namespace veltrane
