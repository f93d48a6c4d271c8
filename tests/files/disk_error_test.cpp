/*
 * Drives block reads and writes into simulated disk faults and checks the dialog on rows 24 and
 * 25, the replies it takes and the state left behind. Each fault test opens or creates a slot,
 * arms a fault and queues the keys before the call, since the dialog runs inside read_block or
 * write_block. Once the armed fault is used up, the same call is made again in two of the tests
 * and must succeed.
 */
#include "files/disk_error.hpp"

#include <gtest/gtest.h>

#include "files_fixture.hpp"
#include "screen/window.hpp"

namespace veltrane {
namespace {

using test::FilesMachine;

TEST(DiskErrorType, TableTextsAndANeutralTextForOtherCodes)
{
    struct Case {
        std::uint8_t code;
        std::string_view text;
    };
    // Even codes 0 to 12 have texts of their own; 1 and everything from 13 up share the neutral
    // one. The trailing blanks count, as each text fills 20 characters.
    constexpr Case cases[] = {
        {0, "Write Protected     "},  {2, "Drive NOT Ready     "},   {4, "Data Error          "},
        {6, "Seek Error          "},  {8, "Sector NOT Found    "},   {10, "Write Fault         "},
        {12, "Gen`l Drive Failure "}, {1, "Other Disk Error    "},   {13, "Other Disk Error    "},
        {14, "Other Disk Error    "}, {255, "Other Disk Error    "},
    };
    for (const Case &c : cases) {
        const auto text = disk_error_type(c.code);
        EXPECT_EQ(std::string_view(text.data(), text.size()), c.text) << int(c.code);
    }
}

struct DiskError : ::testing::Test {
    FilesMachine m;
    // Binds to a member of m, so m has to be declared first.
    DataArea &d = m.d;
    std::vector<std::string> row24, row25;

    void SetUp() override
    {
        // Copies both rows at each wait for a key, because row 24 is restored before the failed
        // call returns.
        m.keyboard.on_wait = [&] {
            row24.push_back(m.row(24));
            row25.push_back(m.row(25));
        };
    }
};

TEST_F(DiskError, ReadAnsweredRThenPFailsTheReadWithoutEndingTheFile)
{
    m.files.put("A:F.TXT", std::string(600, 'x'));
    // Two faults: R meets the second one, which P then passes on as a failure. The z is no valid
    // reply and only costs a wait, hence three captured rows but two critical calls.
    m.files.fault = {false, 4, 0, 2};
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    ASSERT_TRUE(open_slot(d, in));
    m.keyboard.type("zRP");
    EXPECT_FALSE(read_block(d, in));
    EXPECT_EQ(m.files.critical_calls, 2);
    // Either bit would make a failed read look like the end of the input.
    EXPECT_EQ(in.status & (slot_status::at_eof | slot_status::last_block), 0);
    EXPECT_TRUE(d.files.input_read_failed);
    EXPECT_EQ(d.files.pending_disk_error, 0) << "taken by the failed read";
    ASSERT_EQ(row24.size(), 3u);
    EXPECT_EQ(row24[0], "DISK ERROR Reading File: A:F.TXT          Area: 3  Type: Data Error");
    EXPECT_EQ(row25[0], "Reply: R to Retry, P to Process Error \u25ba");
    EXPECT_EQ(m.row(24), "") << "the empty window row is back";
    EXPECT_EQ(m.sound.tones.front(), "ErrorTone");
    // The fault has gone: the same block reads at the next try.
    EXPECT_TRUE(read_block(d, in));
    // One full block of the 600 bytes; the other 88 are left for a later read.
    EXPECT_EQ(in.read_count, 512);
    EXPECT_FALSE(d.files.input_read_failed);
}

TEST_F(DiskError, WriteProtectedAnsweredPFailsTheWriteAndKeepsTheBlock)
{
    FileSlot &out = m.name(SlotId::Output, "B:OUT.TXT");
    ASSERT_TRUE(create_slot(d, out));
    m.files.fault = {true, 0, 0, 1};
    std::fill_n(out.write_area.begin(), 10, std::uint8_t('w'));
    out.write_cursor = 10;
    // Cursor and free count add up to the 512-byte block: 10 used, 502 free.
    out.write_free = 502;
    m.keyboard.type("P");
    EXPECT_FALSE(write_block(d, out));
    EXPECT_EQ(row24[0].substr(0, 11), "DISK ERROR ");
    EXPECT_NE(row24[0].find("Writing File: B:OUT.TXT"), std::string::npos);
    EXPECT_NE(row24[0].find("Type: Write Protected"), std::string::npos);
    EXPECT_EQ(out.write_free, 502) << "nothing reported as written";
    EXPECT_EQ(m.files.text("B:OUT.TXT"), "");
    m.keyboard.on_wait = nullptr;
    EXPECT_TRUE(write_block(d, out));
    EXPECT_EQ(m.files.text("B:OUT.TXT"), std::string(10, 'w'));
}

TEST_F(DiskError, UnknownCodeShowsTheNeutralTypeAndRowTwentyFourComesBack)
{
    // Puts text on row 24 first, so that its return can be told from a row merely blanked.
    d.session.edit_mode = EditMode::CommandLine;
    draw_command_template(d);
    const std::string command_row = m.row(24);
    m.files.put("A:F.TXT", "abc");
    m.files.fault = {false, 0x0F, 0, 1};
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    ASSERT_TRUE(open_slot(d, in));
    m.keyboard.type("P");
    EXPECT_FALSE(read_block(d, in));
    EXPECT_NE(row24[0].find("Type: Other Disk Error"), std::string::npos);
    EXPECT_EQ(m.row(24), command_row);
}

} // namespace
} // namespace veltrane
