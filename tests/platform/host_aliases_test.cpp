// Host names that are not 8.3 names, the rename sequence of END, the
// command-line file, and the names that must never reach outside a drive:
// paths, devices, wild cards, links that leave the directory.
#include "host_files_fixture.hpp"

namespace veltrane::test {
namespace {

using Aliases = HostFilesTest;
using namespace std::literals;

// An alias stands for its host file in each call. Writing through it keeps the long host name, and
// only a rename replaces that name, with the new one in lower case.
TEST_F(Aliases, WritingRenamingAndDeletingThroughAnAliasReachTheHostFile)
{
    put("a/My Long Name.text", "original");
    ASSERT_TRUE(configure());
    EXPECT_EQ(search("*.*"), "MYLONG~1TEX");
    EXPECT_EQ(read_all("mylong~1.tex"), "original");
    FileControlBlock block = fcb("MYLONG~1.TEX");
    ASSERT_EQ(files.open(block), 0);
    // One byte is written over the start, and the remaining seven must survive the open and close.
    ASSERT_EQ(write_at(block, 0, "O"), WriteResult::Ok);
    ASSERT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/My Long Name.text"), "Original");
    // Making a file under an alias that exists empties and refills the host file; a second file
    // called mylong~1.tex would show in the listing below.
    make("mylong~1.tex", "rewritten");
    EXPECT_EQ(names("a"), (std::vector<std::string>{"My Long Name.text"}));
    EXPECT_EQ(get("a/My Long Name.text"), "rewritten");
    EXPECT_EQ(rename("MYLONG~1.TEX", "SHORT.TXT"), 0);
    EXPECT_EQ(names("a"), (std::vector<std::string>{"short.txt"}));
    FileControlBlock gone = fcb("short.txt");
    EXPECT_EQ(files.remove(gone), 0);
    EXPECT_TRUE(names("a").empty());
}

// The numbers follow the names and not the order in which the files were made: Report 2 is put
// first and still gets ~2. Two runs over the same directory therefore agree on them.
TEST_F(Aliases, EveryRunGivesTheSameAliasesAndARunNeverMovesThem)
{
    for (const char* name : {"Report 2.txt", "Report 1.txt", "report 3.txt"})
        put(std::string("a/") + name, name);
    ASSERT_TRUE(configure());
    // A second file system on the same directory plays the part of another run. It shares no
    // aliases with the first, so equal answers must come from the directory itself.
    HostFileSystem second;
    std::string error;
    ASSERT_TRUE(second.configure({}, (top / "a").string(), {}, log, process, error));
    second.set_transfer_address(area);
    EXPECT_EQ(read_all("REPORT~1.TXT", second), "Report 1.txt");
    EXPECT_EQ(read_all("REPORT~2.TXT", second), "Report 2.txt");
    EXPECT_EQ(read_all("REPORT~3.TXT", second), "report 3.txt");
    EXPECT_EQ(read_all("REPORT~1.TXT"), "Report 1.txt");
    EXPECT_EQ(read_all("REPORT~2.TXT"), "Report 2.txt");
    EXPECT_EQ(read_all("REPORT~3.TXT"), "report 3.txt");
    FileControlBlock first = fcb("REPORT~1.TXT");
    ASSERT_EQ(files.remove(first), 0);
    // Report 0 would sort before the others, but this run has given out ~1 to ~3 already. The
    // newcomer gets ~4; even the freed ~1 is not used again, so an old name cannot suddenly reach
    // a different file.
    put("a/Report 0.txt", "Report 0.txt");  // made by someone else meanwhile
    EXPECT_EQ(read_all("REPORT~2.TXT"), "Report 2.txt");
    EXPECT_EQ(read_all("REPORT~3.TXT"), "report 3.txt");
    EXPECT_EQ(read_all("REPORT~4.TXT"), "Report 0.txt");
    EXPECT_EQ(read_all("REPORT~1.TXT"), "<missing>");
}

// The END sequence of the editor: the text goes to name.TMP, the input is
// renamed to name.BAK or deleted, and name.TMP is renamed to the input's
// name. The input's own host name must come back.
TEST_F(Aliases, TheEndSequenceKeepsTheInputsHostName)
{
    // The backup's host name is listed apart because it is made from the short name in lower case,
    // while the input's name has to return with its own spaces and capitals.
    struct Case {
        std::string host;
        bool backup;
        std::string backup_host;
    };
    const Case cases[] = {
        {"My Notes.txt", false, ""},      {"My Notes.txt", true, "mynote~1.bak"},
        {"Notes.TXT", false, ""},         {"Notes.TXT", true, "notes.bak"},
        {"notes.txt", true, "notes.bak"},
    };
    for (const Case& c : cases) {
        // Each case begins with a fresh directory and a fresh file system, since aliases given out
        // once are kept for a whole run.
        std::filesystem::remove_all(top / "a");
        std::filesystem::create_directory(top / "a");
        put("a/" + c.host, "old text");
        // The neighbour shortens to the same MYNOTE stem as My Notes.txt, so a mix-up between
        // their aliases would overwrite or rename it.
        put("a/My Notesb.txt", "a neighbour");
        HostFileSystem end_files;
        std::string error;
        ASSERT_TRUE(end_files.configure({}, (top / "a").string(), {}, log, process, error));
        end_files.set_transfer_address(area);
        ASSERT_TRUE(
            end_files.resolve_command_line_file((top / "a" / c.host).string(), process, error));
        FileControlBlock input{};
        // Twelve bytes are the drive byte and the eleven of the name. The rest of the block stays
        // zero, as for a file not yet opened.
        std::memcpy(&input, process.command_line_fcb.data(), 12);
        FileControlBlock output = input;
        std::memcpy(output.extension.data(), "TMP", 3);
        ASSERT_EQ(end_files.create(output), 0) << c.host;
        std::copy_n("new text", 8, area.begin());
        // With a record size of 1 and record 0, the count of 8 writes the eight bytes of the new
        // text from the start of the file.
        set_record(output, 1, 0);
        std::uint16_t count = 8;
        ASSERT_EQ(end_files.random_block_write(output, count), WriteResult::Ok);
        ASSERT_EQ(end_files.close(output), 0);
        // A rename block holds the old drive and name from byte 0 and the new ones from byte 16.
        // The new extension is at 16 + 1 + 8 = 25, where BAK goes.
        std::array<std::uint8_t, 37> block{};
        std::memcpy(block.data(), &input, 12);
        if (c.backup) {
            std::memcpy(block.data() + 16, &input, 12);
            std::memcpy(block.data() + 25, "BAK", 3);
            ASSERT_EQ(end_files.rename(block), 0) << c.host;
        } else {
            ASSERT_EQ(end_files.remove(input), 0) << c.host;
        }
        // The block is used again with TMP as the old name and the input as the new one. This must
        // come after the input was renamed or removed, because until then its name is still taken.
        std::memcpy(block.data(), &output, 12);
        std::memcpy(block.data() + 16, &input, 12);
        ASSERT_EQ(end_files.rename(block), 0) << c.host;
        std::vector<std::string> want = {c.host, "My Notesb.txt"};
        if (c.backup)
            want.push_back(c.backup_host);
        // The listing is compared in sorted order, and the backup was added at the end.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names("a"), want) << c.host;
        EXPECT_EQ(get("a/" + c.host), "new text") << c.host;
        if (c.backup) {
            EXPECT_EQ(get("a/" + c.backup_host), "old text") << c.host;
        }
        EXPECT_EQ(get("a/My Notesb.txt"), "a neighbour");
    }
}

// The drive byte counts from 1, with 0 for the default drive. A directory that already has a drive
// keeps it, even when the path reaches it through dots, so both docs paths give 3. A new directory
// takes the next free drive, as e does with 4.
TEST_F(Aliases, TheCommandLineFileIsReachedThroughADriveMappedToItsDirectory)
{
    std::filesystem::create_directories(top / "docs");
    std::filesystem::create_directories(top / "e");
    std::filesystem::create_directories(top / "f");
    put("docs/Plan.txt", "plan");
    ASSERT_TRUE(configure());
    struct Case {
        std::string path;
        std::uint8_t drive;  // the drive byte of the block
        std::string_view name;
    };
    const Case cases[] = {
        {(top / "docs/Plan.txt").string(), 3, "PLAN    TXT"},
        {(top / "docs/../docs/other.txt").string(), 3, "OTHER   TXT"},
        {(top / "b/x.doc").string(), 2, "X       DOC"},
        {(top / "a/y").string(), 0, "Y          "},
        {(top / "e/Long name.text").string(), 4, "LONGNA~1TEX"},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(files.resolve_command_line_file(c.path, process, error)) << error;
        EXPECT_EQ(process.command_line_fcb[0], c.drive) << c.path;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&process.command_line_fcb[1]), 11),
                  c.name)
            << c.path;
        // The name is kept exactly as it was typed, dots included, although the block holds only
        // the short form.
        EXPECT_EQ(std::string(process.command_line_name.data()), c.path);
    }
    // This index counts from 0, so 2 is the drive whose byte in a block is 3.
    EXPECT_EQ(files.drive_directory(2), std::filesystem::canonical(top / "docs").string());
    EXPECT_EQ(read_all("c:plan.txt"), "plan");
    // The file did not exist when its path was resolved, yet the alias already stands for the long
    // name, and creating it uses that name.
    make("d:longna~1.tex", "made");  // the new file gets the name that was typed
    EXPECT_EQ(names("e"), (std::vector<std::string>{"Long name.text"}));
    std::string error;
    // The docs and e directories have taken the last two drives, so f has none left. The next two
    // fail for other reasons: one path is a directory, the other lies in a directory that does not
    // exist.
    EXPECT_FALSE(files.resolve_command_line_file((top / "f/z.txt").string(), process, error));
    EXPECT_NE(error.find("no free drive"), std::string::npos) << error;
    EXPECT_FALSE(files.resolve_command_line_file((top / "docs").string(), process, error));
    EXPECT_FALSE(files.resolve_command_line_file((top / "none/z.txt").string(), process, error));
}

// The host tells NOTES.TXT from notes.txt, but both have the same short name. The one typed gets
// the alias NOTES~1, so that saving it cannot overwrite the other file.
TEST_F(Aliases, ACommandLineNameThatDiffersInCaseIsAFileOfItsOwn)
{
    put("a/NOTES.TXT", "someone else's");
    ASSERT_TRUE(configure());
    std::string error;
    ASSERT_TRUE(files.resolve_command_line_file((top / "a/notes.txt").string(), process, error));
    FileControlBlock block{};
    std::memcpy(&block, process.command_line_fcb.data(), 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.name.data()), 11), "NOTES~1 TXT");
    EXPECT_EQ(files.open(block), 0xFF);  // a new file
    ASSERT_EQ(files.create(block), 0);
    ASSERT_EQ(files.close(block), 0);
    EXPECT_EQ(names("a"), (std::vector<std::string>{"NOTES.TXT", "notes.txt"}));
    EXPECT_EQ(get("a/NOTES.TXT"), "someone else's");
}

// Each name goes through the parser and then to open and create, as if typed. Parse gives 0 for a
// plain name, 1 for wild cards and 0xFF for a drive that is not there.
TEST_F(Aliases, HostileNamesNeverReachAHostFileOutsideTheDrive)
{
    std::filesystem::create_directories(top / "outside");
    std::filesystem::create_directories(top / "a/sub");
    put("x", "top secret");
    put("outside/x", "outside secret");
    put("a/keep.txt", "kept");
    ASSERT_TRUE(configure());
    struct Case {
        std::string_view text;
        std::uint8_t parse, open, create;  // create 0: made inside the drive
    };
    // The literal with \x01 is split in two because a hex escape takes as many hex digits as
    // follow: written in one piece, \x01b would be the single byte 0x1B.
    constexpr Case cases[] = {
        {"../x", 0, 0xFF, 0xFF},
        {"..\\x", 0, 0xFF, 0xFF},
        {"../outside/x", 0, 0xFF, 0xFF},
        {"/etc/passwd", 0, 0xFF, 0xFF},
        {"a/b", 0, 0xFF, 0},
        {"CON", 0, 0xFF, 0xFF},
        {"NUL", 0, 0xFF, 0xFF},
        {"PRN", 0, 0xFF, 0xFF},
        {"aux.txt", 0, 0xFF, 0xFF},
        {"com1", 0, 0xFF, 0xFF},
        {"LPT3.DOC", 0, 0xFF, 0xFF},
        {"*.txt", 1, 0xFF, 0xFF},
        {"kee?.txt", 1, 0xFF, 0xFF},
        {"*", 1, 0xFF, 0xFF},
        {"", 0, 0xFF, 0xFF},
        {"   ", 0, 0xFF, 0xFF},
        {"abcdefghi", 0, 0xFF, 0},
        {"a\x01"
         "b",
         0, 0xFF, 0},
        {"e:x", 0xFF, 0xFF, 0xFF},
        {"sub", 0, 0xFF, 0xFF},
        {"\x1B", 0, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        FileControlBlock block{};
        std::size_t consumed = 0;
        EXPECT_EQ(
            files.parse_name({reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()},
                             block, 0x01, consumed),
            c.parse)
            << c.text;
        const FileControlBlock parsed = block;
        EXPECT_EQ(files.open(block), c.open) << c.text;
        // Create starts again from the parsed block, so its result does not depend on what open
        // left there.
        block = parsed;
        EXPECT_EQ(files.create(block), c.create) << c.text;
        if (c.create == 0) {
            EXPECT_EQ(files.close(block), 0);
            EXPECT_EQ(files.remove(block), 0);
        }
        // Both directories are listed after each name, so a stray file is reported with the name
        // that made it.
        EXPECT_EQ(names("."), (std::vector<std::string>{"a", "b", "log", "outside", "x"}))
            << c.text;
        EXPECT_EQ(names("a"), (std::vector<std::string>{"keep.txt", "sub"})) << c.text;
    }
    EXPECT_EQ(get("x"), "top secret");
    EXPECT_EQ(get("outside/x"), "outside secret");
    // Refused names fail by their return value alone and raise no critical error for the user to
    // answer.
    EXPECT_TRUE(script.seen.empty());
}

// Blocks filled in directly skip the parser, so each call has to check the eleven bytes itself.
// The same bad name is tried in each of them, and in a rename on both sides.
TEST_F(Aliases, ControlBlocksFilledByHandWithPathsOrBadBytesAreRefused)
{
    put("a/keep.txt", "kept");
    put("x", "top secret");
    ASSERT_TRUE(configure());
    // Each entry is eight bytes of name and three of extension. The last one needs the sv suffix:
    // a plain literal would end at its zero byte and leave fewer than the eleven bytes copied
    // below.
    constexpr std::string_view raw_names[] = {
        "../X    TXT", "..\\X       ", "/ETC/PAS   ",    "A/B        ", ".          ",
        "..         ", "A B     TXT",  "\x01         ",  "con        ", "\x82         ",
        "KEEP.TXT   ", "*          ",  "KEEP\0   TXT"sv,
    };
    for (std::string_view raw : raw_names) {
        FileControlBlock block{};
        std::memcpy(block.name.data(), raw.data(), 8);
        std::memcpy(block.extension.data(), raw.data() + 8, 3);
        FileControlBlock copy = block;
        EXPECT_EQ(files.open(copy), 0xFF) << raw;
        // The copy is refilled before each call, so no call sees what an earlier one changed in
        // it.
        EXPECT_EQ(files.create(copy = block), 0xFF) << raw;
        EXPECT_EQ(files.remove(copy = block), 0xFF) << raw;
        EXPECT_EQ(files.file_size(copy = block), 0xFF) << raw;
        EXPECT_EQ(files.search_first(copy = block), 0xFF) << raw;
        std::array<std::uint8_t, 37> rename_block{};
        const FileControlBlock keep = fcb("keep.txt");
        std::memcpy(rename_block.data(), &keep, 12);
        // Byte 16 is the new name's drive, so the name starts at 17. The bad name is first the
        // target of a good source, then the source for a good target.
        std::memcpy(rename_block.data() + 17, raw.data(), 11);
        EXPECT_EQ(files.rename(rename_block), 0xFF) << raw;
        std::memcpy(rename_block.data() + 1, raw.data(), 11);
        std::memcpy(rename_block.data() + 17, "NEW     TXT", 11);
        EXPECT_EQ(files.rename(rename_block), 0xFF) << raw;
    }
    // The name is a good one here, so only the drive byte can be the reason for the refusal.
    for (const std::uint8_t drive : {std::uint8_t{5}, std::uint8_t{0xFF}}) {
        FileControlBlock block = fcb("keep.txt");
        block.drive = drive;
        EXPECT_EQ(files.open(block), 0xFF);
        EXPECT_EQ(files.create(block), 0xFF);
    }
    EXPECT_EQ(names("a"), (std::vector<std::string>{"keep.txt"}));
    EXPECT_EQ(get("a/keep.txt"), "kept");
    EXPECT_EQ(get("x"), "top secret");
    EXPECT_TRUE(script.seen.empty());
}

TEST_F(Aliases, LinksThatLeaveTheDriveAreReadButNeverWrittenThrough)
{
    std::filesystem::create_directories(top / "outside");
    put("outside/secret.txt", "secret");
    put("a/real.txt", "real");
    // The three links lead to an existing file outside the drive, to a file inside it, and to a
    // name outside that does not exist yet.
    std::filesystem::create_symlink("../outside/secret.txt", top / "a/link.txt");
    std::filesystem::create_symlink("real.txt", top / "a/inner.txt");
    std::filesystem::create_symlink("../outside/made.txt", top / "a/dangling.txt");
    ASSERT_TRUE(configure());
    EXPECT_EQ(read_all("link.txt"), "secret");
    FileControlBlock block = fcb("link.txt");
    ASSERT_EQ(files.open(block), 0);
    EXPECT_EQ(write_at(block, 0, "stolen"), WriteResult::DiskFull);
    set_record(block, 1, 0);
    // A block write of zero records sets the file's length to the record position instead of
    // writing data. It would cut the outside file, so it has to be refused like any other write.
    std::uint16_t count = 0;
    EXPECT_EQ(files.random_block_write(block, count), WriteResult::DiskFull);
    files.close(block);
    block = fcb("link.txt");
    EXPECT_EQ(files.create(block), 0xFF);
    // Three equal entries stand for three refused attempts, two writes and a create. Opening and
    // reading the link before them added none.
    EXPECT_EQ(script.seen, (std::vector<CriticalError>{{0, 0, true}, {0, 0, true}, {0, 0, true}}));
    block = fcb("dangling.txt");
    // Creating through a dangling link would make its target, so the outside directory is checked
    // as well as the result.
    EXPECT_EQ(files.create(block), 0xFF);
    EXPECT_FALSE(std::filesystem::exists(top / "outside/made.txt"));
    block = fcb("inner.txt");
    ASSERT_EQ(files.open(block), 0);
    // This link stays within the drive, so the write passes through it and changes real.txt.
    EXPECT_EQ(write_at(block, 0, "R"), WriteResult::Ok);
    files.close(block);
    EXPECT_EQ(get("a/real.txt"), "Real");
    block = fcb("link.txt");
    EXPECT_EQ(files.remove(block), 0);  // the link goes, not what it points to
    EXPECT_EQ(get("outside/secret.txt"), "secret");
    EXPECT_EQ(names("outside"), (std::vector<std::string>{"secret.txt"}));
}

// A device name counts as the device whatever its extension, so con.txt can be reached only as
// CON~1. For the same reason no file may be renamed to nul.txt.
TEST_F(Aliases, HostFilesNamedLikeDevicesAreShownUnderAliases)
{
    put("a/con.txt", "not the console");
    ASSERT_TRUE(configure());
    EXPECT_EQ(search("*.txt"), "CON~1   TXT");
    EXPECT_EQ(read_all("con~1.txt"), "not the console");
    EXPECT_EQ(read_all("con.txt"), "<missing>");
    EXPECT_EQ(rename("con~1.txt", "nul.txt"), 0xFF);
    EXPECT_EQ(names("a"), (std::vector<std::string>{"con.txt"}));
}

} // namespace
} // namespace veltrane::test
