/*
 * Checks how edits in the window's line records reach the text buffer through commit_rows. A test
 * loads a text into a BufferFixture, fills the window, alters records by hand as the editor would,
 * and commits; then it compares the text, and where it matters the free space, flags and marks.
 * Row 1 holds the start marker, so the first text line is in row 2. Where committed_view is used
 * it runs before the commit, because it must show the pending edits while they are still pending.
 * expect_rows_match_buffer runs after it, as it expects cleared flags and new offsets.
 */
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "buffer/line_store.hpp"
#include "buffer_fixture.hpp"

namespace veltrane {
namespace {

using testing::BufferFixture;

void retype(LineRecord* record, std::string_view text)
{
    // The row must hold a record, since the pointer is not checked. The length counts the 0x0A, so
    // "TWO" gives 4. The record's continues mark is not touched, which is why a retyped first
    // piece still runs on into its rest.
    BufferFixture::retype(*record, text);
}

// Only the flags and the length change. stored_length and buffer_offset stay, and they tell the
// commit which bytes to take out.
void erase(LineRecord* record)
{
    record->flags |= line_flag::erase | line_flag::changed;
    record->length = 0;
}

// Puts a new line (as UNDELE and INPUT mode make one) in front of row r's line.
LineRecord* insert_new_row(BufferFixture& f, int r, std::string_view text)
{
    BufferState& b = f.buffer();
    // The last row is given back before the shift overwrites its pointers. Row r must lie above
    // the last row, because the line pushed down is looked up in row r + 1.
    release_rows(b, window_rows, 1);
    // Goes from the bottom up so that no row is overwritten before it is copied. With r = 3 the
    // last step copies row 3 into row 4.
    for (int k = window_rows; k > r; --k)
        b.rows[std::size_t(k - 1)] = b.rows[std::size_t(k - 2)];
    // After the shift, index r is row r + 1: the line that stood in row r until now.
    const LineRecord* below = b.rows[std::size_t(r)].line;
    LineRecord* record = pool_take(b, line_text_size);
    retype(record, text);
    // Set after retype, which turns on the changed bit; the assignment leaves is_new as the only
    // flag.
    record->flags = line_flag::is_new;
    record->screen_column_offset = 9;
    // A new line has no bytes in the buffer yet, so it takes the offset of the line it goes in
    // front of. In front of the end marker that is the end of the text, 9 for "aa\nbb\ncc\n".
    record->buffer_offset = below == &b.end_marker ? b.text.end : below->buffer_offset;
    b.rows[std::size_t(r - 1)] = RowEntry{record, new_prefix_record(b, record), nullptr};
    return record;
}

// The text as a commit would leave it, read without committing.
std::string committed_view(BufferFixture& f)
{
    std::string view;
    // The lambda captures nothing; the string to append to comes through the context pointer. The
    // runs arrive in text order, so joined together they are the whole text.
    CommittedRuns runs{[](void* context, std::span<const std::uint8_t> bytes) {
                           static_cast<std::string*>(context)->append(bytes.begin(), bytes.end());
                       },
                       &view};
    for_each_committed_run(f.buffer(), [](LineRecord&) {}, runs);
    return view;
}

// After a commit the window's records match the buffer line by line.
void expect_rows_match_buffer(BufferFixture& f, const std::string& name)
{
    std::uint16_t expected_offset = 0;
    bool first = true;
    for (int r = 1; r <= window_rows; ++r) {
        const LineRecord* line = f.row(r);
        // Empty rows and fixed records such as the markers have no bytes in the text to compare.
        if (line == nullptr || (line->entry_options & entry_option::fixed) != 0)
            continue;
        // An erased record stays in its row after the commit. It neither counts as the first line
        // nor moves the expected offset, so its neighbours must join up across it.
        if ((line->flags & line_flag::erase) != 0) {
            EXPECT_EQ(line->stored_length, 0) << name << " row " << r;  // gone from the text
            continue;
        }
        // The first line's offset is only taken as a starting point; each later line must begin
        // exactly where the one before it ended.
        if (!first) {
            EXPECT_EQ(line->buffer_offset, expected_offset) << name << " row " << r;
        }
        first = false;
        EXPECT_EQ(line->flags, 0) << name << " row " << r;
        EXPECT_EQ(line->stored_length, stored_size(*line)) << name << " row " << r;
        // A piece that continues on the next row is stored without a line end, so a 0x0A is
        // expected only after the last piece of a line.
        const std::string stored = f.text().substr(line->buffer_offset, line->stored_length);
        EXPECT_EQ(stored, testing::characters_of(*line) + (line->continues ? "" : "\n"))
            << name << " row " << r;
        expected_offset = std::uint16_t(line->buffer_offset + line->stored_length);
    }
}

TEST(CommitRows, AnUnchangedWindowLeavesTheBufferAlone)
{
    BufferFixture f("one\ntwo\n", 100);
    f.fill_window();
    // Success means that nothing is left waiting, also when there was nothing to write; the
    // modified bit must then stay clear.
    ASSERT_TRUE(commit_rows(f.buffer()));
    EXPECT_EQ(f.text(), "one\ntwo\n");
    EXPECT_EQ(f.buffer().text.flags & buffer_flag::modified, 0);
}

// The row is a window row, not a line number: row 3 is the second line of the text.
struct Edit {
    int row;
    std::string text;
};

TEST(CommitRows, ChangedLinesAreWrittenBackInOnePass)
{
    struct Case { std::string name, text; std::vector<Edit> edits; std::string result; };
    // With its 0x0A such a line gives a record length of 140.
    const std::string long_line(139, 'L');
    const Case cases[] = {
        {"middle line grows", "one\ntwo\nthree\n", {{3, "TWO!!"}}, "one\nTWO!!\nthree\n"},
        {"first line emptied", "one\ntwo\nthree\n", {{2, ""}}, "\ntwo\nthree\n"},
        {"last line shrinks", "one\ntwo\nthree\n", {{4, "3"}}, "one\ntwo\n3\n"},
        {"two lines, one grows one shrinks", "one\ntwo\nthree\n", {{2, "1"}, {4, "33333333"}},
         "1\ntwo\n33333333\n"},
        {"grows to 139 characters", "one\ntwo\n", {{2, long_line}}, long_line + "\ntwo\n"},
        {"139 characters shrink", long_line + "\nx\n", {{2, "s"}, {3, "y"}}, "s\ny\n"},
        {"same length", "one\ntwo\n", {{3, "TWO"}}, "one\nTWO\n"},
    };
    for (const Case& c : cases) {
        BufferFixture f(c.text, 400);
        f.fill_window();
        for (const Edit& e : c.edits)
            retype(f.row(e.row), e.text);
        // Read while the edits are still pending. After the commit the buffer holds them itself,
        // and the comparison would no longer test the merging of records and buffer.
        const std::string view = committed_view(f);
        ASSERT_TRUE(commit_rows(f.buffer())) << c.name;
        EXPECT_EQ(f.text(), c.result) << c.name;
        EXPECT_EQ(view, c.result) << c.name << ": the view read before the commit";
        // Free space is capacity less text: the first case ends with 16 bytes, which leaves 384.
        EXPECT_EQ(f.buffer().text.free, 400 - c.result.size()) << c.name;
        EXPECT_NE(f.buffer().text.flags & buffer_flag::modified, 0) << c.name;
        expect_rows_match_buffer(f, c.name);
    }
}

TEST(CommitRows, ADeletedLineRemovesExactlyItsStoredLength)
{
    struct Case { int row; std::string result; };
    const Case cases[] = {
        {2, "two\n\nfour\n"}, {3, "one\n\nfour\n"}, {4, "one\ntwo\nfour\n"}, {5, "one\ntwo\n\n"},
    };
    for (const Case& c : cases) {
        BufferFixture f("one\ntwo\n\nfour\n", 100);
        f.fill_window();
        LineRecord* gone = f.row(c.row);
        // Kept now because the commit sets it to 0.
        const std::uint8_t stored = gone->stored_length;
        erase(gone);
        EXPECT_EQ(committed_view(f), c.result) << c.row << ": the view read before the commit";
        ASSERT_TRUE(commit_rows(f.buffer())) << c.row;
        EXPECT_EQ(f.text(), c.result) << c.row;
        // The text has 14 bytes, so 86 are free at first. Erasing the empty line in row 4 gives
        // back only its 0x0A, making 87; erasing "four" gives back 5, making 91.
        EXPECT_EQ(f.buffer().text.free, 100 - 14 + stored) << c.row;
        // A second commit before the row is emptied changes nothing more.
        ASSERT_TRUE(commit_rows(f.buffer())) << c.row;
        EXPECT_EQ(f.text(), c.result) << c.row;
    }
}

TEST(CommitRows, MarksFollowTheirLinesWhenALineAboveGrows)
{
    // Lines "aa" 0, "bb" 3, "cc" 6, "dd" 9.
    BufferFixture f("aa\nbb\ncc\ndd\n", 100);
    f.fill_window();
    BufferMarks& marks = f.buffer().marks;
    marks.block_marks[0] = {3, true};   // a pending block command on "bb"
    marks.block_marks[1] = {0, true};   // one on the first line
    marks.position_mark = {9, true};    // the position mark on "dd"
    retype(f.row(2), "aaaa");           // +2
    retype(f.row(3), "b");              // -1, and carries the mark
    ASSERT_TRUE(commit_rows(f.buffer()));
    EXPECT_EQ(f.text(), "aaaa\nb\ncc\ndd\n");
    // The mark must still agree with its row: "bb" moved from 3 to 5 behind the longer first line,
    // and its own shrinking leaves its start alone. The mark on "dd" takes both changes: 9 + 2 - 1
    // = 10.
    EXPECT_EQ(marks.block_marks[0].offset, f.row(3)->buffer_offset);
    EXPECT_EQ(marks.block_marks[0].offset, 5);
    EXPECT_EQ(marks.block_marks[1].offset, 0);
    EXPECT_EQ(marks.position_mark.offset, 10);
}

// The new line and the marked line share one offset before the commit. "NEW" takes 4 bytes at
// offset 3, and the mark goes on with "bb" to 7. A mark on the end of the text moves likewise,
// from 9 to 13, while one above the insertion stays.
TEST(CommitRows, ANewLineGoesInFrontOfAMarkedLineWithoutTakingTheMark)
{
    struct Case { std::string name; int row; std::uint16_t mark; std::string result;
                  std::uint16_t moved; };
    // Lines "aa" 0, "bb" 3, "cc" 6; end 9.
    const Case cases[] = {
        {"in front of a marked line", 3, 3, "aa\nNEW\nbb\ncc\n", 7},
        {"in front of the first line", 2, 0, "NEW\naa\nbb\ncc\n", 4},
        {"in front of the end", 5, 9, "aa\nbb\ncc\nNEW\n", 13},
        {"a mark above stays", 3, 0, "aa\nNEW\nbb\ncc\n", 0},
    };
    for (const Case& c : cases) {
        BufferFixture f("aa\nbb\ncc\n", 100);
        f.fill_window();
        f.buffer().marks.position_mark = {c.mark, true};
        // Both kinds of mark get the same offset and must move alike.
        f.buffer().marks.block_marks[3] = {c.mark, true};
        insert_new_row(f, c.row, "NEW");
        EXPECT_EQ(committed_view(f), c.result) << c.name << ": the view read before the commit";
        ASSERT_TRUE(commit_rows(f.buffer())) << c.name;
        EXPECT_EQ(f.text(), c.result) << c.name;
        EXPECT_EQ(f.buffer().marks.position_mark.offset, c.moved) << c.name;
        EXPECT_EQ(f.buffer().marks.block_marks[3].offset, c.moved) << c.name;
        expect_rows_match_buffer(f, c.name);
    }
}

TEST(CommitRows, ANewLineWithNoTextBecomesAnEmptyLine)
{
    BufferFixture f("aa\nbb\n", 100);
    f.fill_window();
    LineRecord* blank = insert_new_row(f, 3, "");
    // retype left a length of 1 for the 0x0A. Even with 0 the commit must write a line end, or the
    // new line would vanish from the text.
    blank->length = 0;  // never typed into
    EXPECT_EQ(committed_view(f), "aa\n\nbb\n");
    ASSERT_TRUE(commit_rows(f.buffer()));
    EXPECT_EQ(f.text(), "aa\n\nbb\n");
    expect_rows_match_buffer(f, "blank");
}

TEST(CommitRows, GrowthThatDoesNotFitWritesNothing)
{
    BufferFixture f("one\ntwo\n", 10);  // 2 bytes free
    f.fill_window();
    f.buffer().marks.position_mark = {4, true};
    // The line grows from 4 bytes to 7, one more than the 2 free bytes allow.
    retype(f.row(2), "one+++");
    // The refusal must come before anything is moved: text, free space, marks, offsets and stored
    // lengths keep their old values. The changed flag stays as well, so the edit is not lost and
    // can be committed later.
    ASSERT_FALSE(commit_rows(f.buffer()));
    EXPECT_EQ(f.text(), "one\ntwo\n");
    EXPECT_EQ(f.buffer().text.free, 2);
    EXPECT_EQ(f.buffer().text.flags & buffer_flag::modified, 0);
    EXPECT_EQ(f.buffer().marks.position_mark.offset, 4);
    EXPECT_EQ(f.row(2)->flags, line_flag::changed);  // still waiting to be written
    EXPECT_EQ(f.row(2)->stored_length, 4);
    EXPECT_EQ(f.row(3)->buffer_offset, 4);

    retype(f.row(2), "one++");  // exactly the free space
    // The same record, shortened after the refusal, now grows by 2. That uses up the free space
    // and takes the mark from 4 to 6.
    ASSERT_TRUE(commit_rows(f.buffer()));
    EXPECT_EQ(f.text(), "one++\ntwo\n");
    EXPECT_EQ(f.buffer().text.free, 0);
    EXPECT_NE(f.buffer().text.flags & buffer_flag::below_minimum, 0);
    EXPECT_EQ(f.buffer().marks.position_mark.offset, 6);
}

// 655 lines of 99 characters and one of 34: exactly 65,535 bytes, no byte free.
std::string full_text()
{
    std::string text;
    // Neighbouring lines hold different letters, so a line copied to the wrong place shows in the
    // comparison.
    for (int i = 0; i < 655; ++i)
        text += std::string(99, char('a' + i % 26)) + "\n";
    return text + std::string(34, 'Z') + "\n";
}

TEST(CommitRows, AFullBufferTakesShrinkingAndOnlyTheGrowthThatFits)
{
    const std::string text = full_text();
    ASSERT_EQ(text.size(), buffer_block_size);
    BufferFixture f(text, buffer_block_size);
    f.fill_window();  // row k + 1 holds line k, 100 bytes each
    std::string expected = text;

    retype(f.row(3), "x");  // 98 bytes come free
    expected.replace(100, 100, "x\n");
    ASSERT_TRUE(commit_rows(f.buffer()));
    EXPECT_EQ(f.buffer().text.free, 98);
    // Compared with == inside ASSERT_TRUE, so a failure does not print two texts of 64 KB.
    ASSERT_TRUE(f.text() == expected);

    const std::string longest(139, 'g');
    retype(f.row(2), longest);  // +40
    retype(f.row(4), longest);  // +40
    retype(f.row(5), longest);  // +40: 120 in all, 22 too many
    // Two of the three lines would fit in the 98 free bytes, but the commit takes all of the
    // pending changes or none.
    ASSERT_FALSE(commit_rows(f.buffer()));
    ASSERT_TRUE(f.text() == expected);

    // The line goes from 100 bytes to 118. With the two pending growths of 40 that makes 98, so
    // shrinking one edit lets all three through.
    retype(f.row(5), std::string(117, 'h'));  // +18: 98, exactly the free space
    ASSERT_TRUE(commit_rows(f.buffer()));
    EXPECT_EQ(f.buffer().text.free, 0);
    expected.replace(202, 100, std::string(117, 'h') + "\n");  // line 4
    expected.replace(102, 100, longest + "\n");               // line 3
    expected.replace(0, 100, longest + "\n");                 // line 1
    ASSERT_EQ(expected.size(), buffer_block_size);
    EXPECT_TRUE(f.text() == expected);
    expect_rows_match_buffer(f, "full");
}

std::string tabs(int n)
{
    return std::string(std::size_t(n), '\t');
}

// "ab" and 20 tabs need more than 139 positions: the line shows as two rows,
// row 3 with "ab" and 18 tabs, row 4 with the last two tabs and "cd".
TEST(CommitRows, ALineLongerThanItsRecordKeepsItsRestThroughARewrite)
{
    const std::string long_line = "ab" + tabs(20) + "cd\n";
    // Each edit works on the filled window, where rows 3 and 4 are the two pieces of one line. As
    // long as both stay next to each other, the first has no line end of its own: "HELLO" and "CD"
    // become "HELLOCD". Erasing a piece removes just that piece's bytes.
    struct Case {
        std::string name;
        std::function<void(BufferFixture&)> edit;
        std::string result;
    };
    const Case cases[] = {
        {"unchanged, rewritten below a change", [](BufferFixture& f) { retype(f.row(2), "xx"); },
         "xx\n" + long_line + "next\n"},
        {"first piece changed",
         [](BufferFixture& f) {
             // Only one character is replaced, so the tabs and their fillers behind it stay. The
             // record is written to directly, and the changed flag has to be set by hand.
             f.row(3)->text[0] = 'A';
             f.row(3)->flags |= line_flag::changed;
         },
         "x\nAb" + tabs(20) + "cd\nnext\n"},
        {"first piece retyped", [](BufferFixture& f) { retype(f.row(3), "HELLO"); },
         "x\nHELLO\t\tcd\nnext\n"},
        {"both pieces changed",
         [](BufferFixture& f) {
             retype(f.row(3), "HELLO");
             retype(f.row(4), "CD");
         },
         "x\nHELLOCD\nnext\n"},
        {"rest changed", [](BufferFixture& f) { retype(f.row(4), "CD"); },
         "x\nab" + tabs(18) + "CD\nnext\n"},
        // Taking a row away or putting one in between ends the piece's line there.
        {"rest erased", [](BufferFixture& f) { erase(f.row(4)); },
         "x\nab" + tabs(18) + "\nnext\n"},
        {"first piece erased", [](BufferFixture& f) { erase(f.row(3)); },
         "x\n\t\tcd\nnext\n"},
        {"new line between the pieces", [](BufferFixture& f) { insert_new_row(f, 4, "NEW"); },
         "x\nab" + tabs(18) + "\nNEW\n\t\tcd\nnext\n"},
    };
    for (const Case& c : cases) {
        BufferFixture f("x\n" + long_line + "next\n", 400);
        f.fill_window();
        // The cases mean nothing unless the line really was split, so this is checked before the
        // edit.
        ASSERT_TRUE(f.row(3)->continues) << c.name;
        c.edit(f);
        const std::string view = committed_view(f);
        ASSERT_TRUE(commit_rows(f.buffer())) << c.name;
        EXPECT_EQ(f.text(), c.result) << c.name;
        EXPECT_EQ(view, c.result) << c.name << ": the view read before the commit";
        EXPECT_EQ(f.buffer().text.free, 400 - c.result.size()) << c.name;
        expect_rows_match_buffer(f, c.name);
        // Rebuilt from the buffer, the window writes back the same text.
        release_rows(f.buffer(), 1, window_rows);
        f.fill_window();
        // Marks row 2 as changed, so that the commit has a line to write in front of the rebuilt
        // pieces.
        retype(f.row(2), "x");
        ASSERT_TRUE(commit_rows(f.buffer())) << c.name;
        // Only the text from the first line end on is compared, because the first line is now "x"
        // in each case, while one expected result starts with "xx".
        EXPECT_EQ(f.text().substr(1), c.result.substr(c.result.find('\n'))) << c.name;
    }
}

// The window ends in the middle of a line, so the rest of that line is in the buffer but in no
// row. The commit has to carry those bytes along unchanged.
TEST(CommitRows, ALongLineInTheLastRowKeepsTheRestBelowTheWindow)
{
    std::string text;
    for (int i = 0; i < 22; ++i)
        text += "line\n";
    const std::string tail = tabs(20) + "end\nafter\n";
    BufferFixture f(text + tail, 400);
    f.fill_window();  // the start marker, 22 lines, and the first piece in row 24
    LineRecord* piece = f.row(24);
    ASSERT_TRUE(piece->continues);
    // The letter takes the place of one tab byte, so the piece keeps its stored size and 19 of the
    // 20 tabs remain. The whole text moves by the 1 byte that "LINE!" adds.
    piece->text[0] = 'T';  // the first tab becomes a letter
    piece->flags |= line_flag::changed;
    retype(f.row(2), "LINE!");
    const std::string view = committed_view(f);
    ASSERT_TRUE(commit_rows(f.buffer()));
    EXPECT_EQ(f.text(), "LINE!\n" + text.substr(5) + "T" + tabs(19) + "end\nafter\n");
    EXPECT_EQ(view, f.text());
    // Losing this mark would make the next commit put a line end between the piece and its rest.
    EXPECT_TRUE(piece->continues);
    expect_rows_match_buffer(f, "last row");
}

} // namespace
} // namespace veltrane
