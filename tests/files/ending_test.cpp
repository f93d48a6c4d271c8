#include <gtest/gtest.h>

#include "commands/command_handlers.hpp"
#include "files/file_commands.hpp"
#include "files/segments.hpp"
#include "files/write_lines.hpp"
#include "files_fixture.hpp"
#include "screen/message_line.hpp"

namespace veltrane {
namespace {

using test::FilesMachine;
using Output = FilesMachine::Output;

// Numbered lines "line 1" ... with CR LF, as a file holds them.
std::string numbered(int from, int to, const std::string &end = "\r\n", std::size_t width = 0)
{
    std::string s;
    for (int i = from; i <= to; ++i) {
        std::string line = "line " + std::to_string(i);
        if (line.size() < width)
            line += std::string(width - line.size(), '.');
        s += line + end;
    }
    return s;
}

struct Ending : ::testing::Test {
    FilesMachine m;
    DataArea &d = m.d;
    std::vector<std::string> prompts;

    void SetUp() override
    {
        m.keyboard.on_wait = [&] { prompts.push_back(m.row(25)); };
    }
    void modify() { d.buffer.text.flags |= buffer_flag::modified; }
    // The input edited in place gets longer lines, so END must grow the file,
    // and drive A has no space left for that; returns the new text.
    std::string lengthen_in_place_on_a_full_disk(const std::string& file)
    {
        m.begin(file, Output::InPlace);
        std::string longer;
        for (int i = 1; i <= 100; ++i)
            longer += "a much longer line " + std::to_string(i) + " than before\n";
        m.set_text(longer);
        modify();
        m.files.space[0] = 0;
        return longer;
    }
    bool ended() const { return d.session.edit_mode == EditMode::FileEnded; }
    // What END left undone, as the exit writes it to standard error.
    std::string end_note() const
    {
        return std::string(d.files.end_note.data(), d.files.end_note_length);
    }
};

TEST_F(Ending, ShortFileToASeparateOutputEndsWithCrLfAndOneCtrlZ)
{
    m.begin("ab\r\ncd", Output::Separate);
    m.keyboard.type("NY");
    run_end(d);
    EXPECT_FALSE(ended()) << "N keeps editing";
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(prompts[0], "File has NOT been modified. SAVE anyway?  {Y or N} \u25ba");
    EXPECT_EQ(m.files.text("A:OUT.TXT"), "ab\r\ncd\r\n\x1a");
    EXPECT_EQ(m.files.text("A:IN.TXT"), "ab\r\ncd");
}

TEST_F(Ending, ReplacingTheInputWithBackupKeepsTheOldTextAsBak)
{
    m.files.put("A:IN.BAK", "an older backup");
    d.options.file_switches |= file_switch::backup_file;
    m.begin("old\r\n", Output::ReplacesInput);
    m.set_text("new\n");
    modify();
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), "new\r\n\x1a");
    EXPECT_EQ(m.files.text("A:IN.BAK"), "old\r\n");
    EXPECT_FALSE(m.files.has("A:IN.TMP"));
}

TEST_F(Ending, WithoutBackupTheInputGoesAndAnOldBakStays)
{
    m.files.put("A:IN.BAK", "an older backup");
    m.begin("old\r\n", Output::ReplacesInput);
    modify();
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), "old\r\n\x1a");
    EXPECT_EQ(m.files.text("A:IN.BAK"), "an older backup");
    EXPECT_FALSE(m.files.has("A:IN.TMP"));
}

TEST_F(Ending, AnOldBackupStaysWhenNoNewOneIsMade)
{
    struct Case { std::string name; Output how; bool end; };
    const Case cases[] = {
        {"in place", Output::InPlace, true},
        {"separate output", Output::Separate, true},
        {"QUIT", Output::ReplacesInput, false},
    };
    for (const Case& c : cases) {
        FilesMachine fresh;
        fresh.files.put("A:IN.BAK", "an older backup");
        fresh.d.options.file_switches |= file_switch::backup_file;
        fresh.begin("text\r\n", c.how);
        fresh.d.buffer.text.flags |= buffer_flag::modified;
        fresh.keyboard.type("Y");
        if (c.end)
            run_end(fresh.d);
        else
            (void)cmd_quit(fresh.d);
        EXPECT_EQ(fresh.d.session.edit_mode, EditMode::FileEnded) << c.name;
        EXPECT_EQ(fresh.files.text("A:IN.BAK"), "an older backup") << c.name;
    }
}

TEST_F(Ending, ABakInputIsNeverDeletedAsItsOwnOldBackup)
{
    m.files.put("A:IN.BAK", "the input\r\n");
    d.options.file_switches |= file_switch::backup_file;
    FileSlot &in = m.name(SlotId::Input, "IN.BAK");
    ASSERT_TRUE(open_slot(d, in));
    FileSlot &out = m.name(SlotId::Output, "IN.TMP");
    out.status |= slot_status::replaces_input;
    ASSERT_TRUE(create_slot(d, out));
    ASSERT_TRUE(flush_and_close(d, out));
    release_input(d);
    load_lines(d, as_many_as_fit);
    modify();
    m.keyboard.type(" ");  // the key the message waits for
    run_end(d);
    EXPECT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.BAK"), "the input\r\n");
    EXPECT_EQ(m.files.text("A:IN.TMP"), "the input\r\n\x1a");
    EXPECT_EQ(prompts.back(),
              "ERROR: Rename of input file to BAK FAILED. Output file saved as Filename.TMP.");
    EXPECT_EQ(end_note(), "Rename of input file to BAK FAILED. Output file saved as Filename.TMP. ");
}

TEST_F(Ending, ARenameAnsweredPIsAFailureOfThatStep)
{
    d.options.file_switches |= file_switch::backup_file;
    m.begin("old\r\n", Output::ReplacesInput);
    modify();
    m.files.rename_errors = 1;
    m.keyboard.type("P ");
    run_end(d);
    EXPECT_TRUE(ended());
    EXPECT_EQ(prompts.back(),
              "ERROR: Rename of input file to BAK FAILED. Output file saved as Filename.TMP.");
    EXPECT_EQ(m.row(24), "Press any key to continue.");
    EXPECT_EQ(m.files.text("A:IN.TXT"), "old\r\n");
    EXPECT_EQ(m.files.text("A:IN.TMP"), "old\r\n\x1a");
    EXPECT_FALSE(m.files.has("A:IN.BAK"));
}

TEST_F(Ending, ReadOnlyRefusesEnd)
{
    m.begin("x\r\n", Output::ReadOnly);
    run_end(d);
    EXPECT_FALSE(ended());
    EXPECT_EQ(m.row(25), "ERROR: File is READ-ONLY. Use QUIT command to terminate.");
}

TEST_F(Ending, AFileLargerThanTheBufferGoesThroughInSegments)
{
    const std::string file = numbered(1, 3000, "\r\n", 20);
    m.begin(file, Output::ReplacesInput, 4096);
    ASSERT_EQ(slot_of(d.files, SlotId::Input).status & slot_status::at_eof, 0);
    modify();
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), file + "\x1a");
}

TEST_F(Ending, PutThenEnd)
{
    m.begin(numbered(1, 10), Output::Separate);
    m.command("PUT 3");
    EXPECT_EQ(cmd_put(d), CommandResult::Done);
    EXPECT_EQ(m.files.text("A:OUT.TXT"), numbered(1, 3));
    EXPECT_EQ(m.text(), numbered(4, 10, "\n"));
    EXPECT_NE(m.row(2).find("line 4"), std::string::npos)
        << "the window shows the rest from the top";
    modify();
    m.command("END");
    EXPECT_EQ(cmd_end(d), CommandResult::Done);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:OUT.TXT"), numbered(1, 10) + "\x1a");
}

TEST_F(Ending, PutAloneWritesDownToTheCursorLine)
{
    m.begin(numbered(1, 5), Output::Separate);
    m.command("PUT");
    d.session.cursor.row = 1; // START OF TEXT
    (void)run_put(d);
    EXPECT_EQ(m.row(25), "ERROR: Requested function is NOT ALLOWED on this line.");
    clear_message(d);
    d.session.cursor.row = 3; // line 2
    EXPECT_TRUE(run_put(d));
    EXPECT_EQ(m.files.text("A:OUT.TXT"), numbered(1, 2));
    d.session.cursor.row = 5; // END OF TEXT below lines 3 to 5
    EXPECT_TRUE(run_put(d));
    EXPECT_EQ(m.files.text("A:OUT.TXT"), numbered(1, 5));
    EXPECT_EQ(m.text(), "");
}

TEST_F(Ending, PutArgumentsAndReadOnly)
{
    m.begin(numbered(1, 5), Output::ReadOnly);
    struct Case {
        std::string command, message;
    };
    const Case cases[] = {
        {"PUT -5", "ERROR: POSITIVE value is required."},
        {"PUT 1 2", "ERROR: TOO MANY parameters in this command."},
        {"PUT x", "ERROR: INVALID count value."},
    };
    for (const Case &c : cases) {
        clear_message(d);
        m.command(c.command);
        EXPECT_FALSE(run_put(d)) << c.command;
        EXPECT_EQ(m.row(25), c.message) << c.command;
    }
    m.command("PUT 2");
    EXPECT_TRUE(run_put(d));
    EXPECT_EQ(m.text(), numbered(3, 5, "\n")) << "READ ONLY drops the lines without writing";
    EXPECT_TRUE(prompts.empty());
}

TEST_F(Ending, QuitAfterPutDeletesTheOutputAndLeavesTheInput)
{
    m.begin(numbered(1, 4), Output::Separate);
    m.command("PUT 2");
    ASSERT_TRUE(run_put(d));
    ASSERT_TRUE(m.files.has("A:OUT.TXT"));
    modify();
    m.keyboard.type("NY");
    EXPECT_EQ(cmd_quit(d), CommandResult::Done);
    EXPECT_FALSE(ended());
    EXPECT_EQ(prompts[0], "File has been modified. QUIT anyway?  {Y or N} \u25ba");
    (void)cmd_quit(d);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(m.files.has("A:OUT.TXT"));
    EXPECT_EQ(m.files.text("A:IN.TXT"), numbered(1, 4));
}

TEST_F(Ending, InPlaceEndRewritesTheInputAndCutsItsOldTail)
{
    m.begin("aaaaaaaa\r\nbbbbbbbb\r\n", Output::InPlace);
    m.set_text("x\n");
    modify();
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), "x\r\n\x1a");
}

TEST_F(Ending, InPlaceThroughSegments)
{
    const std::string file = numbered(1, 2000, "\r\n", 30);
    m.begin(file, Output::InPlace, 4096);
    m.keyboard.type("Y");
    m.command("PUT 10");
    ASSERT_TRUE(run_put(d));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].substr(0, 40), "QUIT will NO LONGER be possible if PUT c");
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), file + "\x1a");
}

// The in-place text has grown: the guard stops a block that would reach
// unread input, in the middle of a line; that line's copied part waits in
// the write buffer and goes out once, with the rest, at END.
TEST_F(Ending, InPlaceOverlapKeepsAPartlyCopiedLineForLater)
{
    const std::string file = numbered(1, 600, "\r\n", 30);
    m.begin(file, Output::InPlace, 4096);
    const FileSlot &in = slot_of(d.files, SlotId::Input);
    ASSERT_EQ(in.status & slot_status::at_eof, 0);
    // The first 25 lines of the buffer double in length.
    std::string grown;
    const std::string text = m.text();
    std::size_t at = 0;
    for (int i = 0; i < 25; ++i) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        grown += line + line + "\n";
        at = end + 1;
    }
    grown += text.substr(at);
    ASSERT_LE(grown.size(), std::size_t(d.buffer.text.capacity));
    const std::uint32_t read_before = in.read_position;
    m.set_text(grown);
    modify();
    m.keyboard.type("Y");
    m.command("PUT *");
    ASSERT_TRUE(run_put(d));
    EXPECT_NE(d.buffer.text.flags & buffer_flag::put_overlap, 0);
    EXPECT_EQ(m.row(25), "PUT terminated by in-place OVERLAP.");
    EXPECT_LE(in.write_position, read_before) << "nothing unread was overwritten";
    EXPECT_EQ(m.files.text("A:IN.TXT").substr(in.read_position), file.substr(in.read_position));
    const std::string written = m.files.text("A:IN.TXT").substr(0, in.write_position);
    const std::string pending(pending_bytes(in).begin(), pending_bytes(in).end());
    // What is on disk, in the write buffer and still in the text is the
    // grown text once, in order.
    std::string rest = m.text();
    std::string rest_crlf;
    for (const char c : rest)
        rest_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string grown_crlf;
    for (const char c : grown)
        grown_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(written + pending + rest_crlf, grown_crlf);
    // The rest of the file follows the grown segment exactly once.
    const std::size_t segment_bytes =
        text.size() + std::size_t(std::count(text.begin(), text.end(), '\n'));
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), grown_crlf + file.substr(segment_bytes) + "\x1a");
}

TEST_F(Ending, DiskErrorInTheMiddleOfAnInPlaceEndLosesNothing)
{
    const std::string file = numbered(1, 300, "\r\n", 30);
    m.begin(file, Output::InPlace, 4096);
    modify();
    m.files.fault = {true, 2, 1024, 1};
    m.keyboard.type("P");
    run_end(d);
    EXPECT_FALSE(ended());
    EXPECT_EQ(m.row(25), "ERROR: Output NOT completed. The text remains in the buffer.");
    EXPECT_NE(d.buffer.text.flags & buffer_flag::modified, 0);
    m.keyboard.type("Y");
    (void)cmd_quit(d);
    EXPECT_FALSE(ended()) << "blocks went back into the input: only END can finish it";
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), file + "\x1a");
}

TEST_F(Ending, AWriteFailureKeepsTheTextAndTheOutputForAnotherEnd)
{
    const std::string file = numbered(1, 200, "\r\n", 20);
    m.begin(file, Output::Separate);
    modify();
    m.files.fault = {true, 0, 1000, 1};
    m.keyboard.type("P");
    run_end(d);
    EXPECT_FALSE(ended());
    EXPECT_TRUE(m.files.has("A:OUT.TXT"));
    EXPECT_NE(d.buffer.text.flags & buffer_flag::modified, 0);
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:OUT.TXT"), file + "\x1a");
    EXPECT_EQ(m.files.text("A:IN.TXT"), file);
}

TEST_F(Ending, APutThatFailsKeepsTheUnwrittenLinesAndTheModifiedBit)
{
    const std::string file = numbered(1, 100, "\r\n", 20);
    m.begin(file, Output::Separate);
    modify();
    m.files.fault = {true, 2, 1024, 1};
    m.keyboard.type("P");
    m.command("PUT 80");
    EXPECT_TRUE(run_put(d));
    EXPECT_FALSE(ended());
    EXPECT_EQ(m.row(25), "ERROR: Output NOT completed. The text remains in the buffer.");
    EXPECT_NE(d.buffer.text.flags & buffer_flag::modified, 0);
    // The lines leave the text only once a commit has them on the disk: the
    // 1,024 bytes written before the fault were never committed, so the file
    // is cut back to nothing and the text keeps all 80 lines.
    const std::string on_disk = m.files.text("A:OUT.TXT");
    EXPECT_EQ(on_disk, "");
    // What is on disk, in the write buffer and in the text is the file once.
    const FileSlot &out = slot_of(d.files, SlotId::Output);
    std::string rest;
    for (const char c : m.text())
        rest += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(on_disk + std::string(pending_bytes(out).begin(), pending_bytes(out).end()) + rest,
              file);
    m.command("PUT *");
    clear_message(d);
    EXPECT_TRUE(run_put(d));
    EXPECT_EQ(m.files.text("A:OUT.TXT"), file) << "the retry goes on where the failure stopped";
}

TEST_F(Ending, DiskFullAnsweredWithQuitEndsTheFileAndLeavesTheInput)
{
    const std::string file = numbered(1, 200, "\r\n", 20);
    m.begin(file, Output::ReplacesInput);
    modify();
    m.files.space[0] = 1024;
    m.keyboard.type("3");
    run_end(d);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(m.files.has("A:IN.TMP"));
    EXPECT_EQ(m.files.text("A:IN.TXT"), file);
}

TEST_F(Ending, DiskFullSwitchedToAnotherDriveSplitsTheOutputWithoutLoss)
{
    const std::string file = numbered(1, 200, "\r\n", 20);
    m.begin(file, Output::Separate);
    modify();
    m.files.space[0] = 1024;
    m.keyboard.type("1B ");
    run_end(d);
    EXPECT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:OUT.TXT") + m.files.text("B:OUT.TXT"), file + "\x1a");
    EXPECT_EQ(m.files.text("A:OUT.TXT").size(), 1024u);
    // The user is told where the two parts are before the file ends.
    const std::string told = "Output SPLIT by a full disk: start in A:OUT.TXT, rest in B:OUT.TXT.";
    EXPECT_EQ(prompts.back(), "ERROR: " + told);
    EXPECT_EQ(end_note(), told);
}

// A commit that fails takes back what the output took since the last one
// (the fake reads those bytes back as zeros, as a host that dropped the
// pages of a failed fsync): END writes them again, from the text that it
// kept or from the input it reads again, never only syncs again. In place
// it writes them again over the same place, from the text it kept and the
// block the guard held back at that commit.
TEST_F(Ending, AFailedCommitIsWrittenAgainFromTheTextOrTheInput)
{
    struct Case {
        const char *what;
        Output output;
        std::uint16_t capacity;  // 0: the whole file in the buffer; else END passes the input
        std::vector<CommitResult> commits;
    };
    const Case cases[] = {
        {"the text's commit", Output::Separate, 0, {CommitResult::WriteAgain}},
        {"the end mark's commit", Output::Separate, 0, {CommitResult::Done, CommitResult::WriteAgain}},
        {"the commit at the pass's end", Output::Separate, 4096,
         {CommitResult::Done, CommitResult::WriteAgain}},
        {"every commit once", Output::Separate, 4096,
         {CommitResult::WriteAgain, CommitResult::Done, CommitResult::WriteAgain}},
        {"in place, the text's commit", Output::InPlace, 0, {CommitResult::WriteAgain}},
        {"in place, the end's commit", Output::InPlace, 0,
         {CommitResult::Done, CommitResult::WriteAgain}},
        {"in place, the first segment's commit", Output::InPlace, 4096, {CommitResult::WriteAgain}},
        {"in place, a later segment's commit", Output::InPlace, 4096,
         {CommitResult::Done, CommitResult::Done, CommitResult::WriteAgain}},
        {"in place, every other commit", Output::InPlace, 4096,
         {CommitResult::WriteAgain, CommitResult::Done, CommitResult::WriteAgain,
          CommitResult::Done, CommitResult::WriteAgain}},
    };
    const std::string file = numbered(1, 600, "\r\n", 20);
    for (const Case &c : cases) {
        test::FilesMachine fresh;
        fresh.begin(file, c.output, c.capacity);
        fresh.d.buffer.text.flags |= buffer_flag::modified;
        fresh.files.commit_results = c.commits;
        run_end(fresh.d);
        const bool in_place = c.output == Output::InPlace;
        EXPECT_EQ(fresh.d.session.edit_mode, EditMode::FileEnded) << c.what;
        EXPECT_EQ(fresh.files.text(in_place ? "A:IN.TXT" : "A:OUT.TXT"), file + "\x1a") << c.what;
        if (!in_place) {
            EXPECT_EQ(fresh.files.text("A:IN.TXT"), file) << c.what;
        }
        EXPECT_TRUE(fresh.files.commit_results.empty()) << c.what << ": every commit was asked";
    }
}

// A full disk learned at a commit is the disk-full dialog's: the full file
// keeps what its last commit confirmed, exactly (in place the input is cut
// there), and the other drive gets all the rest; the user is told where
// the text is.
TEST_F(Ending, DiskFullAtACommitGoesOnOnAnotherDriveFromTheLastOne)
{
    const std::string file = numbered(1, 600, "\r\n", 20);
    for (const bool in_place : {false, true})
        for (const std::uint16_t capacity : {std::uint16_t(0), std::uint16_t(4096)}) {
            const std::string what = std::string(in_place ? "in place, " : "") +
                                     std::to_string(capacity);
            const std::string name = in_place ? "IN.TXT" : "OUT.TXT";
            test::FilesMachine fresh;
            std::vector<std::string> seen;
            fresh.keyboard.on_wait = [&] { seen.push_back(fresh.row(25)); };
            fresh.begin(file, in_place ? Output::InPlace : Output::Separate, capacity);
            fresh.d.buffer.text.flags |= buffer_flag::modified;
            // In the pass the first commit (the buffer's text) succeeds.
            fresh.files.commit_results =
                capacity == 0 ? std::vector{CommitResult::DiskFull}
                              : std::vector{CommitResult::Done, CommitResult::DiskFull};
            fresh.keyboard.type("1B ");
            run_end(fresh.d);
            EXPECT_EQ(fresh.d.session.edit_mode, EditMode::FileEnded) << what;
            // A full file of its own that kept nothing is not named as the
            // start: it goes, and the user is told that the whole text is on B.
            const bool kept = fresh.files.has("A:" + name);
            EXPECT_EQ(kept, in_place || capacity != 0) << what;
            const std::string start = kept ? fresh.files.text("A:" + name) : "";
            EXPECT_EQ(start, file.substr(0, start.size()))
                << what << ": no byte counted that did not reach it";
            EXPECT_EQ(start.empty(), capacity == 0) << what << ": the buffer's first commit holds";
            EXPECT_EQ(start + fresh.files.text("B:" + name), file + "\x1a") << what;
            if (!in_place) {
                EXPECT_EQ(fresh.files.text("A:IN.TXT"), file);
            }
            EXPECT_EQ(seen.back(),
                      start.empty() ? "ERROR: Output MOVED by a full disk: the whole text is in B:" +
                                          name + "."
                                    : "ERROR: Output SPLIT by a full disk: start in A:" + name +
                                          ", rest in B:" + name + ".")
                << what;
        }
}

// A full disk moved the text on to drive B, whose commit then fails: the
// start, committed on A, leaves the buffer; the rest stays, and the next
// PUT writes it to B once, after what A holds.
TEST_F(Ending, AFailedCommitAfterAMoveKeepsOnlyTheTextNoDiskHas)
{
    const std::string file = numbered(1, 100, "\r\n", 20);
    m.begin(file, Output::Separate);
    modify();
    m.files.space[0] = 1024;
    m.files.commit_results = {CommitResult::Done, CommitResult::Failed};  // A's in the dialog, B's
    m.keyboard.type("1B");
    m.command("PUT *");
    EXPECT_TRUE(run_put(d));
    EXPECT_EQ(m.files.text("A:OUT.TXT"), file.substr(0, 1024));
    EXPECT_EQ(m.files.text("B:OUT.TXT"), "");
    std::string rest;
    for (const char c : m.text())
        rest += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(rest, file.substr(1024));
    m.command("PUT *");
    clear_message(d);
    EXPECT_TRUE(run_put(d));
    EXPECT_EQ(m.files.text("A:OUT.TXT") + m.files.text("B:OUT.TXT"), file);
}

// A write fault at the commit answered P: END stops, the text stays in the
// buffer, the output holds only what a commit confirmed, and another END
// writes it all.
TEST_F(Ending, ACommitPassedKeepsTheTextForAnotherEnd)
{
    const std::string file = numbered(1, 100, "\r\n", 20);
    m.begin(file, Output::Separate);
    modify();
    const std::string text = m.text();
    m.files.commit_results = {CommitResult::Failed};
    run_end(d);
    EXPECT_FALSE(ended());
    EXPECT_EQ(m.text(), text);
    EXPECT_EQ(m.files.text("A:OUT.TXT"), "");
    EXPECT_EQ(m.files.text("A:IN.TXT"), file);
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:OUT.TXT"), file + "\x1a");
}

TEST_F(Ending, InPlaceDiskFullGoesOnInANewOutputFile)
{
    const std::string file = numbered(1, 100, "\r\n", 20);
    const std::string longer = lengthen_in_place_on_a_full_disk(file);
    m.keyboard.type("1B ");
    run_end(d);
    ASSERT_TRUE(ended());
    std::string expected;
    for (const char c : longer)
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    expected += "\x1a";
    const std::string first = m.files.text("A:IN.TXT");
    EXPECT_EQ(first.size(), file.size() / 512 * 512) << "the part written before, its old tail cut";
    EXPECT_EQ(first + m.files.text("B:IN.TXT"), expected);
}

TEST_F(Ending, InPlaceDiskFullAfterBlocksWentBackDoesNotOfferQuit)
{
    // The first blocks went back into the input in place; QUIT can no longer
    // end the file, so the dialog does not offer it and a 3 chooses nothing.
    lengthen_in_place_on_a_full_disk(numbered(1, 100, "\r\n", 20));
    std::vector<std::string> action_rows;
    m.keyboard.on_wait = [&] {
        prompts.push_back(m.row(25));
        if (m.row(25).rfind("Reply with desired action", 0) == 0)
            action_rows.push_back(m.row(22) + "|" + m.row(23) + "|" + m.row(24));
    };
    m.keyboard.type("31B ");
    run_end(d);
    ASSERT_TRUE(ended());
    ASSERT_EQ(action_rows.size(), 2u) << "the 3 is refused and the question asked again";
    EXPECT_EQ(action_rows[0],
              "         1 - Switch to another drive|         2 - Change diskettes in drive A|");
    EXPECT_FALSE(d.files.write_outcome.quit_chosen);
    EXPECT_NE(m.files.text("B:IN.TXT"), "<none>");
}

TEST_F(Ending, InPlaceDiskFullAtTheLastBlockCutsTheInputToWhatWasWritten)
{
    std::string file, text, written;
    for (int i = 0; i < 10; ++i) {
        file += std::string(98, 'o') + "\r\n";
        text += std::string(100, char('a' + i)) + "\n";
        written += std::string(100, char('a' + i)) + "\r\n";
    }
    m.begin(file, Output::InPlace);
    m.set_text(text);  // 1,020 bytes with the CRs: only the block with the 0x1A grows the file
    modify();
    m.files.space[0] = 0;
    m.keyboard.type("1B ");
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), written.substr(0, 512));
    EXPECT_EQ(m.files.text("B:IN.TXT"), written.substr(512) + "\x1a");
}

TEST_F(Ending, EndStopsWhenTheInputCannotBeReopenedAndLeavesItUnchanged)
{
    const std::string file = numbered(1, 3000, "\r\n", 20);
    m.begin(file, Output::ReplacesInput, 4096);
    modify();
    release_input(d);  // closed, as an END that stopped leaves it; the segments keep it open
    m.files.open_fails = "A:IN.TXT";
    m.keyboard.type("P");
    run_end(d);
    EXPECT_FALSE(ended());
    EXPECT_EQ(m.row(25), "ERROR: Rest of input file could NOT be read. END not completed.");
    EXPECT_EQ(m.files.text("A:IN.TXT"), file);
    m.files.open_fails.clear();
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), file + "\x1a");
}

TEST_F(Ending, AReadErrorPassedDuringEndKeepsTheInputAndRefusesToEnd)
{
    const std::string file = numbered(1, 3000, "\r\n", 20);
    m.begin(file, Output::ReplacesInput, 4096);
    modify();
    m.files.fault = {false, 4, 30000, 1};
    m.keyboard.type("P");
    run_end(d);
    EXPECT_FALSE(ended());
    EXPECT_EQ(m.row(25), "ERROR: Rest of input file could NOT be read. END not completed.");
    EXPECT_EQ(m.files.text("A:IN.TXT"), file);
    EXPECT_FALSE(m.files.has("A:IN.BAK"));
    run_end(d);
    ASSERT_TRUE(ended());
    EXPECT_EQ(m.files.text("A:IN.TXT"), file + "\x1a");
}

} // namespace
} // namespace veltrane
