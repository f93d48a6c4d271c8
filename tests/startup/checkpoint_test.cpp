// The checkpoint file on a real drive: written once, whole and private,
// read back only whole, deleted at the end; a link of its name is never
// followed. And the file size beside an accepted input.
#include <sys/stat.h>

#include <memory>

#include "files/file_slots.hpp"
#include "platform/host_files_fixture.hpp"
#include "startup/startup_files.hpp"
#include "support/fake_platform.hpp"

namespace veltrane::test {
namespace {

// Puts a DataArea with fake devices on top of the host files of the base class. Members are
// destroyed in reverse order, so data goes before the platform it refers to, and the platform
// before its devices; keep them declared this way.
class CheckpointOnDisk : public HostFilesTest {
protected:
    VideoDevice video;
    QueueKeyboard keyboard;
    ToneRecorder sound;
    NoPrinter printer;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<DataArea> data;

    // Called by each test and not from SetUp, so that a test can first lay out files on the drive,
    // as the one with the link does.
    void start()
    {
        ASSERT_TRUE(configure());
        platform =
            std::make_unique<Platform>(Platform{video, keyboard, sound, process, files, printer});
        data = std::make_unique<DataArea>(DataArea{*platform});
        video.set_mode(3);
        identify_display_mode(*data);
        init_file_slots(data->files);
        data->startup.drive_count = 4;
    }
    FileSlot& checkpoint() { return slot_of(data->files, SlotId::Checkpoint); }
    std::uintmax_t size_on_disk() { return std::filesystem::file_size(top / "a/$$edit$$.ckp"); }
};

TEST_F(CheckpointOnDisk, WrittenOnceWholeAndForItsOwnerOnly)
{
    start();
    write_checkpoint(*data);
    // The slot's status tells the outcome: defined after a successful write, 0 when nothing was
    // written, the write failed or the file was deleted.
    EXPECT_EQ(checkpoint().status, slot_status::defined);
    EXPECT_EQ(size_on_disk(), 11174u);
    struct stat info {};
    ASSERT_EQ(::stat((top / "a/$$edit$$.ckp").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; 0600 is read and write for the owner and
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A second file of the run does not write it again.
    std::filesystem::resize_file(top / "a/$$edit$$.ckp", 10);
    write_checkpoint(*data);
    // A second write would have brought the size back to 11174.
    EXPECT_EQ(size_on_disk(), 10u);
}

TEST_F(CheckpointOnDisk, NothingWithRecycleOff)
{
    start();
    // Clears this one switch and keeps the others; the cast is there because ~ works on an int.
    data->options.file_switches &= std::uint8_t(~file_switch::recycle);
    write_checkpoint(*data);
    EXPECT_EQ(checkpoint().status, 0);
    EXPECT_FALSE(std::filesystem::exists(top / "a/$$edit$$.ckp"));
}

TEST_F(CheckpointOnDisk, ReadBackGivesTheStateOfTheFirstStart)
{
    start();
    write_checkpoint(*data);
    // Changed after the write, so the 4 and the 0 expected below can come only from the file.
    data->startup.drive_count = 1;
    data->startup.default_options[2] = 99;
    ASSERT_TRUE(restore_checkpoint(*data));
    EXPECT_EQ(data->startup.drive_count, 4);
    EXPECT_EQ(data->startup.default_options[2], 0);
    EXPECT_TRUE(std::filesystem::exists(top / "a/$$edit$$.ckp"));  // kept for the next recycle
}

TEST_F(CheckpointOnDisk, AShortFileIsNotTakenBack)
{
    start();
    write_checkpoint(*data);
    data->startup.drive_count = 1;
    // Past the first block, into the second: a read that ends early must fail.
    for (const std::uintmax_t size : {11173u, 5590u + 100u, 5590u}) {
        // The sizes go down, so each step cuts the same file further; growing it would fill the
        // gap with zeros. They are one byte short of the whole, 100 bytes into the second block,
        // and exactly the 5590 bytes of the first.
        std::filesystem::resize_file(top / "a/$$edit$$.ckp", size);
        EXPECT_FALSE(restore_checkpoint(*data)) << size;
        EXPECT_EQ(data->startup.drive_count, 1) << size;
    }
}

TEST_F(CheckpointOnDisk, DeletedAtTheEnd)
{
    start();
    write_checkpoint(*data);
    delete_checkpoint(*data);
    EXPECT_EQ(checkpoint().status, 0);
    EXPECT_FALSE(std::filesystem::exists(top / "a/$$edit$$.ckp"));
    // Once deleted there is nothing to read back, and the restore reports that by returning false.
    EXPECT_FALSE(restore_checkpoint(*data));
}

TEST_F(CheckpointOnDisk, ALinkOfItsNameIsNeverWrittenThrough)
{
    put("a/notes.txt", "the user's text");
    // The link stands under the checkpoint's name before the write, so following it would
    // overwrite the user's notes.
    std::filesystem::create_symlink(top / "a/notes.txt", top / "a/$$edit$$.ckp");
    start();
    keyboard.type("x");  // the key that the failure message waits for
    write_checkpoint(*data);
    EXPECT_EQ(checkpoint().status, 0);
    EXPECT_EQ(get("a/notes.txt"), "the user's text");
    std::string row25;
    // Row 25 starts at cell 24 * 80 of the video memory.
    for (int c = 0; c < 80; ++c)
        row25 += char(video.memory()[std::size_t(24 * video_columns + c)].character);
    EXPECT_EQ(row25.find("Checkpoint FAILED"), std::string::npos);  // gone after the key
    // The message has left the screen by now, so the single tone is the evidence that it was
    // given, and given once.
    EXPECT_EQ(std::count(sound.tones.begin(), sound.tones.end(), "InfoTone"), 1);
}

TEST(FormatFileSize, EightPlacesAndNeverMore)
{
    struct Case { std::uint32_t size; std::string_view shown; };
    // Up to seven digits are set right in seven places with a blank after them. Eight digits use
    // that blank as well, and from 100,000,000 on the number no longer fits, so asterisks fill the
    // area.
    constexpr Case cases[] = {
        {0, "      0 "},        {37, "     37 "},       {9'999'999, "9999999 "},
        {10'000'000, "10000000"}, {99'999'999, "99999999"}, {100'000'000, "********"},
        {4'294'967'295u, "********"},
    };
    for (const Case& c : cases) {
        // The formatter gets only the middle eight of ten bytes; a '#' lost at either end would
        // mean it wrote outside its area.
        std::array<char, 10> area{};
        area.fill('#');
        format_file_size(c.size, std::span<char, 8>(area.data() + 1, 8));
        EXPECT_EQ(std::string_view(area.data() + 1, 8), c.shown) << c.size;
        EXPECT_EQ(area[0], '#');
        EXPECT_EQ(area[9], '#') << c.size;
    }
}

} // namespace
} // namespace veltrane::test
