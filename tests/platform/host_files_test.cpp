// The host file services against a temporary directory: the return codes
// of each call, names without regard to case, block reads and writes, the
// drives and the command-line file.
#include <cstdlib>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>

#include "host_files_fixture.hpp"

namespace veltrane::test {
namespace {

using Files = HostFilesTest;

TEST_F(Files, OpenFindsTheFileWithoutRegardToCaseAndFillsTheBlock)
{
    // The host name mixes cases on purpose: the block asks for it in small letters and a later
    // read in capitals, and both must reach this one file.
    put("a/Notes.Txt", "hello, world");
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("notes.txt");
    // Drive 0 in a block means the default drive, and explicit drives count from 1. A successful
    // open replaces the 0 with 1 for A:, so the block stays tied to A: even if another drive is
    // selected later.
    ASSERT_EQ(block.drive, 0);
    ASSERT_EQ(files.open(block), 0);
    EXPECT_EQ(block.drive, 1);  // the default drive is filled in
    // The record size is two bytes, low byte first, so {128, 0} is 128.
    EXPECT_EQ(block.record_size, (std::array<std::uint8_t, 2>{128, 0}));
    EXPECT_EQ(size_field(block), 12u);
    EXPECT_EQ(files.close(block), 0);
    EXPECT_EQ(files.close(block), 0xFF);  // closed already
    EXPECT_EQ(read_all("NOTES.TXT"), "hello, world");
    EXPECT_EQ(read_all("b:notes.txt"), "<missing>");
    FileControlBlock missing = fcb("other.txt");
    EXPECT_EQ(files.open(missing), 0xFF);
    EXPECT_EQ(files.file_size(missing), 0xFF);
    EXPECT_EQ(files.remove(missing), 0xFF);
    // A file that is not found is an ordinary 0xFF result. The critical error handler must not
    // have been called by any of the failures above.
    EXPECT_TRUE(script.seen.empty());
}

// The access mode of the descriptor this process holds on the host file, -1 when none.
int access_mode_of(const std::filesystem::path& file)
{
    // On Linux each entry here is a link named after an open descriptor, pointing to the absolute
    // path of its file. The caller must therefore pass a path already free of symbolic links, or
    // the comparison finds nothing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code the call does not throw when an entry cannot be read as a link, and
        // the loop passes on to the next descriptor.
        std::error_code failed;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), failed);
        // The entry's name is the descriptor number itself. F_GETFL returns status flags along
        // with the access mode, so the mask is needed before comparing with O_RDONLY or O_RDWR.
        if (!failed && target == file)
            return ::fcntl(std::stoi(entry.path().filename().string()), F_GETFL) & O_ACCMODE;
    }
    return -1;
}

TEST_F(Files, OpenForReadingHoldsTheFileForReadingAlone)
{
    put("a/notes.txt", "hello");
    ASSERT_TRUE(configure());
    // The temporary directory may itself lie behind a symbolic link, which canonical resolves so
    // that the path equals the one under /proc.
    const std::filesystem::path host = std::filesystem::canonical(top / "a/notes.txt");
    FileControlBlock reading = fcb("notes.txt");
    ASSERT_EQ(files.open_for_reading(reading), 0);
    EXPECT_EQ(access_mode_of(host), O_RDONLY);
    EXPECT_EQ(size_field(reading), 5u);
    std::uint16_t count = 5;
    // With records of 1 byte, the count of 5 is a count of bytes and record 0 is the start of the
    // file.
    set_record(reading, 1, 0);
    EXPECT_EQ(files.random_block_read(reading, count), ReadResult::Ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.data()), 5), "hello");
    EXPECT_EQ(write_at(reading, 0, "HELLO"), WriteResult::DiskFull);  // refused, P
    // The members are the error code, the drive counted from 0, and whether the call was writing:
    // here code 0 on A: during a write.
    EXPECT_EQ(script.seen, (std::vector<CriticalError>{{0x00, 0, true}}));
    ASSERT_EQ(files.close(reading), 0);
    EXPECT_EQ(get("a/notes.txt"), "hello");

    // The same file opened the plain way is held for both reading and writing, which shows that
    // the mode above comes from the call and not from the file.
    FileControlBlock update = fcb("notes.txt");
    ASSERT_EQ(files.open(update), 0);
    EXPECT_EQ(access_mode_of(host), O_RDWR);
    ASSERT_EQ(files.close(update), 0);
}

TEST_F(Files, CreateMakesALowerCaseFileOrEmptiesTheOneThere)
{
    put("a/KEEP.TXT", "old contents");
    ASSERT_TRUE(configure());
    make("New.Txt", "fresh");
    EXPECT_EQ(get("a/new.txt"), "fresh");
    // The host tells keep.txt from KEEP.TXT, so create has to look for an existing name in any
    // case first. Otherwise a second file would appear beside the old one; the list of names below
    // shows there is none.
    FileControlBlock block = fcb("keep.txt");
    ASSERT_EQ(files.create(block), 0);
    EXPECT_EQ(size_field(block), 0u);
    ASSERT_EQ(files.close(block), 0);
    EXPECT_EQ(names("a"), (std::vector<std::string>{"KEEP.TXT", "new.txt"}));
    EXPECT_EQ(get("a/KEEP.TXT"), "");
    make("b:readme", "on b");
    EXPECT_EQ(get("b/readme"), "on b");
}

TEST_F(Files, RenameFailsWhenTheNewNameExists)
{
    put("a/one.txt", "1");
    put("a/Two.txt", "2");
    ASSERT_TRUE(configure());
    // The target exists as Two.txt, so the clash is found only if case is ignored. The host's own
    // rename would see no clash and would replace an existing target without a word.
    EXPECT_EQ(rename("one.txt", "two.txt"), 0xFF);
    // A file's own name counts as an existing one too, so renaming it to itself fails.
    EXPECT_EQ(rename("one.txt", "one.txt"), 0xFF);
    EXPECT_EQ(rename("none.txt", "three.txt"), 0xFF);
    EXPECT_EQ(rename("one.txt", "*.txt"), 0xFF);
    EXPECT_EQ(rename("one.txt", "THREE.TXT"), 0);
    // The four refused calls left both files in place, and the one that succeeded stored its new
    // name in small letters.
    EXPECT_EQ(names("a"), (std::vector<std::string>{"Two.txt", "three.txt"}));
    EXPECT_EQ(get("a/three.txt"), "1");
    EXPECT_EQ(get("a/Two.txt"), "2");
}

TEST_F(Files, DeleteRemovesTheHostFile)
{
    put("a/Gone.txt", "x");
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("GONE.TXT");
    EXPECT_EQ(files.remove(block), 0);
    EXPECT_EQ(files.remove(block), 0xFF);
    EXPECT_TRUE(names("a").empty());
}

// Waits (5 s at most) until the directory's last change lies well behind
// the clock, where a kept listing of it is trusted until its stamps change.
bool wait_until_settled(const std::filesystem::path& dir)
{
    // One 64-bit count of nanoseconds lets stamps and clock be compared and added to directly.
    const auto nanoseconds = [](const timespec& t) {
        return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    for (int tries = 0; tries < 5000; ++tries) {
        struct stat info {};
        timespec now{};
        if (::stat(dir.c_str(), &info) != 0 || ::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
            return false;
        // Two zero nanosecond parts are taken as the mark of a file system that stamps in whole
        // seconds, which needs a much longer wait.
        const bool whole_seconds = info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0;
        // The change time also moves on changes that leave the modification time alone, such as
        // new permissions, so the later of the two counts.
        const std::int64_t last = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
        // With whole-second stamps a last change at 10 s is settled once the clock passes 12.1 s;
        // with finer stamps one at 10.5 s is settled after 10.53 s. The larger constant still fits
        // a 32-bit int.
        if (nanoseconds(now) > last + (whole_seconds ? 2'100'000'000 : 30'000'000))
            return true;
        // The pause is 1 ms, so 5000 tries make up the 5 s.
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

TEST_F(Files, ChangesMadeOutsideShowInTheNextCallByName)
{
    ASSERT_TRUE(configure());
    // On A: the changes follow a listing at once; B: had long been still
    // when it was listed.
    for (const std::string drive : {"a", "b"}) {
        SCOPED_TRACE(drive);
        const std::string on = drive + ":";
        put(drive + "/one.txt", "1");
        put(drive + "/long file name.txt", "long");
        // Only B: waits, so the two passes cover both a listing taken right after a change and one
        // taken of a directory long at rest.
        if (drive == "b") {
            ASSERT_TRUE(wait_until_settled(top / drive));
        }
        EXPECT_EQ(read_all(on + "one.txt"), "1");
        // The alias is built from the first six letters with the spaces left out, then ~ and a
        // number: "long file name.txt" becomes LONGFI~1.TXT.
        EXPECT_EQ(read_all(on + "LONGFI~1.TXT"), "long");
        put(drive + "/two.txt", "2");
        EXPECT_EQ(read_all(on + "two.txt"), "2");
        // The name was found a moment ago, so an answer from an outdated listing would show here
        // as "1" instead of missing.
        std::filesystem::remove(top / drive / "one.txt");
        EXPECT_EQ(read_all(on + "one.txt"), "<missing>");
        std::filesystem::rename(top / drive / "two.txt", top / drive / "three.txt");
        EXPECT_EQ(read_all(on + "two.txt"), "<missing>");
        EXPECT_EQ(read_all(on + "three.txt"), "2");
        // This name begins with other letters, so its number starts at 1 again and the earlier
        // alias must keep pointing to its own file.
        put(drive + "/long name too.txt", "too");
        EXPECT_EQ(read_all(on + "LONGNA~1.TXT"), "too");
        EXPECT_EQ(read_all(on + "LONGFI~1.TXT"), "long");
    }
}

// Each call by name right after the editor's own create, rename, delete
// and replace finds the directory as it is now, aliases included; so does
// a second editor on the same directory, which lists it afresh.
TEST_F(Files, CallsByNameFollowTheEditorsOwnChanges)
{
    put("a/long file name.txt", "long");
    put("a/big.txt", "old text");
    ASSERT_TRUE(configure());
    EXPECT_EQ(read_all("LONGFI~1.TXT"), "long");
    make("mine.txt", "mine");
    EXPECT_EQ(read_all("mine.txt"), "mine");
    // This is a real file whose name looks like an alias. It must be found under that name without
    // shifting the LONGFI~1 that stands for the long name.
    make("LONGFI~2.TXT", "two");
    EXPECT_EQ(read_all("LONGFI~2.TXT"), "two");
    EXPECT_EQ(read_all("LONGFI~1.TXT"), "long");
    EXPECT_EQ(rename("mine.txt", "ours.txt"), 0);
    EXPECT_EQ(read_all("mine.txt"), "<missing>");
    EXPECT_EQ(read_all("ours.txt"), "mine");
    // Renaming back checks a name just reported missing: that answer must not outlive the rename
    // which brings the file back.
    EXPECT_EQ(rename("ours.txt", "mine.txt"), 0);
    EXPECT_EQ(read_all("mine.txt"), "mine");
    FileControlBlock gone = fcb("mine.txt");
    EXPECT_EQ(files.remove(gone), 0);
    EXPECT_EQ(read_all("mine.txt"), "<missing>");
    FileControlBlock checkpoint = fcb("$$edit$$.ckp");
    for (int round = 0; round < 2; ++round) {  // new, then made again over the stale one
        ASSERT_EQ(files.create_private(checkpoint), 0);
        ASSERT_EQ(files.close(checkpoint), 0);
        EXPECT_EQ(read_all("$$edit$$.ckp"), "");
    }
    make("big.tmp", "new text");
    // The first block names the new contents and the second the file to be replaced. Afterwards
    // only the second name is left, holding the new text.
    EXPECT_EQ(files.replace(fcb("big.tmp"), fcb("big.txt"), nullptr), ReplaceResult::Done);
    EXPECT_EQ(read_all("big.tmp"), "<missing>");
    EXPECT_EQ(read_all("big.txt"), "new text");
    put("a/long name too.txt", "too");
    EXPECT_EQ(read_all("LONGNA~1.TXT"), "too");
    EXPECT_EQ(names("a"), (std::vector<std::string>{"$$edit$$.ckp", "big.txt", "long file name.txt",
                                                    "long name too.txt", "longfi~2.txt"}));
    // This one starts with no listing of its own, so equal answers show that the first one's view,
    // updated change by change, matches a fresh reading of the directory, alias numbers included.
    HostFileSystem second;
    EventLog second_log;
    std::string error;
    ASSERT_TRUE(second.configure({"", "", "", ""}, (top / "a").string(), {}, second_log, process,
                                 error));
    second.set_transfer_address(area);
    EXPECT_EQ(read_all("LONGFI~2.TXT", second), "two");
    EXPECT_EQ(read_all("LONGFI~1.TXT", second), "long");
    EXPECT_EQ(read_all("big.txt", second), "new text");
}

// The directory's stamps as a kept listing compares them.
std::pair<timespec, timespec> stamps_of(const std::filesystem::path& dir)
{
    // The block starts zeroed, so a failed stat gives zero stamps rather than random ones.
    struct stat info {};
    (void)::stat(dir.c_str(), &info);
    return {info.st_mtim, info.st_ctim};
}

// timespec has no comparison of its own, so seconds and nanoseconds are compared one by one for
// both stamps.
bool same_stamps(const std::pair<timespec, timespec>& a, const std::pair<timespec, timespec>& b)
{
    return a.first.tv_sec == b.first.tv_sec && a.first.tv_nsec == b.first.tv_nsec &&
           a.second.tv_sec == b.second.tv_sec && a.second.tv_nsec == b.second.tv_nsec;
}

// Waits (1.2 s at most) until the clock is early in a second.
bool wait_for_a_new_second()
{
    for (int tries = 0; tries < 1200; ++tries) {
        timespec now{};
        if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
            return false;
        // The first tenth of a second leaves at least 0.9 s for the changes to share one stamp. At
        // 5.35 s the wait runs until 6 s, at most 0.9 s in all, well within the 1200 tries of 1
        // ms.
        if (now.tv_nsec < 100'000'000)
            return true;
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

// On a file system of whole-second stamps (ext4 of 128-byte inodes, on a
// loop device) a second change within the same second leaves the stamps as
// the first one left them: only the watch on the directory can tell. The
// second change is another program's, after a listing and after the
// editor's own create, rename and delete.
TEST_F(Files, ChangesThatKeepTheStampsShowInTheNextCallByName)
{
    const std::filesystem::path image = top / "b.img";
    // The steps are joined with &&, so the first one that fails makes the whole command return
    // non-zero and the test is skipped.
    const std::string mount = "truncate -s 4M '" + image.string() + "' && mkfs.ext4 -q -F -I 128 '" +
                              image.string() + "' >/dev/null 2>&1 && mount -o loop '" +
                              image.string() + "' '" + (top / "b").string() + "' 2>/dev/null";
    // Mounting needs root. The user is tested first, so without root the command is not run at
    // all.
    if (::geteuid() != 0 || std::system(mount.c_str()) != 0)
        GTEST_SKIP() << "no file system of whole-second stamps can be mounted here";
    // The destructor unmounts on every way out of the test body, a failed ASSERT included, and
    // runs before the fixture is torn down. It is declared only after the mount has succeeded.
    struct Unmount {
        std::string dir;
        ~Unmount() { (void)std::system(("umount '" + dir + "'").c_str()); }
    } unmount{(top / "b").string()};
    put("b/one.txt", "1");
    // The test rests on whole-second stamps, so this is checked before anything is built on it.
    ASSERT_EQ(stamps_of(top / "b").first.tv_nsec, 0);
    ASSERT_TRUE(configure());
    // What the editor does just before the other program's change.
    struct Case {
        std::string_view what;
        std::function<void()> own;
    };
    // The order matters: the rename needs the mine.txt of the create, and the delete needs the
    // ours.txt of the rename. Together they leave no file behind.
    const Case cases[] = {
        {"a listing", [this] { EXPECT_EQ(read_all("b:one.txt"), "1"); }},
        {"a create", [this] { make("b:mine.txt", "mine"); }},
        {"a rename", [this] { EXPECT_EQ(rename("b:mine.txt", "b:ours.txt"), 0); }},
        {"a delete",
         [this] {
             FileControlBlock block = fcb("b:ours.txt");
             EXPECT_EQ(files.remove(block), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wait_for_a_new_second());  // so that every change falls within it
        put("b/round.txt", "r");  // the listing is taken just after a change
        EXPECT_EQ(read_all("b:round.txt"), "r");
        c.own();
        // Taken after the editor's own change, so the comparisons below cover the other program's
        // changes alone.
        const auto after_own = stamps_of(top / "b");
        put("b/theirs.txt", "theirs");
        // If the stamps had moved, comparing them would be enough to notice the change and the
        // check below would prove nothing, so the case stops here.
        ASSERT_TRUE(same_stamps(after_own, stamps_of(top / "b")));
        EXPECT_EQ(read_all("b:theirs.txt"), "theirs");
        std::filesystem::remove(top / "b/theirs.txt");
        ASSERT_TRUE(same_stamps(after_own, stamps_of(top / "b")));
        EXPECT_EQ(read_all("b:theirs.txt"), "<missing>");
        // Each case then starts from the same directory and can create round.txt anew.
        std::filesystem::remove(top / "b/round.txt");
    }
    // lost+found is made by mkfs.ext4 itself.
    EXPECT_EQ(names("b"), (std::vector<std::string>{"lost+found", "one.txt"}));
}

TEST_F(Files, SearchFirstWritesTheDriveAndTheDirectoryEntry)
{
    put("b/zeta.doc", "123");
    put("b/alpha.txt", "12345");
    put("b/beta.txt", "1");
    // A directory whose name fits the pattern *.txt; searches must pass over it.
    std::filesystem::create_directory(top / "b/dir.txt");
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("b:*.txt");
    ASSERT_EQ(files.search_first(block), 0);
    EXPECT_EQ(area[0], 2);  // drive B:
    // Byte 0 holds the drive; the name follows from byte 1, padded with blanks to eight
    // characters, then three of extension, without the dot.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.data() + 1), 11), "ALPHA   TXT");
    // The size lies at offset 28 of a directory entry, low byte first, and the entry starts at
    // byte 1 of the area, hence byte 29.
    EXPECT_EQ(area[29], 5);  // the size of the entry
    struct Case {
        std::string_view pattern, found;  // "" when nothing matches
    };
    constexpr Case cases[] = {
        {"b:b?ta.*", "BETA    TXT"},
        {"b:*.d?c", "ZETA    DOC"},
        {"b:ZETA.DOC", "ZETA    DOC"},
        {"b:????", ""},
        {"b:*.", ""},
        {"b:dir.txt", ""},
        {"b:?eta", ""},
        {"b:*.*", "ALPHA   TXT"},
        {"b:zeta.do", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search(c.pattern), c.found) << c.pattern;
    }
}

TEST_F(Files, FileSizeCountsRecordsOfTheBlocksSize)
{
    put("a/data.bin", std::string(300, 'x'));
    put("a/empty", "");
    ASSERT_TRUE(configure());
    struct Case {
        std::string_view name;
        std::uint16_t record_size;
        std::uint32_t records;
    };
    // A part record counts as a whole one: 300 bytes are 2.34 records of 128, so 3, but exactly 3
    // of 100. A record size of 0 is taken as 128, which gives 3 again.
    constexpr Case cases[] = {
        {"data.bin", 1, 300}, {"data.bin", 128, 3}, {"data.bin", 100, 3},
        {"data.bin", 0, 3},   {"empty", 1, 0},
    };
    for (const Case& c : cases) {
        FileControlBlock block = fcb(c.name);
        // The random record starts at 77, a value no case expects, so a call that failed to set it
        // would be noticed.
        set_record(block, c.record_size, 77);
        ASSERT_EQ(files.file_size(block), 0) << c.name;
        EXPECT_EQ(random_record(block), c.records) << c.name << " " << c.record_size;
    }
}

TEST_F(Files, BlockReadsAtOddSizesAndPositions)
{
    std::string text;
    // The contents change from byte to byte, so a read from a slightly wrong offset shows up in
    // the comparison.
    for (int i = 0; i < 700; ++i)
        text += char('a' + i % 26);
    put("a/long.txt", text);
    ASSERT_TRUE(configure());
    struct Case {
        std::uint16_t record_size;
        std::uint32_t first;
        std::uint16_t count;
        ReadResult result;
        std::uint16_t records;
        std::size_t data;  // bytes of the file in the area; zeros after up to the record end
    };
    // The file has 700 bytes. Record 5 of 128 starts at 640, leaving 60 bytes: one partial record,
    // filled up with 68 zeros. Record 6 of 100 starts at 600, leaving exactly one full record, so
    // the end comes with no partial data. Record 77 of 9 starts at 693 and leaves 7 bytes.
    constexpr Case cases[] = {
        {1, 0, 512, ReadResult::Ok, 512, 512},      {1, 512, 512, ReadResult::EndNoData, 188, 188},
        {1, 700, 512, ReadResult::EndNoData, 0, 0}, {100, 6, 3, ReadResult::EndNoData, 1, 100},
        {128, 5, 2, ReadResult::EndPartial, 1, 60}, {9, 77, 2, ReadResult::EndPartial, 1, 7},
        {3, 1, 5, ReadResult::Ok, 5, 15},           {300, 2, 1, ReadResult::EndPartial, 1, 100},
        {0, 0, 1, ReadResult::Ok, 1, 128},
    };
    for (const Case& c : cases) {
        FileControlBlock block = fcb("long.txt");
        ASSERT_EQ(files.open(block), 0);
        // A filler that is neither zero nor a letter tells bytes the read has written from those
        // it left alone.
        area.fill(0xEE);
        set_record(block, c.record_size, c.first);
        std::uint16_t count = c.count;
        EXPECT_EQ(files.random_block_read(block, count), c.result)
            << c.record_size << "@" << c.first;
        EXPECT_EQ(count, c.records) << c.record_size << "@" << c.first;
        // The random record moves past what was read, a partial record included: from 5 to 6 in
        // the case of 128.
        EXPECT_EQ(random_record(block), c.first + c.records);
        const std::size_t record = c.record_size == 0 ? 128 : c.record_size;
        const std::size_t offset = c.first * record;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(area.data()), c.data),
                  text.substr(offset, c.data));
        for (std::size_t i = c.data; i < c.records * record; ++i)
            ASSERT_EQ(area[i], 0) << "padding at " << i << " for " << c.record_size;
        // The byte just after the last record must still hold the filler. For the read at the end
        // of the file, where no record comes back, that is the first byte of the area.
        EXPECT_EQ(area[c.records * record], 0xEE);
        files.close(block);
    }
}

TEST_F(Files, ReadLargerThanTheTransferAreaIsRefused)
{
    put("a/x.txt", "abc");
    ASSERT_TRUE(configure());
    std::array<std::uint8_t, 16> small{};
    files.set_transfer_address(small);
    FileControlBlock block = fcb("x.txt");
    ASSERT_EQ(files.open(block), 0);
    set_record(block, 1, 0);
    // 17 records of 1 byte are one more than the 16 bytes of the area. The call reads nothing
    // instead of reading what would fit.
    std::uint16_t count = 17;
    EXPECT_EQ(files.random_block_read(block, count), ReadResult::SegmentWrap);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(random_record(block), 0u);
    // The refused read set the count to 0, and a write of 0 records would set the file's size
    // instead, so it has to be loaded again.
    count = 17;
    EXPECT_EQ(files.random_block_write(block, count), WriteResult::SegmentWrap);
    EXPECT_EQ(get("a/x.txt"), "abc");
}

TEST_F(Files, BlockWritesAtOddSizesAndPositions)
{
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("out.dat");
    ASSERT_EQ(files.create(block), 0);
    std::copy_n("ABCDEFGHIJKLMNO", 15, area.begin());
    // Record 2 of 3 bytes starts at byte 6, so five records fill bytes 6 to 20 and make the size
    // 21. The random record ends at 2 + 5 = 7, and the current record follows it.
    set_record(block, 3, 2);
    std::uint16_t count = 5;
    ASSERT_EQ(files.random_block_write(block, count), WriteResult::Ok);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(random_record(block), 7u);
    EXPECT_EQ(block.current_record, 7);
    EXPECT_EQ(size_field(block), 21u);
    ASSERT_EQ(write_at(block, 1, "xy"), WriteResult::Ok);
    EXPECT_EQ(random_record(block), 3u);
    // Writing at 300 leaves a gap from byte 21 to 299, which must read as 279 zeros.
    ASSERT_EQ(write_at(block, 300, "z"), WriteResult::Ok);
    EXPECT_EQ(random_record(block), 301u);
    ASSERT_EQ(files.close(block), 0);
    const std::string on_disk = get("a/out.dat");
    ASSERT_EQ(on_disk.size(), 301u);
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end.
    EXPECT_EQ(on_disk.substr(0, 21), std::string("\0xy\0\0\0ABCDEFGHIJKLMNO", 21));
    EXPECT_EQ(on_disk.substr(21, 279), std::string(279, '\0'));
    EXPECT_EQ(on_disk[300], 'z');
}

TEST_F(Files, ZeroCountWriteSetsTheSizeToTheRandomRecord)
{
    put("a/cut.txt", "0123456789");
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("cut.txt");
    ASSERT_EQ(files.open(block), 0);
    // The new size is the random record times the record size: 4 x 1 = 4 bytes.
    set_record(block, 1, 4);
    std::uint16_t count = 0;
    ASSERT_EQ(files.random_block_write(block, count), WriteResult::Ok);
    EXPECT_EQ(size_field(block), 4u);
    // Read while the block is still open, so the cut must already have reached the host file.
    EXPECT_EQ(get("a/cut.txt"), "0123");
    set_record(block, 128, 2);  // extends to 256 bytes
    ASSERT_EQ(files.random_block_write(block, count), WriteResult::Ok);
    EXPECT_EQ(random_record(block), 2u);  // the random record stays
    ASSERT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/cut.txt"), std::string("0123") + std::string(252, '\0'));
}

TEST_F(Files, DrivesSelectAndCount)
{
    ASSERT_TRUE(configure());
    EXPECT_EQ(files.current_disk(), 0);
    // The result is the number of drives, not whether the selection worked; the current drive has
    // to be asked for separately.
    EXPECT_EQ(files.select_disk(1), 4);
    EXPECT_EQ(files.current_disk(), 1);
    make("here.txt", "on the default drive");
    EXPECT_EQ(get("b/here.txt"), "on the default drive");
    // A number beyond the last drive leaves the selection as it was.
    EXPECT_EQ(files.select_disk(7), 4);
    EXPECT_EQ(files.current_disk(), 1);
    EXPECT_EQ(files.select_disk(3), 4);  // unmapped drives can be selected
    EXPECT_EQ(files.current_disk(), 3);
}

TEST_F(Files, UnmappedDriveIsNotReadyAndPassFailsTheCall)
{
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("c:any.txt");
    // One Retry is scripted. The open is tried again, fails again, and the handler then answers
    // Pass, so two errors are seen before 0xFF comes back.
    script.answers = {CriticalAnswer::Retry};
    EXPECT_EQ(files.open(block), 0xFF);
    EXPECT_EQ(script.seen, (std::vector<CriticalError>{{2, 2, false}, {2, 2, false}}));
    block = fcb("d:new.txt");
    EXPECT_EQ(files.create(block), 0xFF);
    EXPECT_EQ(script.seen.back(), (CriticalError{2, 3, true}));
    // Without a handler nothing is added to the script's list, but the error is still logged, as
    // the fourth line below shows.
    process.critical_error_vector = {};  // no handler: Pass
    EXPECT_EQ(files.search_first(block), 0xFF);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"disk-error 2 C R", "disk-error 2 C P",
                                                     "disk-error 2 D P", "disk-error 2 D P"}));
}

TEST_F(Files, AMissingDirectoryIsNotReady)
{
    std::filesystem::create_directory(top / "c");
    std::string error;
    ASSERT_TRUE(files.configure({"", "", (top / "c").string(), ""}, (top / "a").string(), {}, log,
                                process, error))
        << error;
    // The directory has to exist for configure to accept it, so it is removed afterwards and its
    // absence is met only by the next call.
    std::filesystem::remove(top / "c");
    FileControlBlock block = fcb("c:x.txt");
    EXPECT_EQ(files.create(block), 0xFF);
    EXPECT_EQ(script.seen, (std::vector<CriticalError>{{2, 2, true}}));
}

TEST_F(Files, ConfigureRefusesAMissingDirectory)
{
    std::string error;
    EXPECT_FALSE(files.configure({"", (top / "none").string(), "", ""}, (top / "a").string(), {},
                                 log, process, error));
    // The position in the list gives the drive letter, so the second entry is reported as B:.
    EXPECT_NE(error.find("drive B: cannot use"), std::string::npos) << error;
}

TEST_F(Files, HostFilesTheHostRefusesToWriteRaiseWriteProtected)
{
    // Root passes the host's permission checks, so the refusals expected below would not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    put("a/ro.txt", "keep");
    std::filesystem::permissions(top / "a/ro.txt", std::filesystem::perms::owner_read);
    ASSERT_TRUE(configure());
    EXPECT_EQ(read_all("ro.txt"), "keep");
    FileControlBlock block = fcb("ro.txt");
    // The open itself succeeds on a file that may only be read; the refusal comes with the write.
    ASSERT_EQ(files.open(block), 0);
    EXPECT_EQ(write_at(block, 0, "x"), WriteResult::DiskFull);
    FileControlBlock again = fcb("ro.txt");
    EXPECT_EQ(files.create(again), 0xFF);
    // Both the write and the create over the existing file raise code 0 on A: as writing calls,
    // and neither may have touched the contents.
    EXPECT_EQ(script.seen, (std::vector<CriticalError>{{0, 0, true}, {0, 0, true}}));
    EXPECT_EQ(get("a/ro.txt"), "keep");
}

} // namespace
} // namespace veltrane::test
