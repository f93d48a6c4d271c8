// The two host services beyond the DOS set: a private file that must be new
// (mode 0600, never through a link, a stale file of ours replaced), and
// whether two names reach one host file.
#include <sys/stat.h>

#include "platform/host_files_fixture.hpp"

namespace veltrane::test {
namespace {

using HostPrivate = HostFilesTest;

// lstat reports on a link itself and not on its target. The mask drops the file type bits, so the
// result compares directly with 0600.
mode_t mode_of(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST_F(HostPrivate, ANewFileIsTheOwnersOnly)
{
    ASSERT_TRUE(configure());
    // The block holds the name in capitals, but a new file is lower case on the host, so the
    // checks read "$$edit$$.ckp".
    FileControlBlock block = fcb("$$EDIT$$.CKP");
    ASSERT_EQ(files.create_private(block), 0);
    ASSERT_EQ(write_at(block, 0, "state"), WriteResult::Ok);
    ASSERT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/$$edit$$.ckp"), "state");
    EXPECT_EQ(mode_of(top / "a/$$edit$$.ckp"), 0600u);
}

TEST_F(HostPrivate, AStaleFileOfOursIsReplaced)
{
    // The old file has contents and a wider mode, so an empty file of mode 0600 shows that neither
    // survived.
    put("a/$$edit$$.ckp", "old state of an earlier run");
    ::chmod((top / "a/$$edit$$.ckp").c_str(), 0644);
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("$$EDIT$$.CKP");
    ASSERT_EQ(files.create_private(block), 0);
    ASSERT_EQ(files.close(block), 0);
    EXPECT_EQ(get("a/$$edit$$.ckp"), "");
    EXPECT_EQ(mode_of(top / "a/$$edit$$.ckp"), 0600u);
}

TEST_F(HostPrivate, ALinkOfThatNameIsNeverFollowed)
{
    // One link points inside the drive's directory and one outside it; both are refused with 0xFF,
    // the targets keep their text, and the first link is checked to be still in place.
    put("a/victim.txt", "keep me");
    std::filesystem::create_symlink(top / "a/victim.txt", top / "a/$$edit$$.ckp");
    put("outside.txt", "keep me too");
    std::filesystem::create_symlink(top / "outside.txt", top / "a/other.ckp");
    ASSERT_TRUE(configure());
    FileControlBlock block = fcb("$$EDIT$$.CKP");
    EXPECT_EQ(files.create_private(block), 0xFF);
    FileControlBlock other = fcb("OTHER.CKP");
    EXPECT_EQ(files.create_private(other), 0xFF);
    EXPECT_EQ(get("a/victim.txt"), "keep me");
    EXPECT_EQ(get("outside.txt"), "keep me too");
    EXPECT_TRUE(std::filesystem::is_symlink(top / "a/$$edit$$.ckp"));
}

TEST_F(HostPrivate, TwoDrivesOnOneDirectoryNameOneFile)
{
    put("a/notes.txt", "x");
    put("a/other.txt", "y");
    log.open((top / "log").c_str());
    // The second entry, B:, and the directory argument after the list are the same path, so names
    // on A: and B: meet in one directory.
    ASSERT_TRUE(files.configure({"", (top / "a").string(), "", ""}, (top / "a").string(), {}, log,
                                process, configure_error));
    EXPECT_TRUE(files.same_host_file(fcb("A:NOTES.TXT"), fcb("B:NOTES.TXT")));
    EXPECT_FALSE(files.same_host_file(fcb("A:NOTES.TXT"), fcb("B:OTHER.TXT")));
    // A name with no file behind it matches nothing, even on the same drive.
    EXPECT_FALSE(files.same_host_file(fcb("A:NOTES.TXT"), fcb("A:MISSING.TXT")));
}

} // namespace
} // namespace veltrane::test
