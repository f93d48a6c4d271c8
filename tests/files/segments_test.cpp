/*
 * Drives GET, NEXT, BOTTOM and FILES on a fake machine and judges them by the message on row 25,
 * the text in the buffer and the bytes on the fake drives. Most tests call begin to load the first
 * segment, place a command with m.command and then call its handler directly, so that order
 * matters. The handlers share the state in d: the input slot's end-of-file bit, the buffer's flags
 * and the cursor. The rule behind the longer tests is that the output on disk followed by the text
 * still in the buffer equals the input, with nothing lost, doubled or moved.
 */
#include <gtest/gtest.h>

#include "commands/command_handlers.hpp"
#include "files/file_commands.hpp"
#include "files/segments.hpp"
#include "files_fixture.hpp"
#include "screen/message_line.hpp"

namespace veltrane {
namespace {

using test::FilesMachine;
using Output = FilesMachine::Output;

// Every row carries its own number, so a lost, doubled or misplaced line shows up in a comparison.
// Row 1 takes 27 bytes with CR LF (4 + 1 + 20 + 2) and row 1500 takes 30; a range with from above
// to gives an empty string.
std::string numbered(int from, int to, const std::string &end = "\r\n")
{
    std::string s;
    for (int i = from; i <= to; ++i)
        s += "row " + std::to_string(i) + std::string(20, '-') + end;
    return s;
}

// The reference d is bound to a part of m, so m has to stay declared before it: members are
// initialised in the order of their declaration.
struct Segments : ::testing::Test {
    FilesMachine m;
    DataArea &d = m.d;
    const FileSlot &input() { return slot_of(d.files, SlotId::Input); }
    bool at_eof() { return (input().status & slot_status::at_eof) != 0; }
};

TEST_F(Segments, GetArgumentsAndStates)
{
    // 400 rows are 11,492 bytes, far more than the 4096 given here, so the input is not at its end
    // and the refusals below come from the arguments alone.
    m.begin(numbered(1, 400), Output::Separate, 4096);
    struct Case {
        std::string command, message;
    };
    const Case refused[] = {
        {"GET -5", "ERROR: POSITIVE value is required."},
        {"GET 1 2", "ERROR: TOO MANY parameters in this command."},
        {"GET x", "ERROR: INVALID count value."},
    };
    for (const Case &c : refused) {
        // Without this a message left by the case before could stand in for one that was never
        // shown.
        clear_message(d);
        m.command(c.command);
        EXPECT_FALSE(run_get(d)) << c.command;
        EXPECT_EQ(m.row(25), c.message) << c.command;
    }
}

TEST_F(Segments, GetAtTheEndOfTheFile)
{
    // Five rows are only 135 bytes and are all read by the first load, so GET finds nothing left.
    m.begin(numbered(1, 5), Output::Separate);
    m.command("GET");
    EXPECT_FALSE(run_get(d));
    EXPECT_EQ(m.row(25), "ERROR: Input file is at END OF FILE.");
}

TEST_F(Segments, GetOnANewInputFile)
{
    // The slot is only named and flagged, without begin, so the new_file bit is what GET has to go
    // by.
    FileSlot &in = m.name(SlotId::Input, "NEW.TXT");
    in.status |= slot_status::new_file;
    m.command("GET");
    EXPECT_FALSE(run_get(d));
    EXPECT_EQ(m.row(25), "ERROR: Input file is NEW. Cannot be read.");
}

TEST_F(Segments, GetCountsLinesAndStarOrZeroReadsAsMuchAsFits)
{
    const std::string file = numbered(1, 1000);
    m.begin(file, Output::Separate, 4096);
    ASSERT_FALSE(at_eof());
    const std::string segment = m.text();
    const std::size_t first = segment.size();
    const int lines = int(std::count(segment.begin(), segment.end(), '\n'));
    // Emptying the buffer does not move the place reached in the input. If the first segment ended
    // with row 100, GET 2 must bring rows 101 and 102, and with LF alone, the form line ends have
    // in the buffer.
    m.set_text("");
    m.command("GET 2");
    ASSERT_TRUE(run_get(d));
    EXPECT_EQ(m.text(), numbered(lines + 1, lines + 2, "\n"));
    EXPECT_EQ(m.row(25), "Part of file has been read. More data remains.");
    for (const std::string command : {"GET *", "GET 0", "GET"}) {
        m.set_text("");
        clear_message(d);
        m.command(command);
        if (at_eof())
            break;
        ASSERT_TRUE(run_get(d)) << command;
        // A segment ends with a whole line, so it may fall short of the first one by less than a
        // line. The longest row here, row 1000, takes 29 bytes in the buffer, which the 30 covers.
        EXPECT_GE(m.text().size() + 30, first) << command << ": as much as fits";
    }
}

TEST_F(Segments, GetWithOnlyEndOfTextInTheWindowShowsTheNewLines)
{
    m.begin(numbered(1, 400), Output::Separate, 4096);
    // The window scrolled down to END OF TEXT alone on row 1.
    release_rows(d.buffer, 1, window_rows);
    fill_rows(d.buffer, d.options, 1, d.buffer.text.end, window_rows);
    const std::uint16_t old_end = d.buffer.text.end;
    // The first load has used up its share of the buffer, so room is made for three more lines.
    // Capacity, free space and load limit are set together because they describe the same buffer
    // and have to agree.
    d.buffer.text.capacity = 8192;
    d.buffer.text.free = std::uint16_t(8192 - d.buffer.text.end);
    d.buffer.text.load_limit = 8192 - 1024;
    m.command("GET 3");
    ASSERT_TRUE(run_get(d));
    const LineRecord *first = row_line(d.buffer, 1);
    // Row 1 held the end marker's record before GET. It must now hold a line that starts where the
    // text used to end, which is the first of the new lines.
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &d.buffer.end_marker);
    EXPECT_EQ(first->buffer_offset, old_end);
    EXPECT_NE(m.row(1).find("row "), std::string::npos);
}

TEST_F(Segments, NextWritesThenReadsThroughAFileLargerThanTheBuffer)
{
    const std::string file = numbered(1, 1500);
    m.begin(file, Output::ReplacesInput, 4096);
    int rounds = 0;
    // The bound of 100 rounds turns a NEXT that never reaches the end of the file into a failed
    // test instead of an endless loop.
    while (!at_eof() && rounds < 100) {
        clear_message(d);
        m.command("NEXT *");
        EXPECT_EQ(cmd_next(d), CommandResult::Done);
        // The flag may be set only while NEXT is at work; it has to be down again on return,
        // whether or not more of the file remains.
        EXPECT_EQ(d.buffer.text.flags & buffer_flag::next_in_progress, 0);
        EXPECT_EQ(d.session.cursor.row, 1);
        ++rounds;
    }
    EXPECT_GT(rounds, 5);
    EXPECT_EQ(m.row(25), "Complete file has now been read.");
    // No line was edited, so the flag is set by hand to give END a changed text to save.
    d.buffer.text.flags |= buffer_flag::modified;
    m.command("END");
    (void)cmd_end(d);
    ASSERT_EQ(d.session.edit_mode, EditMode::FileEnded);
    // The output replaces the input, so the result is found under the input's name: the same bytes
    // with one 0x1A behind them.
    EXPECT_EQ(m.files.text("A:IN.TXT"), file + "\x1a");
}

TEST_F(Segments, NextWithACountWritesAndReadsThatManyLines)
{
    m.begin(numbered(1, 400), Output::Separate, 4096);
    const std::string before = m.text();
    const std::size_t lines = std::size_t(std::count(before.begin(), before.end(), '\n'));
    m.command("NEXT 3");
    (void)cmd_next(d);
    // Three lines leave and three come in: rows 1 to 3 are on disk, the line count stays as it was
    // and the text now starts at row 4.
    EXPECT_EQ(m.files.text("A:OUT.TXT"), numbered(1, 3));
    const std::string after = m.text();
    EXPECT_EQ(std::size_t(std::count(after.begin(), after.end(), '\n')), lines);
    EXPECT_EQ(after.substr(0, 8), "row 4---");
}

// The buffer's text as it would be written.
std::string written_form(const std::string &text)
{
    std::string out;
    // A line end is one byte in the buffer and two on disk, so "a\n" becomes "a\r\n". The result
    // can be joined to the output file and compared with the input.
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

TEST_F(Segments, BottomStarPassesTheFileToItsLastLineAndBottomAloneStaysInTheText)
{
    const std::string file = numbered(1, 1500);
    m.begin(file, Output::Separate, 4096);
    // BOTTOM alone moves within the loaded text: nothing is written and nothing more is read.
    m.command("BOTTOM");
    EXPECT_EQ(cmd_bottom(d), CommandResult::Done);
    EXPECT_FALSE(at_eof());
    EXPECT_EQ(m.files.text("A:OUT.TXT"), "");
    EXPECT_EQ(d.session.cursor.row, window_rows);

    m.command("BOTTOM *");
    EXPECT_EQ(cmd_bottom(d), CommandResult::Done);
    EXPECT_TRUE(at_eof());
    EXPECT_EQ(d.buffer.text.flags & buffer_flag::next_in_progress, 0);
    EXPECT_EQ(m.row(25), "Complete file has now been read.");
    // With END OF TEXT on row 24, the 23 rows above it show the last 23 lines, so row 1 holds 1500
    // - 22 = 1478.
    EXPECT_NE(m.row(24).find("END OF TEXT"), std::string::npos);
    EXPECT_NE(m.row(23).find("row 1500---"), std::string::npos);
    EXPECT_NE(m.row(1).find("row 1478---"), std::string::npos);
    EXPECT_EQ(d.session.cursor.row, window_rows - 1);
    // Nothing is lost or doubled, and the last segment nearly fills the load.
    EXPECT_EQ(m.files.text("A:OUT.TXT") + written_form(m.text()), file);
    EXPECT_GT(m.text().size(), d.buffer.text.load_limit * 9u / 10);

    clear_message(d);
    m.command("BOTTOM *");  // at the end already: to the last line only
    EXPECT_EQ(cmd_bottom(d), CommandResult::Done);
    // GET refuses at the end of the file with a message about the input file; BOTTOM * must not
    // pass that refusal on.
    EXPECT_EQ(m.row(25).find("Input file"), std::string::npos);
    EXPECT_EQ(d.session.cursor.row, window_rows - 1);
    d.buffer.text.flags |= buffer_flag::modified;
    run_end(d);
    ASSERT_EQ(d.session.edit_mode, EditMode::FileEnded);
    EXPECT_EQ(m.files.text("A:OUT.TXT"), file + "\x1a");
}

// BOTTOM * commits the first segment as it leaves the buffer and the rest,
// the input's text, once at the end of the pass. When that commit fails
// (the fake reads the bytes since the last good one back as zeros), the
// pass goes again from the input: on the same drive after a Retry, on
// drive B after a full disk, whose dialog keeps A as its commit left it.
TEST_F(Segments, BottomStarWritesThePassAgainAfterItsCommitFails)
{
    const std::string file = numbered(1, 1500);
    struct Case {
        CommitResult second;
        const char* keys;
        int commits;  // the first segment's, the pass's, the pass again's (and the full A's)
    };
    for (const Case& c :
         {Case{CommitResult::WriteAgain, "", 3}, Case{CommitResult::DiskFull, "1B ", 4}}) {
        // Each case needs a machine of its own, as files, commit counts and typed keys would
        // otherwise carry over from the case before.
        test::FilesMachine fresh;
        fresh.begin(file, Output::Separate, 4096);
        fresh.d.buffer.text.flags |= buffer_flag::modified;
        // Commits made while begin sets up the files are left out by counting from here.
        const int before = fresh.files.commits;
        fresh.files.commit_results = {CommitResult::Done, c.second};
        fresh.keyboard.type(c.keys);
        fresh.command("BOTTOM *");
        EXPECT_EQ(cmd_bottom(fresh.d), CommandResult::Done);
        EXPECT_EQ(fresh.files.commits - before, c.commits);
        const std::string on_a = fresh.files.text("A:OUT.TXT");
        // Drive B has the file only in the full-disk case, so its presence is checked before its
        // text is asked for.
        const std::string on_b = fresh.files.has("B:OUT.TXT") ? fresh.files.text("B:OUT.TXT") : "";
        EXPECT_EQ(on_a + on_b + written_form(fresh.text()), file);
        // The input has no NUL, so one found here would be a byte of the failed commit that was
        // not written again.
        EXPECT_EQ(on_a.find('\0'), std::string::npos);
        run_end(fresh.d);
        ASSERT_EQ(fresh.d.session.edit_mode, EditMode::FileEnded);
        const std::string ended = fresh.files.text("A:OUT.TXT") +
                                  (fresh.files.has("B:OUT.TXT") ? fresh.files.text("B:OUT.TXT") : "");
        EXPECT_EQ(ended, file + "\x1a");
    }
}

TEST_F(Segments, BottomStarShowsTheEndWhenLinesTakeTwoRows)
{
    std::string file;
    // The twenty tabs push "end 400" onto a second screen row. The last line then fills rows 22
    // and 23, so the window has to be placed by rows and not by lines.
    for (int i = 1; i <= 400; ++i)
        file += "row " + std::to_string(i) + std::string(20, '\t') + "end " + std::to_string(i) + "\r\n";
    m.begin(file, Output::Separate, 4096);
    m.command("BOTTOM *");
    EXPECT_EQ(cmd_bottom(d), CommandResult::Done);
    EXPECT_TRUE(at_eof());
    EXPECT_NE(m.row(24).find("END OF TEXT"), std::string::npos) << m.row(24);
    EXPECT_NE(m.row(23).find("end 400"), std::string::npos) << m.row(23);
    EXPECT_NE(m.row(22).find("row 400"), std::string::npos) << m.row(22);
    EXPECT_EQ(d.session.cursor.row, window_rows - 1);
}

TEST_F(Segments, BottomStarShowsHowFarItHasComeInALargeFile)
{
    const std::string file = numbered(1, 180000);  // 5 MB
    m.begin(file, Output::Separate, 4096);
    // Tones from the setup are dropped, so the check at the end sees those of BOTTOM * alone.
    m.sound.tones.clear();
    m.command("BOTTOM *");
    EXPECT_EQ(cmd_bottom(d), CommandResult::Done);
    EXPECT_TRUE(at_eof());
    std::vector<int> percents;
    for (const std::string &row : m.video.shown_row_25) {
        const std::string head = "Passing text through to END OF FILE: ";
        if (row.rfind(head, 0) != 0)
            continue;
        // Three characters for the number and seven for "% read." make the ten; stoi skips blanks
        // in front of a shorter number.
        EXPECT_EQ(row.size(), head.size() + 10) << row;
        EXPECT_EQ(row.substr(row.size() - 7), "% read.") << row;
        percents.push_back(std::stoi(row.substr(head.size(), 3)));
    }
    // One a step of 2 MB read, each a segment or so past its step.
    const std::size_t step = 2 * 1024 * 1024;
    // The file is 5,648,895 bytes, which holds two whole steps of 2,097,152. The bounds below work
    // out to 37 for the first and 74 for the second.
    ASSERT_EQ(percents.size(), file.size() / step);
    for (std::size_t k = 0; k < percents.size(); ++k) {
        EXPECT_GE(percents[k], int((k + 1) * step * 100 / file.size())) << k;
        EXPECT_LE(percents[k], int(((k + 1) * step + 4096) * 100 / file.size())) << k;
    }
    EXPECT_EQ(m.row(25), "Complete file has now been read.");
    EXPECT_EQ(m.sound.tones, (std::vector<std::string>{"InfoTone"})) << "none for the progress";
}

TEST_F(Segments, BottomStarStopsAtAReadErrorPassedAndGoesOnWhenAskedAgain)
{
    const std::string file = numbered(1, 1500);
    m.begin(file, Output::Separate, 4096);
    m.files.fault = {false, 4, 20000, 1};
    m.keyboard.type("P");
    m.command("BOTTOM *");
    EXPECT_EQ(cmd_bottom(d), CommandResult::Done);
    EXPECT_FALSE(at_eof());
    EXPECT_EQ(m.row(25), "ERROR: Input file could NOT be read to its end. Use GET to try again.");
    // After the error, the output and the buffer together are an exact beginning of the file,
    // ending before byte 20000. The second BOTTOM * goes on from there and completes it without a
    // gap or a repeat.
    const std::string so_far = m.files.text("A:OUT.TXT") + written_form(m.text());
    EXPECT_EQ(so_far, file.substr(0, so_far.size()));
    EXPECT_LT(so_far.size(), 20000u);
    clear_message(d);
    m.command("BOTTOM *");
    EXPECT_EQ(cmd_bottom(d), CommandResult::Done);
    EXPECT_TRUE(at_eof());
    EXPECT_EQ(m.files.text("A:OUT.TXT") + written_form(m.text()), file);
}

TEST_F(Segments, BottomStarAtAFullDiskTakesTheDialogsAnswer)
{
    const std::string file = numbered(1, 1500);
    {
        SCOPED_TRACE("another drive");
        m.begin(file, Output::Separate, 4096);
        // The file is 43,893 bytes, so it cannot fit in these 10,240. Drive A must be filled to
        // within 512 bytes of that before the rest goes to B.
        m.files.space[0] = 10240;
        m.keyboard.type("1B");
        m.command("BOTTOM *");
        EXPECT_EQ(cmd_bottom(d), CommandResult::Done);
        EXPECT_TRUE(at_eof());
        EXPECT_GT(m.files.text("A:OUT.TXT").size(), 10240u - 512);
        EXPECT_EQ(m.files.text("A:OUT.TXT") + m.files.text("B:OUT.TXT") + written_form(m.text()),
                  file);
    }
    {
        SCOPED_TRACE("quit");
        test::FilesMachine other;
        other.begin(file, Output::ReplacesInput, 4096);
        other.files.space[0] = 10240;
        other.keyboard.type("3");
        other.command("BOTTOM *");
        EXPECT_EQ(cmd_bottom(other.d), CommandResult::Done);
        // Quitting ends the edit, removes the temporary output and leaves the input as it was.
        EXPECT_EQ(other.d.session.edit_mode, EditMode::FileEnded);
        EXPECT_FALSE(other.files.has("A:IN.TMP"));
        EXPECT_EQ(other.files.text("A:IN.TXT"), file);
    }
}

// FILES: the four fields of the status line in the states a user meets.
std::string status_line(const std::string &in, const std::string &st, const std::string &out,
                        const std::string &ext)
{
    // Pads a field to 15 columns: "A:IN.TXT" gets 7 blanks. A field must not be longer than 15,
    // because the subtraction is unsigned and would wrap to a huge count.
    auto pad = [](std::string s) { return s + std::string(15 - s.size(), ' '); };
    std::string line =
        "IN→ " + pad(in) + "ST→ " + pad(st) + "OUT→ " + pad(out) + "EXT→ " + pad(ext);
    while (line.back() == ' ')
        line.pop_back();
    return line;
}

TEST(FilesStatus, FieldsByState)
{
    struct Case {
        std::string name;
        Output how;
        bool read_all;
        std::string line;
    };
    // An output that replaces the input is shown under the input's name, not its temporary one,
    // and a read-only edit shows None.
    const Case cases[] = {
        {"separate output, part read", Output::Separate, false,
         status_line("A:IN.TXT", "", "A:OUT.TXT", "None")},
        {"output replaces the input, all read", Output::ReplacesInput, true,
         status_line("A:IN.TXT", "EOF", "A:IN.TXT", "None")},
        {"in place, all read", Output::InPlace, true,
         status_line("A:IN.TXT", "EOF EIP", "A:IN.TXT", "None")},
        {"read only, all read", Output::ReadOnly, true,
         status_line("A:IN.TXT", "EOF R/O", "None", "None")},
    };
    for (const Case &c : cases) {
        FilesMachine m;
        // The short file is read whole by the first load, which gives EOF in the status; 400 rows
        // leave a part unread.
        m.begin(c.read_all ? "short\r\n" : numbered(1, 400), c.how, 4096);
        (void)cmd_files(m.d);
        EXPECT_EQ(m.row(25), c.line) << c.name;
    }
}

TEST(FilesStatus, NewInputShowsNewFileAndTheOutputWithItsDrive)
{
    FilesMachine m;
    // The empty name shows that "New File" comes from the status bit.
    m.name(SlotId::Input, "").status |= slot_status::new_file;
    m.name(SlotId::Output, "B:NEW.TXT");
    m.name(SlotId::Extract, "C:PART.EXT");
    (void)cmd_files(m.d);
    EXPECT_EQ(m.row(25), status_line("New File", "", "B:NEW.TXT", "C:PART.EXT"));
}

} // namespace
} // namespace veltrane
