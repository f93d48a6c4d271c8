/*
 * Lets a drive run out of space during write_block and answers the dialog that follows with keys
 * queued beforehand. The dialog runs inside the failing write, so the space, the files and the
 * keys must be set before that call. Afterwards the tests compare the bytes on the drives, to show
 * that the rest of a block goes on at the new place without loss or repetition. The last test does
 * the same for a file edited in place, where writing moves from the input slot to the output slot.
 */
#include <gtest/gtest.h>

#include "files/file_slots.hpp"
#include "files_fixture.hpp"

namespace veltrane {
namespace {

using test::FilesMachine;

std::string block_of(char c, std::size_t n = 512)
{
    return std::string(n, c);
}

// A full disk on drive A while OUTPUT is written: the dialog's ways out, with
// the bytes on both drives checked afterwards.
struct DiskFull : ::testing::Test {
    FilesMachine m;
    DataArea &d = m.d;
    FileSlot *out = nullptr;
    std::vector<std::string> row20, row23, row25;

    void SetUp() override
    {
        out = &m.name(SlotId::Output, "OUT.TXT");
        ASSERT_TRUE(create_slot(d, *out));
        // The test gets control back only after the whole dialog is over, so the rows are copied
        // at each wait for a key. The size of these lists is therefore the number of keys the
        // dialog asked for.
        m.keyboard.on_wait = [&] {
            row20.push_back(m.row(20));
            row23.push_back(m.row(23));
            row25.push_back(m.row(25));
        };
    }
    // Fills the write buffer with one block of c and writes it.
    bool write(char c, std::size_t n = 512)
    {
        std::fill_n(out->write_area.begin(), n, std::uint8_t(c));
        // The cursor and the free count must add up to 512, the size of a block.
        out->write_cursor = std::uint16_t(n);
        out->write_free = std::uint16_t(512 - n);
        return write_block(d, *out);
    }
};

TEST_F(DiskFull, SwitchToAnotherDriveWritesTheRestThereOnce)
{
    // With this set, the failing block leaves its first 300 bytes on A. The dialog must then carry
    // over just the other 512 - 300 = 212, not the whole block.
    m.files.byte_granular = true;
    m.files.space[0] = 512 + 300;
    ASSERT_TRUE(write('a'));
    m.keyboard.type("1AEB"); // the drive in use and E are asked again
    ASSERT_TRUE(write('b'));
    ASSERT_TRUE(write('c'));
    ASSERT_TRUE(flush_and_close(d, *out));
    EXPECT_EQ(m.files.text("A:OUT.TXT"), block_of('a') + block_of('b', 300));
    EXPECT_EQ(m.files.text("B:OUT.TXT"), block_of('b', 212) + block_of('c'));
    ASSERT_FALSE(row20.empty());
    EXPECT_EQ(row20[0], "    Diskette in drive A is FULL! Output file has been closed.");
    EXPECT_EQ(row23[0], "         2 - Change diskettes in drive A");
    EXPECT_EQ(row25.size(), 4u) << "action, then the drive three times";
}

TEST_F(DiskFull, ChangeDisketteNeverCreatesOverThePartWrittenBefore)
{
    m.files.space[0] = 512;
    ASSERT_TRUE(write('a'));
    // Same drive, same name: the part on disk exists, so the dialog says so
    // and asks again; 3 then gives up.
    m.keyboard.type("2 x3");
    EXPECT_FALSE(write('b'));
    EXPECT_TRUE(d.files.write_outcome.quit_chosen);
    EXPECT_EQ(m.files.text("A:OUT.TXT"), block_of('a'));
    EXPECT_EQ(out->write_free, 0) << "the block not written stays in the buffer";
    // The notice may stand at any of the recorded waits, so all of them are searched for it.
    bool told = false;
    for (const std::string &r : row25)
        told |= r.find("A file of this name EXISTS on drive A.") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(DiskFull, ChangeIsWithheldWhileTheInputIsOpenOnTheSameDrive)
{
    m.files.put("A:IN.TXT", "x\r\n");
    // The input has to be open for this case: it is on the diskette that choice 2 would have the
    // user take out. Row 23, where that choice is otherwise shown, must then be blank.
    ASSERT_TRUE(open_slot(d, m.name(SlotId::Input, "IN.TXT")));
    m.files.space[0] = 0;
    m.keyboard.type("23");
    EXPECT_FALSE(write('a'));
    ASSERT_FALSE(row23.empty());
    EXPECT_EQ(row23[0], "");
    EXPECT_EQ(row25.size(), 2u) << "2 is not offered and asks again";
    EXPECT_EQ(m.files.text("A:OUT.TXT"), "");
}

TEST_F(DiskFull, AFullDirectoryOnTheNewDriveGoesBackToTheActions)
{
    m.files.space[0] = 0;
    m.files.directory_full[1] = true;
    // B has no directory entry left, so the dialog starts over and 1 has to be chosen again before
    // C.
    m.keyboard.type("1B 1C");
    ASSERT_TRUE(write('a'));
    ASSERT_TRUE(flush_and_close(d, *out));
    EXPECT_FALSE(m.files.has("B:OUT.TXT"));
    EXPECT_EQ(m.files.text("C:OUT.TXT"), block_of('a'));
    EXPECT_FALSE(m.files.has("A:OUT.TXT")) << "the full file kept none of the text";
}

TEST(DiskFullInPlace, TheRestOfTheTextGoesOnThroughTheOutputSlot)
{
    FilesMachine m;
    DataArea &d = m.d;
    m.files.put("A:F.TXT", block_of('o', 1024));
    d.options.file_switches |= file_switch::edit_in_place;
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    ASSERT_TRUE(open_slot_update(d, in));
    // Reading to the end first allows all 1024 old bytes to be overwritten. Blocks a and b then
    // fit in place even with no free space; c would lengthen the file and brings up the dialog.
    while (read_block(d, in)) {
    }
    m.files.space[0] = 0;
    auto put_block = [&](char c) {
        std::fill_n(in.write_area.begin(), 512, std::uint8_t(c));
        in.write_cursor = 512;
        in.write_free = 0;
        return write_block(d, in);
    };
    ASSERT_TRUE(put_block('a'));
    ASSERT_TRUE(put_block('b'));
    m.keyboard.type("2 x1B"); // 2: the input itself has that name, so asked again
    ASSERT_TRUE(put_block('c'));
    FileSlot &out = slot_of(d.files, SlotId::Output);
    EXPECT_EQ(in.status & slot_status::in_place, 0);
    EXPECT_EQ(d.options.file_switches & file_switch::edit_in_place, 0);
    // Block c is already in the new file when write_block returns, so the caller must go on with
    // this slot and not with the input's.
    EXPECT_EQ(out.write_position, 512u);
    ASSERT_TRUE(close_final(d, out));
    EXPECT_EQ(m.files.text("A:F.TXT"), block_of('a') + block_of('b'));
    EXPECT_EQ(m.files.text("B:F.TXT"), block_of('c') + "\x1a");
}

} // namespace
} // namespace veltrane
