/*
 * Drives the MERGE command from a typed command line to the text buffer, with the input held in an
 * in-memory file set and the screen, keyboard and sound read back through the test machine. Each
 * test opens a text, stores the file to merge, puts the cursor on a row and runs the handler. It
 * then compares the buffer text, the message on row 25, the window rows, or the marks and
 * free-space counts. The cursor must be set before the command runs, because it picks the
 * insertion point, and keys that answer a prompt must be queued before it too.
 */
#include <gtest/gtest.h>

#include "commands/command_handlers.hpp"
#include "files/file_commands.hpp"
#include "files/merge.hpp"
#include "files/segments.hpp"
#include "files_fixture.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {
namespace {

using test::FilesMachine;
using Output = FilesMachine::Output;

// 29 bytes as a file, 24 in the buffer once the carriage returns are gone. The lines then start at
// offsets 0, 4, 8, 14 and 19, which the mark test relies on.
const std::string five_lines = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n";

struct Merge : ::testing::Test {
    FilesMachine m;
    DataArea &d = m.d;

    void on_row(int r) { d.session.cursor = {1, std::uint8_t(r)}; }
    void merge(const std::string &command)
    {
        // Row 25 keeps its last message, so without this a refusal in a loop could match text left
        // by the case before it.
        clear_message(d);
        m.command(command);
        (void)cmd_merge(d);
    }
};

TEST_F(Merge, LinesGoBelowTheCursorLineAndTheWindowShowsThem)
{
    struct Case {
        int row;  // row 1 START OF TEXT, rows 2-6 the five lines, row 7 END OF TEXT
        std::string text;
        std::vector<std::string> rows;  // rows 2 to 9 afterwards
    };
    // The two ends are covered as well: row 1 inserts ahead of the first line, and row 7 appends
    // after the last one, with the same result as row 6.
    const Case cases[] = {
        {1, "m1\nm2\none\ntwo\nthree\nfour\nfive\n",
         {"m1", "m2", "one", "two", "three", "four", "five"}},
        {3, "one\ntwo\nm1\nm2\nthree\nfour\nfive\n",
         {"one", "two", "m1", "m2", "three", "four", "five"}},
        {6, "one\ntwo\nthree\nfour\nfive\nm1\nm2\n",
         {"one", "two", "three", "four", "five", "m1", "m2"}},
        {7, "one\ntwo\nthree\nfour\nfive\nm1\nm2\n",
         {"one", "two", "three", "four", "five", "m1", "m2"}},
    };
    for (const Case &c : cases) {
        // A new machine for each row, since a merge changes the text, the modified flag and the
        // window that the next case starts from.
        FilesMachine fresh;
        fresh.begin(five_lines, Output::Separate);
        fresh.files.put("A:PART.TXT", "m1\r\nm2\r\n");
        redraw_rows(fresh.d, 1, window_rows);
        fresh.d.session.cursor = {1, std::uint8_t(c.row)};
        // The name is typed in lower case while the stored key is A:PART.TXT, so the match also
        // shows that the name is put in upper case and drive A assumed.
        fresh.command("MERGE part.txt");
        (void)cmd_merge(fresh.d);
        EXPECT_EQ(fresh.text(), c.text) << c.row;
        EXPECT_EQ(fresh.row(25).find("ERROR"), std::string::npos) << fresh.row(25);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            std::string s = fresh.row(int(i) + 2);
            EXPECT_NE(s.find(c.rows[i]), std::string::npos) << c.row << " row " << i + 2 << s;
        }
        // Five lines and two merged ones fill rows 2 to 8, which puts the end marker on row 9.
        EXPECT_NE(fresh.row(9).find("END OF TEXT"), std::string::npos) << c.row;
        EXPECT_NE(fresh.d.buffer.text.flags & buffer_flag::modified, 0) << c.row;
        EXPECT_EQ(fresh.d.session.cursor.row, c.row);
    }
}

TEST_F(Merge, CarriageReturnsGoAndTheGapClosesBehindThem)
{
    m.begin(five_lines, Output::Separate);
    const std::uint16_t free_before = d.buffer.text.free;
    m.files.put("A:CRLF.TXT", "alpha\r\nbeta\r\n");
    on_row(2);
    merge("MERGE CRLF.TXT");
    EXPECT_EQ(m.text(), "one\nalpha\nbeta\ntwo\nthree\nfour\nfive\n");
    // The file has 13 bytes, but only alpha and beta with one line end each are kept: 6 + 5 = 11.
    EXPECT_EQ(d.buffer.text.free, free_before - 11);
    // Text and free space must add up to the capacity; a gap left where the carriage returns were
    // would break the sum.
    EXPECT_EQ(d.buffer.text.end + d.buffer.text.free, d.buffer.text.capacity);
}

TEST_F(Merge, TheLoadersByteRules)
{
    struct Case {
        std::string file, merged;
    };
    // The first string is built with an explicit length because a plain literal would stop at its
    // NUL.
    const Case cases[] = {
        {std::string("a\0b\r\n", 5), "ab\n"},           // NUL dropped
        {"x\xFFy\n", "x y\n"},                           // 0xFF a blank
        {"kept\n\x1Alost\n", "kept\n"},                  // 0x1A ends the text
        {"no end", "no end\n"},                          // the last line gets its line end
        {"tab\there\n", "tab\there\n"},                  // a tab stays one byte
        {"", ""},                                        // an empty file merges nothing
    };
    for (const Case &c : cases) {
        FilesMachine fresh;
        fresh.begin("first\nlast\n", Output::Separate);
        fresh.files.put("A:BYTES.TXT", c.file);
        fresh.d.session.cursor = {1, 2};
        fresh.command("MERGE BYTES.TXT");
        (void)cmd_merge(fresh.d);
        EXPECT_EQ(fresh.text(), "first\n" + c.merged + "last\n") << c.merged;
        EXPECT_EQ(fresh.row(25).find("ERROR"), std::string::npos) << fresh.row(25);
    }
}

TEST_F(Merge, LongLinesAreSplitAndReported)
{
    m.begin("first\nlast\n", Output::Separate);
    m.files.put("A:LONG.TXT", std::string(300, 'x'));  // no line end at all
    std::vector<std::string> prompts;
    m.watch_row(25, prompts);
    // The split warning waits for a key, so the blank is queued before the merge starts.
    m.keyboard.type(" ");
    on_row(2);
    merge("MERGE LONG.TXT");
    const std::string x139(139, 'x');
    // 300 characters make pieces of 139, 139 and 22: two splits, the count the warning gives. The
    // last piece also gets the line end the file lacks.
    EXPECT_EQ(m.text(), "first\n" + x139 + "\n" + x139 + "\n" + std::string(22, 'x') + "\nlast\n");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "WARNING:     2 lines were SPLIT due to excess length. Press any key to "
                          "continue.");
    EXPECT_EQ(d.buffer.text.end + d.buffer.text.free, d.buffer.text.capacity);
}

TEST_F(Merge, MarksMoveWithTheLinesAfterTheInsertion)
{
    m.begin(five_lines, Output::Separate);
    d.buffer.marks.position_mark = {8, true};  // "three"
    d.buffer.marks.block_marks[0] = {4, true};  // "two", the line the merge follows
    m.files.put("A:PART.TXT", "m1\r\nm2\r\n");
    on_row(3);
    merge("MERGE PART.TXT");
    // The insertion is at offset 8 and adds 6 bytes, so a mark exactly at that offset moves to 14
    // with its line, while the one at 4 stays.
    EXPECT_EQ(d.buffer.marks.position_mark.offset, 14);
    EXPECT_EQ(d.buffer.marks.block_marks[0].offset, 4);
}

TEST_F(Merge, RefusalsLeaveTheTextAsItWas)
{
    struct Case {
        std::string command, message;
    };
    // Drive E is refused because the file services report four drives, A to D.
    const Case cases[] = {
        {"MERGE", "ERROR: File name is required."},
        {"MERGE A.TXT B.TXT", "ERROR: TOO MANY parameters in this command."},
        {"MERGE MISSING.TXT", "ERROR: Requested file NOT found."},
        {"MERGE E:PART.TXT", "ERROR: INVALID disk drive specified."},
        {"MERGE PA*.TXT", "ERROR: File name must be UNIQUE."},
        {"MERGE ../PART.TXT", "ERROR: INVALID file name specified."},
        {"MERGE HUGE.TXT", "ERROR: File size is > 64K bytes. Cannot MERGE."},
        {"MERGE BIG.TXT", "ERROR: File size exceeds available memory. Cannot MERGE."},
        {"MERGE ROOMY.TXT", "ERROR: Not enough free space for MERGE. Use PUT command first."},
    };
    m.begin(five_lines, Output::Separate, 8000);
    m.files.put("A:PART.TXT", "m1\r\n");
    m.files.put("A:HUGE.TXT", std::string(70000, 'h'));
    m.files.put("A:BIG.TXT", std::string(6000, 'b'));  // 8,000 - 2,000: never fits
    // Fills the buffer to 3,000 bytes of free space; ROOMY is below the
    // capacity less the minimum but above the free space.
    std::string filler;
    // Stops at 49 lines, 4,900 bytes. With the 24 bytes of the five lines, 4,924 of the 8,000 are
    // used and 3,076 stay free.
    while (filler.size() + 100 <= 5000u - five_lines.size())
        filler += std::string(99, 'f') + "\n";
    m.set_text("one\ntwo\nthree\nfour\nfive\n" + filler);
    m.show_window();
    m.files.put("A:ROOMY.TXT", std::string(d.buffer.text.free, 'r'));
    const std::string before = m.text();
    on_row(3);
    // The cases share one machine, which works only because a refusal changes nothing; the text is
    // compared after each one.
    for (const Case &c : cases) {
        merge(c.command);
        EXPECT_EQ(m.row(25), c.message) << c.command;
        EXPECT_EQ(m.text(), before) << c.command;
    }
    EXPECT_EQ(d.buffer.text.flags & buffer_flag::modified, 0);
}

TEST_F(Merge, ReadOnlyAndBelowMinimumComeFirst)
{
    m.begin(five_lines, Output::ReadOnly);
    // No file name is given on purpose: the state of the buffer must be reported ahead of the
    // missing operand.
    merge("MERGE");
    EXPECT_EQ(m.row(25), "ERROR: Input file is READ ONLY, cannot modify.");
    // With read-only still set, its message would hide the below-minimum one.
    d.options.file_switches &= std::uint8_t(~file_switch::read_only);
    d.buffer.text.flags |= buffer_flag::below_minimum;
    merge("MERGE");
    EXPECT_EQ(m.row(25), "ERROR: Text buffer free space BELOW MINIMUM. NO MORE changes.");
}

TEST_F(Merge, ASpecialLineLeavesTheWindowFirst)
{
    m.begin(five_lines, Output::Separate);
    // A fixed line such as the scale line on row 3, above "two".
    LineRecord scale{};
    scale.entry_options = entry_option::fixed;
    auto &rows = d.buffer.rows;
    // The last row is released first, because the shift down by one overwrites its entry.
    release_rows(d.buffer, window_rows, 1);
    std::copy_backward(rows.begin() + 2, rows.end() - 1, rows.end());
    // After the shift, rows[2] and rows[3] hold the same entry; this replaces the first copy,
    // leaving "two" on row 4 alone.
    rows[2] = RowEntry{&scale, nullptr, nullptr};
    m.files.put("A:PART.TXT", "m1\r\n");
    on_row(3);
    merge("MERGE PART.TXT");
    EXPECT_EQ(m.text(), "one\ntwo\nm1\nthree\nfour\nfive\n");
    // The scale record is local to this test, so no row may still point to it.
    for (const RowEntry &row : rows)
        EXPECT_NE(row.line, &scale);
    EXPECT_NE(m.row(4).find("m1"), std::string::npos) << m.row(4);
}

TEST_F(Merge, NoLineOnTheRowIsRefused)
{
    m.begin("one\r\n", Output::Separate);
    m.files.put("A:PART.TXT", "m1\r\n");
    on_row(10);  // below END OF TEXT
    merge("MERGE PART.TXT");
    EXPECT_EQ(m.row(25), "ERROR: Requested function is NOT ALLOWED on this line.");
    EXPECT_EQ(m.text(), "one\n");
}

TEST_F(Merge, SplitsNeverStorePastTheFreeSpace)
{
    // 1,000 characters without a line end need 1,008 bytes: 7 splits and a
    // closing line end. With 1,004 free the size passes the checks, the
    // bytes do not fit, and the merge is taken back whole.
    m.begin("", Output::Separate, 4000);
    m.set_text("one\n" + std::string(2992, 'f') + "\n");
    m.show_window();
    // 4 bytes for the first line and 2,993 for the second leave 4,000 - 2,997 = 1,003.
    ASSERT_EQ(d.buffer.text.free, 1003);
    m.files.put("A:LONG.TXT", std::string(1000, 'x'));
    const std::string before = m.text();
    on_row(2);
    merge("MERGE LONG.TXT");
    EXPECT_EQ(m.row(25), "ERROR: Not enough free space for MERGE. Use PUT command first.");
    EXPECT_EQ(m.text(), before);
    EXPECT_EQ(d.buffer.text.free, 1003);
}

TEST_F(Merge, AReadErrorPassedTakesTheMergeBack)
{
    m.begin(five_lines, Output::Separate);
    m.files.put("A:PART.TXT", std::string(600, 'p') + "\r\n");
    // The fault hits a read that covers offset 512, and the queued P makes that read fail instead
    // of being tried again.
    m.files.fault = {false, 4, 512, 1};  // a data error in the second block
    m.keyboard.type("P");
    on_row(2);
    merge("MERGE PART.TXT");
    EXPECT_EQ(m.text(), "one\ntwo\nthree\nfour\nfive\n");
    // The failed merge must also close its file, not just restore the text.
    EXPECT_EQ(slot_of(d.files, SlotId::Merge).status & slot_status::open, 0);
}

TEST_F(Merge, TheFileMacroKeyMergesTheFileItNames)
{
    m.begin(five_lines, Output::Separate);
    m.files.put("A:PART.TXT", "m1\r\n");
    auto define = [&](std::size_t n, std::uint8_t type, const std::string &name) {
        auto &b = d.options.macros[n].bytes;
        b.fill('x');  // bytes past the length do not belong to the name
        b[0] = type;
        b[1] = std::uint8_t(name.size());
        b[2] = 0;
        std::copy(name.begin(), name.end(), b.begin() + 3);
    };
    // Type 0x82 names a file to merge and 0x81 is a text macro. Both hold the same name, so only
    // the type can explain the different outcomes below.
    define(35, 0x82, "PART.TXT");
    define(0, 0x81, "PART.TXT");
    store_le16(d.options.macro_count, 2);
    on_row(2);
    d.screen.keys.current_macro = 0;  // a text macro: no merge
    EXPECT_EQ(key_file_macro(d), KeyResult::Done);
    EXPECT_EQ(m.sound.tones.back(), "ClickLow");
    EXPECT_EQ(m.text(), "one\ntwo\nthree\nfour\nfive\n");
    d.screen.keys.current_macro = 35;
    EXPECT_EQ(key_file_macro(d), KeyResult::Done);
    EXPECT_EQ(m.text(), "one\nm1\ntwo\nthree\nfour\nfive\n");
}

TEST_F(Merge, EndWritesTheMergedLines)
{
    m.begin(five_lines, Output::Separate);
    m.files.put("A:PART.TXT", "m1\r\nm2");
    on_row(4);
    merge("MERGE PART.TXT");
    m.command("END");
    run_end(d);
    // Merged lines are written like the others, with CR LF, even m2, which had no line end in its
    // file; one 0x1A closes the output.
    EXPECT_EQ(m.files.text("A:OUT.TXT"), "one\r\ntwo\r\nthree\r\nm1\r\nm2\r\nfour\r\nfive\r\n\x1A");
    EXPECT_EQ(d.session.edit_mode, EditMode::FileEnded);
}

} // namespace
} // namespace veltrane
