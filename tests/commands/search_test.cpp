// SEARCH and its repeat keys as the command line runs them: typed words through
// execute_command and the real command table, on an editor holding a small text.
#include "commands/search_engine.hpp"
#include "commands/search_fixture.hpp"

namespace veltrane {
namespace {

using testing::SearchEditor;
using testing::Tones;

// Holds four occurrences of "abc", at (row, column) (2,5), (3,1), (3,5) and (4,6); the expected
// cursors and counts below rest on these places.
constexpr std::string_view three_lines = "one abc two\nabc abc\nlast abc\n";

TEST(SearchCommand, DownFindsTheNextOccurrenceAndShowsItHighlighted)
{
    SearchEditor e(three_lines);
    e.enter("sd /abc");  // no closing delimiter: the argument runs to the line end
    EXPECT_EQ(e.cursor(), (std::pair{2, 5}));  // row 1 is START OF TEXT
    // The marks start at text position 1 and trailing blanks are dropped, so four blanks and three
    // marks mean positions 5 to 7.
    EXPECT_EQ(e.highlight(2), "    ^^^");
    EXPECT_EQ(e.tones(), Tones{});

    // Newly given arguments count the occurrence under the cursor too: (2,5), (3,1), then (3,5).
    e.enter("sd /abc/ 3");  // the third below the cursor, which stands on the first
    EXPECT_EQ(e.cursor(), (std::pair{3, 5}));
    EXPECT_EQ(e.highlight(3), "    ^^^");
    EXPECT_EQ(e.highlight(2), "");  // the window was drawn again
}

// Without arguments the command repeats the stored search, just as the keys do. A repeat must
// leave the occurrence it stands on, or it would find the same one for ever.
TEST(SearchCommand, RepeatingStepsPastTheOccurrenceUnderTheCursor)
{
    SearchEditor e(three_lines);
    e.enter("sd /abc/");
    EXPECT_EQ(e.cursor(), (std::pair{2, 5}));
    e.enter("sd");
    EXPECT_EQ(e.cursor(), (std::pair{3, 1}));
    (void)key_search_down(e.d);
    EXPECT_EQ(e.cursor(), (std::pair{3, 5}));
    (void)key_search_up(e.d);
    EXPECT_EQ(e.cursor(), (std::pair{3, 1}));
    (void)key_search_last(e.d);
    EXPECT_EQ(e.cursor(), (std::pair{4, 6}));
    (void)key_search_first(e.d);
    EXPECT_EQ(e.cursor(), (std::pair{2, 5}));
    (void)key_search_down(e.d);
    (void)key_search_down(e.d);
    (void)key_search_down(e.d);
    (void)key_search_down(e.d);
    // From (2,5) three presses reach the last occurrence; the fourth finds nothing and leaves the
    // cursor there.
    EXPECT_EQ(e.cursor(), (std::pair{4, 6}));
    EXPECT_EQ(e.message(), "Search argument NOT found.");
}

TEST(SearchCommand, AnAsteriskCountsWithoutMoving)
{
    SearchEditor e(three_lines);
    e.enter("sf /abc/ *");
    EXPECT_EQ(e.message(), "    4 occurrences were found.");
    EXPECT_EQ(e.cursor(), (std::pair{1, 1}));
    e.enter("sd /abc/");
    e.enter("sd /abc/ *");  // new arguments: from the cursor, the one under it included
    EXPECT_EQ(e.message(), "    4 occurrences were found.");

    e.enter("sd /abc/ 6");  // more than there are: nothing moves
    EXPECT_EQ(e.message(), "Search argument NOT found.");
    // A search that runs out before its count is reached must not stop at the last occurrence it
    // passed.
    EXPECT_EQ(e.cursor(), (std::pair{2, 5}));
}

// After the count come the left and right columns. The x's of the first line stand in columns 1, 4
// and 10, those of the second in 9 and 11, because the tab fills columns 1 to 8.
TEST(SearchCommand, ColumnsLimitWhereAnOccurrenceMayStand)
{
    SearchEditor e("x  x     x\n\tx x\n");
    e.enter("sf /x/ 1 10");  // must begin in column 10
    EXPECT_EQ(e.cursor(), (std::pair{2, 10}));
    e.enter("sf /x/ 1 4 20");
    EXPECT_EQ(e.cursor(), (std::pair{2, 4}));
    e.enter("sf /x/ 1 5 20");
    EXPECT_EQ(e.cursor(), (std::pair{2, 10}));
    // The repeat keeps the range 5 to 20 from the command before.
    e.enter("sd");  // the tab stands in column 1, its x in column 9
    EXPECT_EQ(e.cursor(), (std::pair{3, 9}));
    EXPECT_EQ(e.highlight(3), "        ^");
    // The first match in the range is column 10 of row 2, the second column 9 of row 3.
    e.enter("sf /x/ 2 5 20");
    EXPECT_EQ(e.cursor(), (std::pair{3, 9}));
    // Equal boundaries are refused; a single column is asked for by giving the left one alone, as
    // in the first search.
    e.enter("sf /x/ 1 10 10");
    EXPECT_EQ(e.message(), "ERROR: Left & right boundaries OVERLAP.");
}

// The occurrences start in columns 1, 4, 7 and 10. Only those at 4 and 7 lie within 4 to 8, so the
// last one found is at 7, not 10.
TEST(SearchCommand, TheBoundsLimitSearchesWithoutColumnsGiven)
{
    SearchEditor e("ab ab ab ab\n");
    e.d.options.left_bound = 4;
    e.d.options.right_bound = 8;
    e.enter("sf /ab/ *");
    EXPECT_EQ(e.message(), "    2 occurrences were found.");
    e.enter("sl /ab/");
    EXPECT_EQ(e.cursor(), (std::pair{2, 7}));
}

// Every case first stores a good argument, then runs a bad command and checks that message, tone,
// cursor and stored argument are as they should be.
TEST(SearchCommand, ErrorsChangeNothing)
{
    struct Case {
        std::string_view command;
        std::string_view message;
    };
    // The overlong arguments have 41 characters. A search argument may lack its closing delimiter,
    // but a change command needs something after the second one: "/abc/" gives no change argument
    // at all.
    const Case cases[] = {
        {"sd //", "ERROR: Search argument is INVALID."},
        {"sd /12345678901234567890123456789012345678901/",
         "ERROR: Search argument is TOO LONG."},
        {"sd /abc/ -2", "ERROR: POSITIVE value is required."},
        {"sd /abc/ x", "ERROR: INVALID count value."},
        {"sd /abc/ 1 140", "ERROR: INVALID left boundary given."},
        {"sd /abc/ 1 5 141", "ERROR: INVALID right boundary given."},
        {"sd /abc/ 1 2 3 4", "ERROR: TOO MANY parameters in this command."},
        {"cd /abc", "ERROR: Change argument NOT found."},
        {"cd /abc/", "ERROR: Change argument NOT found."},
        {"cd /abc/12345678901234567890123456789012345678901/",
         "ERROR: Change argument is TOO LONG"},
    };
    for (const Case& c : cases) {
        SearchEditor e(three_lines);
        e.enter("sd /two/");
        e.enter(c.command);
        EXPECT_EQ(e.message(), c.message) << c.command;
        EXPECT_EQ(e.tones(), Tones{"ErrorTone"}) << c.command;
        EXPECT_EQ(e.cursor(), (std::pair{2, 9})) << c.command;
        // "two" occurs once, so repeating it finds nothing. Had the refused command stored its
        // "abc", this repeat would move to (3,1).
        e.enter("sd");  // the argument stored before is still the one
        EXPECT_EQ(e.cursor(), (std::pair{2, 9})) << c.command;
        EXPECT_EQ(e.message(), "Search argument NOT found.") << c.command;
    }
}

TEST(SearchCommand, RepeatsNeedTheirArgumentsAndSomeTextAfterTheCursor)
{
    SearchEditor e(three_lines);
    e.enter("sd");
    EXPECT_EQ(e.message(), "ERROR: Search argument is NOT defined.");
    e.enter("sd /abc/");
    e.enter("cd");
    EXPECT_EQ(e.message(), "ERROR: Change argument is NOT defined.");
    // Three text lines fill rows 2 to 4, which puts END OF TEXT on row 5.
    e.d.session.cursor = {1, 5};  // column 1 of the END OF TEXT row
    e.enter("sd");
    EXPECT_EQ(e.message(), "ERROR: Already at END of text. Request cancelled.");
    e.d.session.cursor = {1, 1};  // START OF TEXT
    e.enter("su");
    EXPECT_EQ(e.message(), "ERROR: Already at START of text. Request cancelled.");
    // An empty text is reported as such even when the command brings a valid argument.
    SearchEditor empty;
    empty.enter("sd /abc/");
    EXPECT_EQ(empty.message(), "ERROR: Text buffer is EMPTY. Request cancelled.");
}

TEST(SearchCommand, AScaleLineOnTheCursorRowLeavesFirst)
{
    SearchEditor e(three_lines);
    e.d.session.cursor = {1, 3};
    e.enter("column");
    // Makes sure that the scale really took row 3 and pushed "abc abc" down; without it the rest
    // would prove nothing.
    ASSERT_EQ(row_line(e.d.buffer, 3), &e.d.commands.scale_line);
    e.d.session.cursor = {5, 3};  // column 5 of the scale row
    e.enter("sd /abc/");
    EXPECT_EQ(e.row(3), "abc abc");  // the scale has gone; the line below took its row
    // The cursor keeps its column when the scale goes, so the search starts at column 5 and misses
    // the occurrence in column 1.
    EXPECT_EQ(e.cursor(), (std::pair{3, 5}));
    EXPECT_EQ(e.message().substr(0, 7), "01 KEYS");
}

// The first character of the argument is its delimiter. With x as delimiter "x/yx" means "/y",
// found at column 6; with a comma the slash is plain text.
TEST(SearchCommand, AnyCharacterDelimitsTheArgument)
{
    SearchEditor e("a/b x/y\n");
    e.enter("sd x/yx");
    EXPECT_EQ(e.cursor(), (std::pair{2, 6}));
    e.enter("sf ,a/b");
    EXPECT_EQ(e.cursor(), (std::pair{2, 1}));
}

TEST(SearchCommand, AnOccurrenceBelowTheWindowLandsOnRow13)
{
    SearchEditor e(testing::numbered_lines(60) + "target\n");
    e.enter("sd /target/");
    EXPECT_EQ(e.cursor(), (std::pair{13, 1}));
    EXPECT_EQ(e.row(13), "target");
    EXPECT_EQ(e.row(12), "line 60");
    e.enter("sf /line 5/");  // 4 lines before it: the window starts at the text's start
    EXPECT_EQ(e.cursor(), (std::pair{6, 1}));
    EXPECT_EQ(e.row(6), "line 5");
}

TEST(SearchCommand, FarRightTextScrollsTheWindowSideways)
{
    SearchEditor e(std::string(100, '.') + "far\n");
    e.enter("sd /far/");
    EXPECT_EQ(e.cursor(), (std::pair{2, 101}));
    const int h = e.d.screen.window.horizontal_offset;
    // The window shows 72 text positions, screen columns 9 to 80, so position 101 is visible only
    // after a sideways scroll, made in whole steps of hz_scroll_inc.
    EXPECT_GT(h, 0);
    EXPECT_EQ(h % e.d.options.hz_scroll_inc, 0);
    // Position p is drawn in column 8 + p - h, which gives 109 - h for the f at position 101.
    EXPECT_EQ(e.m.row_text(2, 9 + 100 - h, 11 + 100 - h), "far");
    EXPECT_EQ(e.m.attribute_at(2, 9 + 100 - h), attribute_of(e.d.screen, 6));
}

TEST(SearchCommand, APartOfTheFileSaysSo)
{
    SearchEditor e(three_lines);
    // Drops the at_eof flag that the fixture sets, so the buffer counts as only part of the file.
    slot_of(e.d.files, SlotId::Input).status = slot_status::open;  // not read to its end
    e.enter("sd /zzz/");
    EXPECT_EQ(e.message(), "Search argument NOT found.  Only current segment processed.");
    e.enter("sf /abc/ *");
    EXPECT_EQ(e.message(),
              "    4 occurrences were found.  Only current segment processed.");
}

// Slots 9 and 23 to 26 repeat searches, 10 and 27 to 30 repeat changes. Each group is enabled only
// while the arguments it needs are defined.
TEST(SearchCommand, TheRepeatKeysFollowTheArguments)
{
    SearchEditor e(three_lines);
    for (int slot : {9, 23, 24, 25, 26, 10, 27, 28, 29, 30})
        EXPECT_FALSE(e.key_enabled(slot)) << slot;
    e.type("<F9>", EditMode::TextEditing);  // a disabled key only clicks
    EXPECT_EQ(e.tones(), Tones{"ClickLow"});
    EXPECT_EQ(e.cursor(), (std::pair{1, 1}));
    e.d.session.edit_mode = EditMode::CommandLine;
    e.enter("cd /abc/ABC/");
    for (int slot : {9, 23, 24, 25, 26, 10, 27, 28, 29, 30})
        EXPECT_TRUE(e.key_enabled(slot)) << slot;
    EXPECT_EQ(e.text(), three_lines);  // no count: nothing changed yet
    e.enter("sd /abc/");
    for (int slot : {9, 23, 24, 25, 26})
        EXPECT_TRUE(e.key_enabled(slot)) << slot;
    // A new search argument drops the change argument stored earlier, so the change keys go off
    // while the search keys stay on.
    for (int slot : {10, 27, 28, 29, 30})
        EXPECT_FALSE(e.key_enabled(slot)) << slot;
}

} // namespace
} // namespace veltrane
