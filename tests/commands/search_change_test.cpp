// CHANGE and its repeat keys through the command line: the bytes in the buffer afterwards,
// the window around the last replacement, the messages and the keys.
#include "commands/search_fixture.hpp"

namespace veltrane {
namespace {

using testing::Tones;

using ChangeEditor = testing::SearchEditor;

// A point is given as {column, row}, while cursor() returns {row, column}. Row 1 is the START OF
// TEXT row, so row 3 holds the second text line. A change command without a count only stores its
// two arguments, and the key then does the work.
TEST(ChangeCommand, WithoutACountTheArgumentsAreDefinedAndTheKeyChanges)
{
    ChangeEditor e("a cat\nthe cat sat\n");
    e.d.session.cursor = {1, 3};  // row 3, the second line
    e.enter("cd /cat/dog/");
    EXPECT_EQ(e.text(), "a cat\nthe cat sat\n");
    EXPECT_FALSE(e.modified());
    (void)key_change_down(e.d);
    // The search starts at the cursor, so "cat" in the first line stays until key_change_first
    // starts again from the top of the text.
    EXPECT_EQ(e.text(), "a cat\nthe dog sat\n");
    EXPECT_EQ(e.row(3), "the dog sat");
    EXPECT_EQ(e.cursor(), (std::pair{3, 5}));
    // Text position 1 is drawn in screen column 9, so position 5, the start of "dog", is column
    // 13.
    EXPECT_EQ(e.m.attribute_at(3, 13), attribute_of(e.d.screen, 6));
    EXPECT_EQ(e.message(), "    1 Changes were made.");
    EXPECT_TRUE(e.modified());
    (void)key_change_first(e.d);
    EXPECT_EQ(e.text(), "a dog\nthe dog sat\n");
}

// Each case runs on a fresh editor, so the counts don't depend on one another. The last letter of
// the command sets the start and direction: d and u go down and up from the cursor, f and l start
// at the first and last occurrence.
TEST(ChangeCommand, AnAsteriskChangesEveryOccurrenceOnce)
{
    struct Case {
        std::string_view command;
        TextPoint cursor;
        std::string_view text;
        std::string_view message;
    };
    // In the third case the cursor stands just behind "aa" on row 3. Going up changes both letters
    // there and the one in "cat", 3 in all, and leaves the last line alone. In the sixth, the
    // first change makes "caat"; the scan steps over the new "aa", so the second change falls in
    // the next line.
    const Case cases[] = {
        {"cd /cat/dog/ *", {1, 3}, "cat\ndog dog\ndogdog\n", "    4 Changes were made."},
        {"cf /cat/dog/ *", {1, 3}, "dog\ndog dog\ndogdog\n", "    5 Changes were made."},
        {"cu /a/ba/ *", {3, 3}, "cbat\nbaba\naa\n", "    3 Changes were made."},
        {"cl /a/ba/ 2", {1, 1}, "cat\naa\nbaba\n", "    2 Changes were made."},
        {"cf /cat// *", {1, 1}, "\n \n\n", "    5 Changes were made."},
        {"cd /a/aa/ 2", {1, 2}, "caat\naaa\naa\n", "    2 Changes were made."},
        {"cd /zzz/y/ *", {1, 1}, "", "Search argument NOT found. NO changes made."},
    };
    // Runs parallel to cases: inputs[i] is the text for cases[i], so a case added to one array
    // needs its partner in the other.
    const std::string_view inputs[] = {"cat\ncat cat\ncatcat\n", "cat\ncat cat\ncatcat\n",
                                       "cat\naa\naa\n",           "cat\naa\naa\n",
                                       "cat\ncat cat\ncatcat\n", "cat\naa\naa\n",
                                       "cat\naa\naa\n"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ChangeEditor e(inputs[i]);
        e.d.session.cursor = c.cursor;
        e.enter(c.command);
        // An empty expected text means that the input must come back unchanged.
        EXPECT_EQ(e.text(), c.text.empty() ? inputs[i] : c.text) << c.command;
        EXPECT_EQ(e.message(), c.message) << c.command;
        // Used and free bytes must still add up to the capacity, whether the replacements grew,
        // shrank or emptied the text.
        EXPECT_EQ(e.d.buffer.text.end + e.d.buffer.text.free, e.d.buffer.text.capacity);
    }
}

TEST(ChangeCommand, NoLineGrowsPast139Characters)
{
    // The first line has 138 characters: "ab" to "abcd" would make it 140,
    // so that occurrence stays; the short line's is changed.
    const std::string full = std::string(136, 'x') + "ab";
    ChangeEditor e(full + "\nab\n");
    e.d.session.cursor = {1, 1};
    e.enter("cf /ab/abcd/ *");
    // An occurrence that doesn't fit is passed over: it neither ends the scan nor counts in the
    // message.
    EXPECT_EQ(e.text(), full + "\nabcd\n");
    EXPECT_EQ(e.message(), "    1 Changes were made.");
}

TEST(ChangeCommand, ARefusedScanShowsOnlyItsError)
{
    ChangeEditor e("cat\n");
    e.d.session.cursor = {1, 3};  // the END OF TEXT row
    e.enter("cd /cat/dog/ 1");
    EXPECT_EQ(e.message(), "ERROR: Already at END of text. Request cancelled.");
    EXPECT_EQ(e.tones(), Tones{"ErrorTone"});
    EXPECT_EQ(e.text(), "cat\n");
}

TEST(ChangeCommand, TheWindowFollowsTheLastChange)
{
    ChangeEditor e(testing::numbered_lines(60) + "target\n");
    e.enter("cd /target/hit/ 1");
    EXPECT_EQ(e.row(13), "hit");
    EXPECT_EQ(e.cursor(), (std::pair{13, 1}));
    e.enter("cf /line 1/LINE 1/ 1");  // fewer than 12 lines above it: from the start
    EXPECT_EQ(e.row(2), "LINE 1");
    e.enter("cf /line 60/sixty/ 1");
    EXPECT_EQ(e.row(13), "sixty");
    e.enter("cf /line 55/x/ 1");  // on screen: the window keeps its top line
    EXPECT_EQ(e.row(8), "x");
    EXPECT_EQ(e.row(13), "sixty");
}

TEST(ChangeCommand, ChangesStopWhenTheBufferIsFullWithoutLosingText)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "a\n";
    const std::string longer(40, 'b');
    // The 300 lines take 600 bytes, which leaves exactly 2005 free.
    ChangeEditor e(text, std::uint16_t(text.size() + 2005));
    e.enter("cf /a/" + longer + "/");
    EXPECT_TRUE(e.key_enabled(10));
    e.enter("cf /a/" + longer + "/ *");
    EXPECT_FALSE(e.key_enabled(10));  // below the minimum now: no more changes offered
    EXPECT_EQ(e.message(), "ERROR: Text buffer free space BELOW MINIMUM. NO MORE changes.");
    const std::string after = e.text();
    std::size_t lines = 0;
    std::size_t changed = 0;
    for (std::size_t at = 0; at < after.size(); ++lines) {
        const std::size_t end = after.find('\n', at);
        // Must be an ASSERT: with npos, end + 1 would wrap to 0 and the loop would start over
        // without end.
        ASSERT_NE(end, std::string::npos);
        const std::string line = after.substr(at, end - at);
        // A line is either untouched or fully replaced; a change that ran out of room halfway
        // would show up here.
        EXPECT_TRUE(line == "a" || line == longer) << line;
        changed += line == longer;
        at = end + 1;
    }
    EXPECT_EQ(lines, 300u);
    // Each change grows the text by 39 bytes, 40 for 1. So 51 changes use 1989 of the 2005 bytes,
    // and the 16 left are too few for another.
    EXPECT_EQ(changed, 2005u / 39);
    EXPECT_EQ(e.d.buffer.text.end + e.d.buffer.text.free, e.d.buffer.text.capacity);
}

TEST(ChangeCommand, RefusedWhileReadOnlyOrBelowTheMinimum)
{
    ChangeEditor e("cat\n");
    e.d.options.file_switches |= file_switch::read_only;
    e.enter("cd /cat/dog/ 1");
    EXPECT_EQ(e.message(), "ERROR: Input file is READ ONLY, cannot modify.");
    EXPECT_EQ(e.text(), "cat\n");

    // The replacement is as long as the argument and needs no room, yet it is refused: the minimum
    // is checked whatever the growth.
    ChangeEditor full("cat\n", 1000);  // 1,000 bytes leave less than the minimum free
    full.enter("cd /cat/dog/ 1");
    EXPECT_EQ(full.message(), "ERROR: Text buffer free space BELOW MINIMUM. NO MORE changes.");
    EXPECT_EQ(full.text(), "cat\n");
    EXPECT_FALSE(full.key_enabled(10));
}

// Each case makes one change by command and one by key, then presses the key again when nothing is
// left to change.
TEST(ChangeCommand, TheRepeatKeysStepPastTheLastReplacement)
{
    // The replacement holds the search argument: a repeat from the cursor on
    // it changes the next occurrence, never the replacement again.
    struct Case {
        std::string_view command;
        TextPoint cursor;
        KeyHandler key;
        std::string_view after_command, after_key, second_message;
    };
    // Going up, the second replacement stands at the very start of the text, so the next press
    // reports START of text rather than a failed search. In the last case the text can't show a
    // change, so only the messages tell whether the key moved on.
    const Case cases[] = {
        {"cd /cat/cats/ 1", {1, 2}, key_change_down, "cats cat\n", "cats cats\n",
         "Search argument NOT found. NO changes made."},
        {"cu /cat/cats/ 1", {8, 2}, key_change_up, "cat cats\n", "cats cats\n",
         "ERROR: Already at START of text. Request cancelled."},
        {"cd /cat/cat/ 1", {1, 2}, key_change_down, "cat cat\n", "cat cat\n",
         "Search argument NOT found. NO changes made."},
    };
    for (const Case& c : cases) {
        ChangeEditor e("cat cat\n");
        e.d.session.cursor = c.cursor;
        e.enter(c.command);
        EXPECT_EQ(e.text(), c.after_command) << c.command;
        // The key handler is called directly, without the clearing that enter() does, so an old
        // message could otherwise pass for the key's own.
        clear_message(e.d);
        (void)c.key(e.d);
        EXPECT_EQ(e.text(), c.after_key) << c.command;
        EXPECT_EQ(e.message(), "    1 Changes were made.") << c.command;
        clear_message(e.d);
        (void)c.key(e.d);
        EXPECT_EQ(e.text(), c.after_key) << c.command;
        EXPECT_EQ(e.message(), c.second_message) << c.command;
    }
}

} // namespace
} // namespace veltrane
