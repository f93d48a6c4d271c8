// The runs an open file reads ahead and the block writes it gathers: every
// call sees what the calls before it wrote, on the same handle, another one
// or by name; size changes drop what was read beyond them; a full disk still
// takes exactly the whole records that fit; the bytes reach the host before
// any call by name, at the close and on flush_all; a host that refuses them
// later is reported, not ignored.
#include <csignal>
#include <random>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "host_files_fixture.hpp"

namespace veltrane::test {
namespace {

class Runs : public HostFilesTest {
protected:
    // Reads count bytes at offset through the block (record size 1).
    std::string read_at(FileControlBlock& block, std::uint32_t offset, std::uint16_t count,
                        ReadResult* result = nullptr)
    {
        set_record(block, 1, offset);
        const ReadResult got = files.random_block_read(block, count);
        if (result)
            *result = got;
        return std::string(reinterpret_cast<const char*>(area.data()), count);
    }
    // Sets the size through a zero-count write.
    WriteResult set_size(FileControlBlock& block, std::uint32_t size)
    {
        set_record(block, 1, size);
        std::uint16_t none = 0;
        return files.random_block_write(block, none);
    }
    // 300,000 characters or more of é (2 bytes), ─ (3 bytes), line ends and
    // letters: the CP437 bytes and the UTF-8 of the host file.
    struct Utf8Text {
        std::string characters;
        std::string host;
    };
    static Utf8Text utf8_text(unsigned seed)
    {
        std::mt19937 random(seed);
        Utf8Text text;
        while (text.characters.size() < 300000) {
            switch (random() % 4) {
            case 0: text.characters += '\x82'; text.host += "\xC3\xA9"; break;
            case 1: text.characters += '\xC4'; text.host += "\xE2\x94\x80"; break;
            case 2: text.characters += '\n'; text.host += '\n'; break;
            default: text.characters += char('a' + random() % 26); text.host += text.characters.back(); break;
            }
        }
        return text;
    }
    static std::string pattern(std::size_t size, unsigned seed)
    {
        std::mt19937 random(seed);
        std::string text(size, ' ');
        for (char& c : text)
            c = char('a' + random() % 26);
        return text;
    }
};

TEST_F(Runs, AReadAfterAWriteSeesTheNewBytesThroughAnyHandle)
{
    const std::string old_text = pattern(200000, 1);
    put("a/data.txt", old_text);
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("data.txt");
    ASSERT_EQ(files.open(block), 0);
    std::string now = old_text;
    EXPECT_EQ(read_at(block, 1000, 512), now.substr(1000, 512));  // it reads ahead
    ASSERT_EQ(write_at(block, 1100, "FIRST"), WriteResult::Ok);
    now.replace(1100, 5, "FIRST");
    EXPECT_EQ(read_at(block, 1000, 512), now.substr(1000, 512));
    FileControlBlock other = fcb("data.txt");
    ASSERT_EQ(files.open(other), 0);
    EXPECT_EQ(read_at(block, 1000, 512), now.substr(1000, 512));  // both read ahead
    EXPECT_EQ(read_at(other, 1000, 512), now.substr(1000, 512));
    ASSERT_EQ(write_at(block, 1200, "NEW BYTES"), WriteResult::Ok);
    ASSERT_EQ(write_at(block, 1209, "MORE"), WriteResult::Ok);
    now.replace(1200, 13, "NEW BYTESMORE");
    EXPECT_EQ(read_at(block, 1000, 512), now.substr(1000, 512));
    EXPECT_EQ(read_at(other, 1000, 512), now.substr(1000, 512));
    // The other handle's write past the end is seen, size and all, by the first.
    ASSERT_EQ(write_at(other, 200000, "TAIL"), WriteResult::Ok);
    ReadResult result{};
    EXPECT_EQ(read_at(block, 199990, 100, &result), now.substr(199990) + "TAIL");
    EXPECT_EQ(result, ReadResult::EndNoData);
    EXPECT_EQ(files.close(other), 0);
    ASSERT_EQ(write_at(block, 200004, "END"), WriteResult::Ok);
    EXPECT_EQ(files.close(block), 0);
    EXPECT_EQ(size_field(block), 200007u);
    EXPECT_EQ(get("a/data.txt"), now + "TAILEND");
}

TEST_F(Runs, ACreateThatEmptiesAnOpenFileIsSeenThroughTheOtherHandle)
{
    put("a/data.txt", pattern(3000, 9));
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("data.txt");
    ASSERT_EQ(files.open(block), 0);
    EXPECT_EQ(read_at(block, 0, 100).size(), 100u);
    FileControlBlock fresh = fcb("data.txt");
    ASSERT_EQ(files.create(fresh), 0);
    ASSERT_EQ(write_at(fresh, 0, "new"), WriteResult::Ok);
    EXPECT_EQ(read_at(block, 0, 100), "new");
    ASSERT_EQ(write_at(fresh, 3, "er"), WriteResult::Ok);
    EXPECT_EQ(files.close(fresh), 0);
    ReadResult result{};
    EXPECT_EQ(read_at(block, 0, 100, &result), "newer");
    EXPECT_EQ(result, ReadResult::EndNoData);
    EXPECT_EQ(read_at(block, 5, 100, &result), "");
    ASSERT_EQ(write_at(block, 0, "N"), WriteResult::Ok);
    EXPECT_EQ(size_field(block), 5u);  // the size the other handle left
    EXPECT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/data.txt"), "Newer");
}

TEST_F(Runs, InterleavedInputAndOutputAtOddPositions)
{
    const std::string input = pattern(300000, 2);
    put("a/in.txt", input);
    ASSERT_TRUE(configure());
    FileControlBlock in = fcb("in.txt");
    FileControlBlock out = fcb("out.txt");
    ASSERT_EQ(files.open(in), 0);
    ASSERT_EQ(files.create(out), 0);
    std::string expected;
    std::mt19937 random(7);
    std::uint32_t from = 3;
    while (from < input.size()) {
        const auto count = std::uint16_t(1 + random() % 1500);
        const std::string got = read_at(in, from, count);
        ASSERT_EQ(got, input.substr(from, count)) << from;
        // Mostly where the output ends; now and then back over what it holds.
        std::uint32_t to = std::uint32_t(expected.size());
        if (random() % 8 == 0 && to > 5000)
            to -= std::uint32_t(1 + random() % 5000);
        ASSERT_EQ(write_at(out, to, got), WriteResult::Ok);
        if (expected.size() < to + got.size())
            expected.resize(to + got.size());
        expected.replace(to, got.size(), got);
        if (random() % 16 == 0) {  // reading the output back sees what was written
            ASSERT_EQ(read_at(out, to, std::uint16_t(got.size())), got) << to;
        }
        from += count + std::uint32_t(random() % 3);
    }
    EXPECT_EQ(files.close(in), 0);
    EXPECT_EQ(files.close(out), 0);
    EXPECT_EQ(size_field(out), expected.size());
    EXPECT_EQ(get("a/out.txt"), expected);
}

TEST_F(Runs, ASizeSetByAZeroCountWriteDropsWhatLayBeyondIt)
{
    const std::string text = pattern(100000, 3);
    put("a/cut.txt", text);
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("cut.txt");
    ASSERT_EQ(files.open(block), 0);
    ASSERT_EQ(write_at(block, 3000, "waiting"), WriteResult::Ok);
    EXPECT_EQ(read_at(block, 0, 4000).substr(3000, 7), "waiting");  // the run holds far more
    ASSERT_EQ(set_size(block, 1000), WriteResult::Ok);
    ReadResult result{};
    EXPECT_EQ(read_at(block, 500, 1000, &result), text.substr(500, 500));
    EXPECT_EQ(result, ReadResult::EndNoData);
    // Grown again, the file holds zeros past the cut: neither the bytes read
    // ahead before nor a write that waited at the cut come back.
    ASSERT_EQ(set_size(block, 8000), WriteResult::Ok);
    EXPECT_EQ(read_at(block, 0, 8000), text.substr(0, 1000) + std::string(7000, '\0'));
    ASSERT_EQ(write_at(block, 6000, "waiting too"), WriteResult::Ok);
    ASSERT_EQ(set_size(block, 5000), WriteResult::Ok);
    EXPECT_EQ(read_at(block, 0, 8000), text.substr(0, 1000) + std::string(4000, '\0'));
    // Records of 512: the last one is partial and filled with zeros.
    ASSERT_EQ(set_size(block, 1200), WriteResult::Ok);
    set_record(block, 512, 1);
    std::uint16_t count = 10;
    EXPECT_EQ(files.random_block_read(block, count), ReadResult::EndPartial);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/cut.txt"), text.substr(0, 1000) + std::string(200, '\0'));
}

TEST_F(Runs, AFullDriveStillTakesExactlyTheWholeRecordsThatFit)
{
    ASSERT_TRUE(configure({"A:full=5000"}));  // nine 512-byte units
    FileControlBlock block = fcb("out.txt");
    ASSERT_EQ(files.create(block), 0);
    const std::string text = pattern(6000, 4);
    std::uint16_t written = 0;
    for (std::uint32_t at = 0; at < 4096; at += 512) {
        ASSERT_EQ(write_at(block, at, text.substr(at, 512), &written), WriteResult::Ok) << at;
        EXPECT_EQ(written, 512);
    }
    EXPECT_EQ(write_at(block, 4096, text.substr(4096, 1000), &written), WriteResult::DiskFull);
    EXPECT_EQ(written, 512);
    EXPECT_EQ(size_field(block), 4608u);
    EXPECT_EQ(write_at(block, 4608, "x", &written), WriteResult::DiskFull);
    EXPECT_EQ(written, 0);
    // What fitted is on the host before the close, and stays after it.
    EXPECT_EQ(get("a/out.txt"), text.substr(0, 4608));
    EXPECT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/out.txt"), text.substr(0, 4608));
    EXPECT_TRUE(script.seen.empty());
}

TEST_F(Runs, CallsByNameSeeEveryByteWrittenBefore)
{
    put("a/in.txt", "the old input");
    ASSERT_TRUE(configure());
    FileControlBlock out = fcb("out.tmp");
    ASSERT_EQ(files.create(out), 0);
    const std::string text = pattern(20000, 5);
    for (std::uint32_t at = 0; at < text.size(); at += 512)
        ASSERT_EQ(write_at(out, at, text.substr(at, 512)), WriteResult::Ok);
    FileControlBlock sized = fcb("out.tmp");
    ASSERT_EQ(files.file_size(sized), 0);
    EXPECT_EQ(random_record(sized), (20000u + 127) / 128);
    EXPECT_EQ(search("OUT.TMP").substr(0, 8), "OUT     ");
    EXPECT_EQ(std::uint32_t(area[29] | area[30] << 8 | area[31] << 16), 20000u);
    FileControlBlock in = fcb("in.txt");
    ASSERT_EQ(files.remove(in), 0);
    ASSERT_EQ(rename("out.tmp", "in.txt"), 0);
    EXPECT_EQ(get("a/in.txt"), text);  // before the close
    ASSERT_EQ(write_at(out, 20000, "!"), WriteResult::Ok);
    EXPECT_EQ(files.close(out), 0);
    EXPECT_EQ(get("a/in.txt"), text + "!");
    EXPECT_EQ(names("a"), (std::vector<std::string>{"in.txt"}));
}

TEST_F(Runs, FlushAllLeavesTheBytesOnTheHost)
{
    ASSERT_TRUE(configure());
    FileControlBlock one = fcb("one.txt");
    FileControlBlock two = fcb("b:two.txt");
    ASSERT_EQ(files.create(one), 0);
    ASSERT_EQ(files.create(two), 0);
    const std::string text = pattern(3000, 6);
    for (std::uint32_t at = 0; at < text.size(); at += 500) {
        ASSERT_EQ(write_at(one, at, text.substr(at, 500)), WriteResult::Ok);
        ASSERT_EQ(write_at(two, at + 7, text.substr(at, 500)), WriteResult::Ok);
    }
    EXPECT_TRUE(files.flush_all());
    // As a process that ends now leaves them, without closing.
    EXPECT_EQ(get("a/one.txt"), text);
    EXPECT_EQ(get("b/two.txt"), std::string(7, '\0') + text);
    EXPECT_EQ(files.close(one), 0);
    EXPECT_EQ(files.close(two), 0);
    EXPECT_EQ(get("a/one.txt"), text);
}

// The host stops taking bytes past a size limit: the writes that waited
// fail when they go out, at the close, which asks the handler and fails on
// Pass; nothing is dropped before that answer.
TEST_F(Runs, AFullDiskIsTheDiskFullOfTheWriteThatMeetsIt)
{
    // A file-size limit of 2,000 bytes stands in for the full disk: the
    // write that passes it gets the whole 512-byte units below it, counted
    // exactly, and no critical error; the close has nothing left to lose.
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("out.txt");
    ASSERT_EQ(files.create(block), 0);
    const std::string text = pattern(3000, 8);
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 2000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    const WriteResult fits = write_at(block, 0, text.substr(0, 1000), &first);
    const WriteResult full = write_at(block, 1000, text.substr(1000), &second);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(fits, WriteResult::Ok);
    EXPECT_EQ(first, 1000);
    EXPECT_EQ(full, WriteResult::DiskFull);
    EXPECT_EQ(second, 536);
    EXPECT_EQ(size_field(block), 1536u);
    EXPECT_EQ(files.close(block), 0);
    EXPECT_TRUE(script.seen.empty());
    EXPECT_EQ(get("a/out.txt"), text.substr(0, 1536));
}

// A commit syncs what was written. A full disk learned at the fsync is
// DiskFull and asks nothing; a write fault asks the handler: Retry gives
// WriteAgain (the writer must write the bytes again: a second fsync would
// say they are on the disk after the host dropped them), Pass Failed. After
// a failed sync the close fails without asking again; a commit that
// succeeds after the bytes went again makes the close succeed.
TEST_F(Runs, ACommitSaysWhetherTheBytesAreOnTheDisk)
{
    struct Case {
        const char* fault;
        std::vector<CriticalAnswer> answers;
        CommitResult first;
        std::size_t asked;
    };
    const Case cases[] = {
        {"A:syncfull*1", {}, CommitResult::DiskFull, 0},
        {"A:syncfail*1", {CriticalAnswer::Retry}, CommitResult::WriteAgain, 1},
        {"A:syncfail*1", {CriticalAnswer::Pass}, CommitResult::Failed, 1},
    };
    for (const Case& c : cases) {
        script.answers = c.answers;
        script.seen.clear();
        ASSERT_TRUE(configure({c.fault}));
        FileControlBlock block = fcb("out.txt");
        ASSERT_EQ(files.create(block), 0);
        ASSERT_EQ(write_at(block, 0, "some text"), WriteResult::Ok);
        EXPECT_EQ(files.commit(block), c.first) << c.fault;
        EXPECT_EQ(script.seen.size(), c.asked) << c.fault;
        FileControlBlock failed = block;
        EXPECT_EQ(files.close(failed), 0xFF) << c.fault << ": nothing is known to be on the disk";
        EXPECT_EQ(script.seen.size(), c.asked) << c.fault << ": the close asks nothing more";
        ASSERT_EQ(files.open(block), 0);
        ASSERT_EQ(write_at(block, 0, "some text"), WriteResult::Ok);
        EXPECT_EQ(files.commit(block), CommitResult::Done) << c.fault;
        EXPECT_EQ(files.close(block), 0) << c.fault;
        EXPECT_EQ(get("a/out.txt"), "some text");
    }
}

// Bytes held to go over what a file holds (a text edited in place) that
// find the disk full when they go out, as on copy-on-write storage: for a
// writer that commits, the commit says DiskFull and asks nothing, and the
// file keeps its old bytes there; what the writer then writes again goes.
// A file that is only closed gets the write fault at its close, as before.
TEST_F(Runs, HeldOverwritesThatFindTheDiskFullAreTheCommitsDiskFull)
{
    put("a/data.txt", "old text old text");
    ASSERT_TRUE(configure({"A:heldfull*1"}));
    FileControlBlock block = fcb("data.txt");
    ASSERT_EQ(files.open(block), 0);
    ASSERT_EQ(write_at(block, 0, "NEW"), WriteResult::Ok);
    EXPECT_EQ(files.commit(block), CommitResult::DiskFull);
    EXPECT_TRUE(script.seen.empty()) << "no write fault";
    EXPECT_EQ(get("a/data.txt"), "old text old text") << "the held bytes did not go";
    ASSERT_EQ(write_at(block, 0, "NEW"), WriteResult::Ok);
    EXPECT_EQ(files.commit(block), CommitResult::Done);
    EXPECT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/data.txt"), "NEW text old text");

    script.answers = {CriticalAnswer::Pass};
    ASSERT_TRUE(configure({"A:heldfull*1"}));
    FileControlBlock closed = fcb("data.txt");
    ASSERT_EQ(files.open(closed), 0);
    ASSERT_EQ(write_at(closed, 4, "WORD"), WriteResult::Ok);
    EXPECT_EQ(files.close(closed), 0xFF);
    EXPECT_EQ(script.seen.size(), 1u) << "the write fault at the close";
    EXPECT_EQ(get("a/data.txt"), "NEW text old text");
}

// Writes that grow a file wait in runs once the host has taken the space
// for them ahead; the close gives back what the file did not use.
TEST_F(Runs, GrowingWritesIntoSpaceTakenAheadComeOutWholeAndLeaveNoSpareSpace)
{
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("grown.txt");
    ASSERT_EQ(files.create(block), 0);
    const std::string text = pattern(300000, 4);
    for (std::size_t at = 0; at < text.size(); at += 512)
        ASSERT_EQ(write_at(block, std::uint32_t(at), text.substr(at, 512)), WriteResult::Ok);
    EXPECT_EQ(size_field(block), text.size());
    EXPECT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/grown.txt"), text);
    struct stat info {};
    ASSERT_EQ(::stat((top / "a/grown.txt").c_str(), &info), 0);
    EXPECT_LE(std::uint64_t(info.st_blocks) * 512, (text.size() / 4096 + 2) * 4096)
        << "the space taken ahead is given back";
}

// A UTF-8 file written in block calls waits in the write-behind run, as a
// byte file does, within the space taken ahead for its bytes: every
// character comes out as UTF-8, a read between the writes sees them, and
// the close gives back the space past the last byte (not past the count
// of characters, which is smaller).
TEST_F(Runs, AUtf8FileWrittenInBlocksComesOutWholeAndLeavesNoSpareSpace)
{
    const Utf8Text text = utf8_text(9);
    const std::string& characters = text.characters;
    const std::string& host = text.host;
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("written.txt");
    ASSERT_EQ(files.create(block), 0);
    files.set_text_format(block, new_text_format(false));
    for (std::size_t at = 0; at < characters.size(); at += 512) {
        ASSERT_EQ(write_at(block, std::uint32_t(at), characters.substr(at, 512)), WriteResult::Ok) << at;
        if (at == 150 * 512) {
            ASSERT_EQ(read_at(block, 1000, 700), characters.substr(1000, 700)) << "read between the writes";
        }
    }
    EXPECT_EQ(size_field(block), characters.size());
    EXPECT_EQ(files.close(block), 0);
    const std::string written = get("a/written.txt");
    EXPECT_EQ(written.size(), host.size());
    EXPECT_TRUE(written == host) << "the bytes on the host are the characters' UTF-8";
    struct stat info {};
    ASSERT_EQ(::stat((top / "a/written.txt").c_str(), &info), 0);
    EXPECT_LE(std::uint64_t(info.st_blocks) * 512, (host.size() / 4096 + 2) * 4096)
        << "the space taken ahead is given back";
}

// A UTF-8 file this run wrote and closed goes on as UTF-8 when it is
// opened again to be written (the output between segment commands), its
// size in characters; once another program has changed it, its bytes
// decide again: CP437 bytes keep it a file of bytes.
TEST_F(Runs, AUtf8FileOpenedAgainGoesOnAsItWasUnlessChanged)
{
    ASSERT_TRUE(configure());
    const auto write_and_close = [&](std::uint32_t at, const std::string& characters) {
        FileControlBlock block = fcb("out.txt");
        EXPECT_EQ(at == 0 ? files.create(block) : files.open(block), 0);
        files.set_text_format(block, new_text_format(false));
        EXPECT_EQ(size_field(block), at);
        EXPECT_EQ(write_at(block, at, characters), WriteResult::Ok);
        const TextFormat format = files.text_format(block);
        EXPECT_EQ(files.close(block), 0);
        return format;
    };
    (void)write_and_close(0, "caf\x82\n");
    EXPECT_EQ(write_and_close(5, "\xC4\n").encoding, TextEncoding::Utf8);
    EXPECT_EQ(get("a/out.txt"), "caf\xC3\xA9\n\xE2\x94\x80\n");
    put("a/out.txt", "caf\x82\x82\n\xC4\xC4\xC4\n");  // as many bytes, CP437
    const timespec later[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (top / "a/out.txt").c_str(), later, 0), 0);
    FileControlBlock block = fcb("out.txt");
    ASSERT_EQ(files.open(block), 0);
    files.set_text_format(block, new_text_format(false));
    EXPECT_EQ(files.text_format(block).encoding, TextEncoding::Bytes) << "another program's change";
    EXPECT_EQ(size_field(block), 10u);
    EXPECT_EQ(files.close(block), 0);
}

// A UTF-8 file read in block calls of many sizes comes back as its CP437
// bytes: é (2 bytes) and ─ (3 bytes) cut by the host's runs wherever they
// fall, a call that goes back decoding from the start again, and the last
// call short at the end of the text.
TEST_F(Runs, AUtf8FileReadInBlocksOfAnySizeGivesItsCharacters)
{
    std::mt19937 random(7);
    const Utf8Text text = utf8_text(7);
    const std::string& characters = text.characters;
    put("a/utf8.txt", text.host);
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("utf8.txt");
    ASSERT_EQ(files.open(block), 0);
    ASSERT_EQ(files.text_format(block).encoding, TextEncoding::Utf8);
    std::uint32_t at = 0;
    for (int call = 0; at < characters.size(); ++call) {
        if (call == 150 || call == 300)
            at -= 70000;  // back past a run
        const auto count = std::uint16_t(1 + random() % 1500);
        ReadResult result{};
        const std::string got = read_at(block, at, count, &result);
        const std::string want = characters.substr(at, count);
        ASSERT_EQ(got.substr(0, want.size()), want) << "at " << at << ", " << count;
        EXPECT_EQ(result, want.size() == count ? ReadResult::Ok : ReadResult::EndNoData);  // records of 1 byte
        at += std::uint32_t(want.size());
    }
    EXPECT_EQ(files.close(block), 0);
}

} // namespace
} // namespace veltrane::test
