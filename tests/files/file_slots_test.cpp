/*
 * Takes file slots through their states: named, opened or created, read and written in blocks of
 * 512 bytes, closed, reopened and ended with a 0x1A. The tests play the caller's part: they put
 * bytes in write_area, keep write_cursor and write_free in step and call write_block when no room
 * is left. One slot has separate read and write positions, and editing in place depends on the
 * second not passing the first. Full drives, missing files and false sizes are arranged in the
 * memory files, and the resulting messages are read from the screen.
 */
#include "files/file_slots.hpp"

#include <gtest/gtest.h>

#include "files_fixture.hpp"
#include "screen/message_line.hpp"

namespace veltrane {
namespace {

using test::FilesMachine;

// Copies all 15 bytes, the closing NUL included, so a comparison also covers the padding.
std::string field(const std::array<std::uint8_t, 15> &f)
{
    return std::string(f.begin(), f.end());
}

TEST(FormatSlotName, DriveNameAndExtensionInFourteenColumns)
{
    struct Case {
        std::uint8_t drive;
        std::array<char, 8> name;
        std::array<char, 3> ext;
        std::string shown;
    };
    // Drive 2 shows as B: and 4 as D:, while 0 gives no prefix. Blanks inside the name are
    // dropped, and a blank extension leaves out the dot as well. The longest form is 2 + 8 + 1 + 3
    // = 14 characters. The NUL is added as a character because a literal would end at it.
    const Case cases[] = {
        {2, {'M', 'Y', ' ', 'F', 'I', 'L', 'E', ' '}, {'T', 'X', 'T'}, std::string("B:MYFILE.TXT  ") + '\0'},
        {0, {'R', 'E', 'A', 'D', 'M', 'E', ' ', ' '}, {' ', ' ', ' '}, std::string("README        ") + '\0'},
        {4, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, {'X', ' ', ' '}, std::string("D:ABCDEFGH.X  ") + '\0'},
    };
    for (const Case &c : cases) {
        FileSlot slot{};
        slot.fcb.drive = c.drive;
        for (std::size_t i = 0; i < c.name.size(); ++i)
            slot.fcb.name[i] = std::uint8_t(c.name[i]);
        for (std::size_t i = 0; i < c.ext.size(); ++i)
            slot.fcb.extension[i] = std::uint8_t(c.ext[i]);
        std::array<std::uint8_t, 15> out{};
        format_slot_name(slot, out);
        EXPECT_EQ(field(out), c.shown) << std::string(c.name.data(), c.name.size());
    }
}

struct Slots : ::testing::Test {
    FilesMachine m;
    DataArea &d = m.d;
};

TEST_F(Slots, ReadsBlocksUntilTheShortOneThenReportsTheEnd)
{
    m.files.put("A:F.TXT", std::string(700, 'x'));
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    ASSERT_TRUE(open_slot(d, in));
    ASSERT_TRUE(read_block(d, in));
    EXPECT_EQ(in.read_count, 512);
    EXPECT_EQ(in.status & slot_status::buffer_valid, slot_status::buffer_valid);
    // 700 - 512 = 188 bytes are left. A short block still returns true, since its bytes must be
    // used; only the next read returns false and sets at_eof.
    ASSERT_TRUE(read_block(d, in));
    EXPECT_EQ(in.read_count, 188);
    EXPECT_NE(in.status & slot_status::last_block, 0);
    EXPECT_EQ(in.status & slot_status::open, 0) << "closed at the end unless in place";
    EXPECT_FALSE(read_block(d, in));
    EXPECT_NE(in.status & slot_status::at_eof, 0);
}

TEST_F(Slots, ExactMultipleOfTheBlockEndsWithAnEmptyRead)
{
    m.files.put("A:F.TXT", std::string(1024, 'x'));
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    ASSERT_TRUE(open_slot(d, in));
    EXPECT_TRUE(read_block(d, in));
    EXPECT_TRUE(read_block(d, in));
    // With 1024 bytes no block comes up short, so the end shows only when a third read brings
    // nothing. The read position stays at 1024.
    EXPECT_FALSE(read_block(d, in));
    EXPECT_NE(in.status & slot_status::at_eof, 0);
    EXPECT_EQ(in.read_position, 1024u);
}

TEST_F(Slots, OpenOfAMissingFileAndCreateInAFullDirectoryShowTheirErrors)
{
    FileSlot &in = m.name(SlotId::Input, "NONE.TXT");
    EXPECT_FALSE(open_slot(d, in));
    EXPECT_EQ(m.row(25), "ERROR: Requested file NOT found.");
    clear_message(d);
    m.files.directory_full[1] = true;
    FileSlot &out = m.name(SlotId::Output, "B:NEW.TXT");
    EXPECT_FALSE(create_slot(d, out));
    EXPECT_EQ(m.row(25), "ERROR: Diskette Directory on Drive B is FULL!!");
}

TEST_F(Slots, InputAtTheLimitOfThirtyTwoBitPositionsIsRefused)
{
    m.files.put("A:HUGE.DAT", "abc");
    // The file holds three bytes but claims the largest size 32 bits can express. The refusal must
    // also leave the slot closed.
    m.files.reported_size["A:HUGE.DAT"] = 0xFFFFFFFFu;
    FileSlot &in = m.name(SlotId::Input, "HUGE.DAT");
    EXPECT_FALSE(open_slot(d, in));
    EXPECT_EQ(in.status & slot_status::open, 0);
    EXPECT_EQ(m.row(25), "ERROR: File is TOO LARGE to be edited (4 GB or more).");
}

TEST_F(Slots, TheInputIsOpenedForReadingUnlessItIsEditedInPlace)
{
    m.files.put("A:F.TXT", "text\n");
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    ASSERT_TRUE(open_slot_to_read(d, in));
    EXPECT_TRUE(test::MemoryFiles::opened_for_reading(in.fcb));
    close_slot(d, in);
    // reopen_slot takes its access from the slot: the input comes back for reading only, while the
    // output below must come back writable.
    ASSERT_TRUE(reopen_slot(d, in));
    EXPECT_TRUE(test::MemoryFiles::opened_for_reading(in.fcb)) << "the input reopened for NEXT";
    close_slot(d, in);
    ASSERT_TRUE(open_slot_update(d, in));
    EXPECT_FALSE(test::MemoryFiles::opened_for_reading(in.fcb));
    FileSlot &out = m.name(SlotId::Output, "OUT.TXT");
    ASSERT_TRUE(create_slot(d, out));
    close_slot(d, out);
    ASSERT_TRUE(reopen_slot(d, out));
    EXPECT_FALSE(test::MemoryFiles::opened_for_reading(out.fcb));
}

TEST_F(Slots, WritesBlocksAndEndsTheFileWithOneCtrlZ)
{
    FileSlot &out = m.name(SlotId::Output, "OUT.TXT");
    ASSERT_TRUE(create_slot(d, out));
    for (int i = 0; i < 600; ++i) {
        // The loop never resets the cursor or the free count; write_block does so after a
        // successful write. The first 512 bytes go out here, and the remaining 88 wait for
        // flush_and_close, which adds no end mark.
        out.write_area[out.write_cursor++] = std::uint8_t('a' + i % 26);
        if (--out.write_free == 0) {
            ASSERT_TRUE(write_block(d, out));
        }
    }
    ASSERT_TRUE(flush_and_close(d, out));
    EXPECT_EQ(m.files.text("A:OUT.TXT").size(), 600u);
    // Writing goes on at the end of the reopened file, so the mark becomes byte 601. The check of
    // byte 599, a 'b' since 599 % 26 is 1, shows that no text was overwritten.
    ASSERT_TRUE(reopen_slot(d, out));
    ASSERT_TRUE(close_final(d, out));
    const std::string bytes = m.files.text("A:OUT.TXT");
    ASSERT_EQ(bytes.size(), 601u);
    EXPECT_EQ(bytes[599], char('a' + 599 % 26));
    EXPECT_EQ(bytes.back(), '\x1a');
    EXPECT_TRUE(close_final(d, out)) << "a slot that is not open has nothing to end";
    EXPECT_EQ(m.files.text("A:OUT.TXT").size(), 601u);
}

TEST_F(Slots, InPlaceCloseCutsTheOldTailAfterTheCtrlZ)
{
    m.files.put("A:F.TXT", std::string(1000, 'o'));
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    ASSERT_TRUE(open_slot_update(d, in));
    // Everything must be read before the close, because the new text is written over the old. The
    // 5 new bytes and the 0x1A leave 6; without the cut, 994 old bytes would follow the mark.
    while (read_block(d, in)) {
    }
    ASSERT_NE(in.status & slot_status::at_eof, 0);
    for (const char c : std::string("new\r\n")) {
        in.write_area[in.write_cursor++] = std::uint8_t(c);
        --in.write_free;
    }
    ASSERT_TRUE(close_final(d, in));
    EXPECT_EQ(m.files.text("A:F.TXT"), "new\r\n\x1a");
}

TEST_F(Slots, InPlaceGuardKeepsABlockThatWouldReachUnreadInput)
{
    const std::string original(2048, 'o');
    m.files.put("A:F.TXT", original);
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    ASSERT_TRUE(open_slot_update(d, in));
    ASSERT_TRUE(read_block(d, in)); // read position 512
    // The block would cover bytes 100 to 611, but only those below 512 have been read. write_block
    // still returns true, so a caller has to look at put_overlap or write_free to learn that
    // nothing was written.
    in.write_position = 100;        // a write that is not block aligned
    std::fill_n(in.write_area.begin(), 512, std::uint8_t('N'));
    in.write_free = 0;
    EXPECT_TRUE(write_block(d, in));
    EXPECT_NE(d.buffer.text.flags & buffer_flag::put_overlap, 0);
    EXPECT_EQ(in.write_free, 0) << "the block waits in the buffer";
    EXPECT_EQ(m.files.text("A:F.TXT"), original);
    // From 0 the block ends exactly at the read position, which is allowed. The flags are cleared
    // first so that the check below sees put_overlap being raised anew: the next block would have
    // no room.
    in.write_position = 0;
    d.buffer.text.flags = 0;
    EXPECT_TRUE(write_block(d, in));
    EXPECT_EQ(m.files.text("A:F.TXT"), std::string(512, 'N') + std::string(1536, 'o'));
    EXPECT_NE(d.buffer.text.flags & buffer_flag::put_overlap, 0)
        << "writing has reached the read position";
}

TEST_F(Slots, AStaleDiskErrorNoteDoesNotFailALaterCall)
{
    m.files.put("A:F.TXT", "abc");
    // Stands for an error noted before this call. open_slot must clear it first, or a good open
    // would be taken for a failed one.
    d.files.pending_disk_error = 0x0702;
    FileSlot &in = m.name(SlotId::Input, "F.TXT");
    EXPECT_TRUE(open_slot(d, in));
    EXPECT_EQ(d.files.pending_disk_error, 0);
}

TEST_F(Slots, ReopenDialogRetriesOnRAndFailsOnP)
{
    m.files.put("A:OUT.TXT", "");
    FileSlot &out = m.name(SlotId::Output, "OUT.TXT");
    ASSERT_TRUE(open_slot(d, out));
    ASSERT_TRUE(flush_and_close(d, out));
    m.files.files.erase("A:OUT.TXT");
    std::vector<std::string> row23, row24;
    m.keyboard.on_wait = [&] {
        row23.push_back(m.row(23));
        row24.push_back(m.row(24));
        // The file returns during the first wait, before R is taken, so the retry succeeds and no
        // second wait follows.
        if (row23.size() == 1)
            m.files.put("A:OUT.TXT", "kept"); // the user puts the diskette back
    };
    m.keyboard.type("R");
    EXPECT_TRUE(reopen_slot(d, out));
    ASSERT_EQ(row23.size(), 1u);
    EXPECT_EQ(row23[0], "    Reopen of OUTPUT  file A:OUT.TXT      FAILED.");
    EXPECT_EQ(row24[0], "    Verify that correct diskette is in drive A.");
    close_slot(d, out);
    m.files.files.erase("A:OUT.TXT");
    m.keyboard.on_wait = nullptr;
    // Now the file stays missing: x is not an answer, and P gives up with the slot left closed.
    m.keyboard.type("xP");
    EXPECT_FALSE(reopen_slot(d, out));
    EXPECT_EQ(out.status & slot_status::open, 0);
}

TEST_F(Slots, CheckpointOnTheFullDriveMakesRoomWithoutADialog)
{
    // The checkpoint's 2000 bytes are what can be freed: the block of 512 does not fit in the 100
    // left on the drive. No keys are queued, because deleting the checkpoint must be enough. The
    // recycle switch goes off together with the file.
    m.files.put("A:$$EDIT$$.CKP", std::string(2000, 'c'));
    slot_of(d.files, SlotId::Checkpoint).status = slot_status::defined;
    d.options.file_switches |= file_switch::recycle;
    FileSlot &out = m.name(SlotId::Output, "OUT.TXT");
    ASSERT_TRUE(create_slot(d, out));
    m.files.space[0] = 100;
    std::fill_n(out.write_area.begin(), 512, std::uint8_t('w'));
    out.write_free = 0;
    EXPECT_TRUE(write_block(d, out));
    EXPECT_FALSE(m.files.has("A:$$EDIT$$.CKP"));
    EXPECT_EQ(d.options.file_switches & file_switch::recycle, 0);
    EXPECT_EQ(m.files.text("A:OUT.TXT"), std::string(512, 'w'));
}

} // namespace
} // namespace veltrane
