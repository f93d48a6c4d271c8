/*
 * Runs EOPEN, ECLOSE and END against files held in memory and checks the messages on row 25, the
 * slot's status bits and the bytes in the file. Between the commands the tests call extract_lines
 * directly with a buffer offset and a byte count. The defined bit lasts from a successful EOPEN
 * until the extract file ends, by command, by END or by a disk failure, while the open bit is
 * clear again after an extract. Text in the buffer ends its lines with 0x0A; the file gets CR LF,
 * and a final 0x1A only when it is ended properly.
 */
#include <gtest/gtest.h>

#include "commands/command_handlers.hpp"
#include "files/extract.hpp"
#include "files/file_commands.hpp"
#include "files/segments.hpp"
#include "files_fixture.hpp"
#include "screen/message_line.hpp"

namespace veltrane {
namespace {

using test::FilesMachine;
using Output = FilesMachine::Output;

struct Extract : ::testing::Test {
    FilesMachine m;
    DataArea &d = m.d;

    Extract() { m.begin("one\r\ntwo\r\nthree\r\n", Output::Separate); }
    FileSlot &slot() { return m.slot(SlotId::Extract); }
    bool defined() { return (slot().status & slot_status::defined) != 0; }
    // Clears the message and the recorded tones first, so that what a test sees afterwards belongs
    // to this command alone. Anything that does not begin with EOPEN goes to cmd_eclose, so END
    // cannot be run through here.
    void run(const std::string &command)
    {
        clear_message(d);
        m.sound.tones.clear();
        m.command(command);
        const bool open = command.rfind("EOPEN", 0) == 0;
        (void)(open ? cmd_eopen(d) : cmd_eclose(d));
    }
};

TEST_F(Extract, OpenExtractTwiceAndClose)
{
    run("EOPEN ex.txt");
    EXPECT_TRUE(defined());
    EXPECT_EQ(slot().status & slot_status::open, 0);  // closed until the first extract
    EXPECT_EQ(m.files.text("A:EX.TXT"), "");
    EXPECT_EQ(m.sound.tones, std::vector<std::string>{"ClickHigh"});
    // "two\n" and then a block of 600 bytes, which crosses a block of the file.
    ASSERT_TRUE(extract_lines(d, 4, 4));
    EXPECT_EQ(slot().status & slot_status::open, 0);
    // The buffer holds 298 + 1 + 300 + 1 = 600 bytes, but each line gains a CR in the file, so 602
    // bytes follow the 5 of "two" and its line end.
    const std::string wide = std::string(298, 'w') + "\n" + std::string(300, 'v') + "\n";
    m.set_text(wide);
    ASSERT_TRUE(extract_lines(d, 0, std::uint16_t(wide.size())));
    run("ECLOSE");
    EXPECT_FALSE(defined());
    EXPECT_EQ(m.sound.tones, std::vector<std::string>{"ClickHigh"});
    EXPECT_EQ(m.files.text("A:EX.TXT"), "two\r\n" + std::string(298, 'w') + "\r\n" +
                                            std::string(300, 'v') + "\r\n\x1A");
    EXPECT_EQ(m.text(), wide);  // the lines stay in the text
}

TEST_F(Extract, OpenRefusals)
{
    struct Case {
        std::string command, message;
    };
    // The fixture has already named A:IN.TXT as input and A:OUT.TXT as output. The fifth case
    // shows that lower case and a missing drive still match the file in use.
    const Case cases[] = {
        {"EOPEN", "ERROR: File name is required."},
        {"EOPEN A.TXT B.TXT", "ERROR: TOO MANY parameters in this command."},
        {"EOPEN Q:X.TXT", "ERROR: INVALID disk drive specified."},
        {"EOPEN X?.TXT", "ERROR: File name must be UNIQUE."},
        {"EOPEN in.txt", "ERROR: Extract file must not be a file in use. Request cancelled."},
        {"EOPEN A:OUT.TXT", "ERROR: Extract file must not be a file in use. Request cancelled."},
    };
    for (const Case &c : cases) {
        run(c.command);
        EXPECT_EQ(m.row(25), c.message) << c.command;
        EXPECT_FALSE(defined()) << c.command;
    }
    EXPECT_EQ(m.files.text("A:IN.TXT"), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(Extract, AnExistingFileIsEmptiedOnlyOnYes)
{
    m.files.put("A:OLD.TXT", "old lines\r\n");
    std::vector<std::string> prompts;
    m.watch_row(25, prompts);
    m.keyboard.type("xN");
    run("EOPEN OLD.TXT");
    ASSERT_EQ(prompts.size(), 2u);  // asked again after a key other than Y or N
    EXPECT_EQ(prompts[0], "Extract file already exists. Want to OVER WRITE?  {Y or N} ►");
    EXPECT_FALSE(defined());
    EXPECT_EQ(m.files.text("A:OLD.TXT"), "old lines\r\n");
    m.keyboard.type("Y");
    run("EOPEN OLD.TXT");
    EXPECT_TRUE(defined());
    EXPECT_EQ(m.files.text("A:OLD.TXT"), "");
}

TEST_F(Extract, OpeningAnotherEndsTheFirstOnYes)
{
    run("EOPEN first.txt");
    ASSERT_TRUE(extract_lines(d, 0, 4));
    std::vector<std::string> prompts;
    m.watch_row(25, prompts);
    m.keyboard.type("N");
    run("EOPEN second.txt");
    EXPECT_EQ(prompts.at(0), "Extract file already open. Want to close first?  {Y or N} ►");
    EXPECT_FALSE(m.files.has("A:SECOND.TXT"));
    // The extracted line is already in the file, without the 0x1A. Answering N leaves this file as
    // the current one; Y ends it with the mark before the second is created.
    EXPECT_EQ(m.files.text("A:FIRST.TXT"), "one\r\n");
    m.keyboard.type("Y");
    run("EOPEN second.txt");
    EXPECT_EQ(m.files.text("A:FIRST.TXT"), "one\r\n\x1A");
    EXPECT_EQ(m.files.text("A:SECOND.TXT"), "");
    // "one" and "two" take 4 bytes each with their ends, so "three" starts at offset 8 and takes
    // 6.
    ASSERT_TRUE(extract_lines(d, 8, 6));
    run("ECLOSE");
    EXPECT_EQ(m.files.text("A:SECOND.TXT"), "three\r\n\x1A");
}

TEST_F(Extract, NothingOpen)
{
    run("ECLOSE");
    EXPECT_EQ(m.row(25), "ERROR: Extract file is NOT open.");
    clear_message(d);
    EXPECT_FALSE(extract_lines(d, 0, 4));
    EXPECT_EQ(m.row(25), "ERROR: EXTRACT file is NOT open. Request cancelled");
    run("EOPEN ex.txt");
    m.set_text("");
    EXPECT_FALSE(extract_lines(d, 0, 0));
    EXPECT_EQ(m.row(25), "ERROR: Text buffer is EMPTY. Request cancelled.");
}

TEST_F(Extract, AFullDiskEndsTheExtractFile)
{
    run("EOPEN ex.txt");
    // Room for exactly one block. The text needs 702 bytes in the file, so the second block fails;
    // the 512 that fit are 399 + 2 bytes of the first line and 111 of the second.
    m.files.space[0] = 512;
    const std::string lines = std::string(399, 'a') + "\n" + std::string(299, 'b') + "\n";
    m.set_text(lines);
    EXPECT_FALSE(extract_lines(d, 0, std::uint16_t(lines.size())));
    EXPECT_EQ(m.row(25), "ERROR: Diskette on Drive A: is FULL!!");
    EXPECT_FALSE(defined());
    EXPECT_EQ(slot().status & slot_status::open, 0);
    // The first block reached the file; nothing after the failure did.
    EXPECT_EQ(m.files.text("A:EX.TXT"), (std::string(399, 'a') + "\r\n" + std::string(299, 'b'))
                                            .substr(0, 512));
    // The failure also dropped the definition, so the next extract is refused as if EOPEN had
    // never been given.
    clear_message(d);
    EXPECT_FALSE(extract_lines(d, 0, 4));
    EXPECT_EQ(m.row(25), "ERROR: EXTRACT file is NOT open. Request cancelled");
}

TEST_F(Extract, EndClosesTheExtractFileWithItsMark)
{
    run("EOPEN ex.txt");
    ASSERT_TRUE(extract_lines(d, 0, 8));
    m.keyboard.type("Y");  // saved though not modified
    // This only splits the command into tokens; run_end does the work and must come after it.
    m.command("END");
    run_end(d);
    EXPECT_EQ(m.files.text("A:EX.TXT"), "one\r\ntwo\r\n\x1A");
    EXPECT_FALSE(defined());
}

} // namespace
} // namespace veltrane
