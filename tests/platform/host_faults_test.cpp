// Injected faults through the file services: each kind, its timing by @K
// and *N, the answers R and P, and the space of a drive that fills.
#include "host_files_fixture.hpp"

namespace veltrane::test {
namespace {

using Faults = HostFilesTest;

// Each spec gets a fresh FaultTable and error string, so no result depends on the specs tried
// before it.
TEST(FaultSpecs, GoodSpecsAreTakenAndBadOnesExplained)
{
    // Drive, printer and kind names are taken in either letter case, and @K and *N in either
    // order: C:notready@2*1 and A:NotReady*2@3 both pass. A space of 0 is a valid value, although
    // @0 and *0 are refused below.
    constexpr std::string_view good[] = {
        "A:full=1000", "b:protect",   "C:notready@2*1", "D:dirfull*3",    "A:readerror=512@1",
        "prn:offline", "PRN:paper*3", "prn:timeout@5",  "A:NotReady*2@3", "a:full=0",
    };
    for (std::string_view spec : good) {
        FaultTable table;
        std::string error;
        EXPECT_TRUE(table.add(spec, error)) << spec << ": " << error;
    }
    // Each entry breaks one rule: a drive beyond D, a value missing, not a number or given to a
    // kind that takes none, an unknown kind, a zero or repeated @, text left after a number, or a
    // device name other than prn.
    constexpr std::string_view bad[] = {
        "",
        "A",
        "E:protect",
        "A:full",
        "A:protect=3",
        "A:fast",
        "A:full=x",
        "A:notready@0",
        "A:notready*0",
        "A:notready@2@3",
        "prn:jam",
        "prn:paper=1",
        "A:readerror=",
        "AB:protect",
        "A:notready*1x",
        "lpt1:paper",
        "A:full=5*2=3",
    };
    for (std::string_view spec : bad) {
        FaultTable table;
        std::string error;
        EXPECT_FALSE(table.add(spec, error)) << spec;
        // rfind with position 0 matches only at the start, so the message has to open with the
        // spec exactly as given. The explanation after the colon is left free, and an empty spec
        // still gets the prefix.
        EXPECT_EQ(error.rfind("bad --fault " + std::string(spec) + ": ", 0), 0u) << error;
    }
}

TEST_F(Faults, ABadSpecFailsTheConfiguration)
{
    // The first spec is valid, so the failure has to come from the second, and the message has to
    // name that one.
    EXPECT_FALSE(configure({"A:protect", "Z:notready"}));
    EXPECT_NE(configure_error.find("Z:notready"), std::string::npos) << configure_error;
}

TEST_F(Faults, PrinterFaultsAreKeptForThePrinter)
{
    ASSERT_TRUE(configure({"prn:offline", "prn:paper@3*2", "A:protect", "prn:timeout*1"}));
    const PrinterFaults& printer = files.printer_faults();
    // Four specs went in, but A:protect belongs to a drive. The other three keep their given
    // order, which the indexes below rely on.
    ASSERT_EQ(printer.count, 3);
    EXPECT_EQ(printer.faults[0].kind, PrinterFaultKind::Offline);
    // A spec without @K starts at 1, and one without *N carries -1 as its count of failures.
    EXPECT_EQ(printer.faults[0].start_byte, 1u);
    EXPECT_EQ(printer.faults[0].failures, -1);
    EXPECT_EQ(printer.faults[1].kind, PrinterFaultKind::Paper);
    EXPECT_EQ(printer.faults[1].start_byte, 3u);
    EXPECT_EQ(printer.faults[1].failures, 2);
    EXPECT_EQ(printer.faults[2].kind, PrinterFaultKind::Timeout);
    EXPECT_EQ(printer.faults[2].failures, 1);
}

TEST_F(Faults, AFullDriveWritesExactlyTheWholeRecordsThatFit)
{
    // Space is used in whole 512-byte units, so the bytes that fit are space / 512 * 512, and the
    // records written are that divided by the record size, rounded down. For 1024 bytes and
    // records of 100, that is 1024 / 100 = 10.
    struct Case {
        std::uint64_t space;
        std::uint16_t record_size, count;
        WriteResult result;
        std::uint16_t written;
    };
    constexpr Case cases[] = {
        {1000, 1, 1500, WriteResult::DiskFull, 512},  // one 512-byte unit left
        {1024, 100, 15, WriteResult::DiskFull, 10},   // two units hold ten records
        {1024, 1, 1024, WriteResult::Ok, 1024},      {511, 1, 1, WriteResult::DiskFull, 0},
        {2048, 512, 5, WriteResult::DiskFull, 4},
    };
    // Each case empties the host directory and builds its own HostFileSystem, so space used by the
    // case before can't count against this one.
    for (const Case& c : cases) {
        std::filesystem::remove_all(top / "b");
        std::filesystem::create_directory(top / "b");
        HostFileSystem full_files;
        std::string error;
        ASSERT_TRUE(full_files.configure({"", (top / "b").string(), "", ""}, (top / "a").string(),
                                         {"B:full=" + std::to_string(c.space)}, log, process,
                                         error));
        // These calls bypass the fixture's configure, so the transfer address has to be set by
        // hand before the write.
        full_files.set_transfer_address(area);
        FileControlBlock block = fcb("b:out.dat");
        ASSERT_EQ(full_files.create(block), 0);
        std::fill(area.begin(), area.end(), 'x');
        set_record(block, c.record_size, 0);
        // The call overwrites count with the records it wrote, so it gets a copy and the case
        // keeps the number asked for.
        std::uint16_t count = c.count;
        EXPECT_EQ(full_files.random_block_write(block, count), c.result) << c.space;
        EXPECT_EQ(count, c.written) << c.space;
        // The random record started at 0, so after the call it equals the records written: a
        // partial write moves on by what fitted.
        EXPECT_EQ(random_record(block), c.written) << c.space;
        full_files.close(block);
        // No part of a record is left behind: ten records of 100 make a file of 1000 bytes, though
        // the two units would hold 1024.
        EXPECT_EQ(std::filesystem::file_size(top / "b/out.dat"),
                  std::uint64_t(c.written) * c.record_size)
            << c.space;
    }
    EXPECT_TRUE(script.seen.empty());  // disk full is a return code, not a critical error
}

TEST_F(Faults, DeletingOrTruncatingGivesTheSpaceBack)
{
    // The file is there before configure, and full=512 is the space still free beside it. Its two
    // units count only once it is deleted.
    put("a/old.dat", std::string(1024, 'o'));
    ASSERT_TRUE(configure({"A:full=512"}));
    FileControlBlock block = fcb("new.dat");
    ASSERT_EQ(files.create(block), 0);
    std::uint16_t written = 0;
    // One free unit takes 512 of the 1024 bytes asked for.
    EXPECT_EQ(write_at(block, 0, std::string(1024, 'n'), &written), WriteResult::DiskFull);
    EXPECT_EQ(written, 512);
    FileControlBlock old_block = fcb("old.dat");
    ASSERT_EQ(files.remove(old_block), 0);  // two units come back
    EXPECT_EQ(write_at(block, 512, std::string(1024, 'n'), &written), WriteResult::Ok);
    EXPECT_EQ(written, 1024);  // the two units are used up again
    EXPECT_EQ(write_at(block, 1536, "n", &written), WriteResult::DiskFull);
    EXPECT_EQ(written, 0);
    set_record(block, 1, 512);  // cut back to one unit: two come back
    // A block write with a count of zero writes no data: it sets the file size to record size
    // times random record, here 1 * 512.
    std::uint16_t count = 0;
    ASSERT_EQ(files.random_block_write(block, count), WriteResult::Ok);
    // The file holds one unit and two are free, so 1536 bytes is the most it can have. One byte
    // more needs a fourth unit.
    set_record(block, 1, 512 + 1024 + 1);  // a size beyond the space is refused
    EXPECT_EQ(files.random_block_write(block, count), WriteResult::DiskFull);
    set_record(block, 1, 512 + 1024);
    EXPECT_EQ(files.random_block_write(block, count), WriteResult::Ok);
    files.close(block);
    EXPECT_EQ(std::filesystem::file_size(top / "a/new.dat"), 1536u);
    FileControlBlock again = fcb("new.dat");
    ASSERT_EQ(files.create(again), 0);  // emptying it gives all three back
    EXPECT_EQ(write_at(again, 0, std::string(1536, 'm')), WriteResult::Ok);
    files.close(again);
}

TEST_F(Faults, AFullDriveWithACountEndsAfterThatManyFailures)
{
    // No space at all, but only for two failures. Creating the empty file needs no unit and uses
    // up neither of them, so the third write is the first to succeed.
    ASSERT_TRUE(configure({"A:full=0*2"}));
    FileControlBlock block = fcb("f.txt");
    ASSERT_EQ(files.create(block), 0);
    EXPECT_EQ(write_at(block, 0, "abc"), WriteResult::DiskFull);
    EXPECT_EQ(write_at(block, 0, "abc"), WriteResult::DiskFull);
    EXPECT_EQ(write_at(block, 0, "abc"), WriteResult::Ok);
    files.close(block);
    EXPECT_EQ(get("a/f.txt"), "abc");
}

TEST_F(Faults, AProtectedDriveReadsButRaisesWriteProtectedOnEveryChange)
{
    put("b/doc.txt", "protected");
    ASSERT_TRUE(configure({"B:protect"}));
    EXPECT_EQ(read_all("b:doc.txt"), "protected");
    EXPECT_EQ(search("b:*.txt"), "DOC     TXT");
    FileControlBlock block = fcb("b:doc.txt");
    ASSERT_EQ(files.open(block), 0);
    // The write fails, is retried, fails again and is then passed. The later calls find no answer
    // left in the script and get Pass.
    script.answers = {CriticalAnswer::Retry, CriticalAnswer::Pass};
    // It starts at 9 so that the 0 below shows the failed call stored its count.
    std::uint16_t written = 9;
    EXPECT_EQ(write_at(block, 0, "x", &written), WriteResult::DiskFull);
    EXPECT_EQ(written, 0);
    // The refused write left nothing waiting, so the close succeeds and raises no error of its
    // own.
    EXPECT_EQ(files.close(block), 0);
    block = fcb("b:new.txt");
    EXPECT_EQ(files.create(block), 0xFF);
    block = fcb("b:doc.txt");
    EXPECT_EQ(files.remove(block), 0xFF);
    EXPECT_EQ(rename("b:doc.txt", "b:moved.txt"), 0xFF);
    // Five errors of code 0 on drive 1, which is B, all while writing: two from the retried write
    // and one each from create, remove and rename. The read, the search and the opens add none.
    EXPECT_EQ(script.seen, (std::vector<CriticalError>(5, {0, 1, true})));
    EXPECT_EQ(names("b"), (std::vector<std::string>{"doc.txt"}));
    EXPECT_EQ(get("b/doc.txt"), "protected");
    // The last letter of a log line is the answer given: R for Retry, P for Pass.
    EXPECT_EQ(log_lines(),
              (std::vector<std::string>{"disk-error 0 B R", "disk-error 0 B P", "disk-error 0 B P",
                                        "disk-error 0 B P", "disk-error 0 B P"}));
}

TEST_F(Faults, RetryRepeatsTheCallOnceTheFaultIsOver)
{
    ASSERT_TRUE(configure({"A:protect*2"}));
    script.answers = {CriticalAnswer::Retry, CriticalAnswer::Retry};
    // Both failures fall on the create inside make. Its third attempt succeeds, and the write and
    // close that follow meet no fault.
    make("late.txt", "made on the third try");
    EXPECT_EQ(script.seen.size(), 2u);
    EXPECT_EQ(get("a/late.txt"), "made on the third try");
}

TEST_F(Faults, NotReadyFromTheKthOpenForNFailures)
{
    put("a/one.txt", "1");
    // @2 counts opens through the services. The put above writes straight to the host and doesn't
    // count.
    ASSERT_TRUE(configure({"A:notready@2*1"}));
    EXPECT_EQ(read_all("one.txt"), "1");  // the first open
    EXPECT_TRUE(script.seen.empty());
    // Answers are picked by the number of errors seen so far, which is still zero, so this Retry
    // goes to the next error.
    script.answers = {CriticalAnswer::Retry};
    EXPECT_EQ(read_all("one.txt"), "1");  // the second: one failure, then the retry works
    EXPECT_EQ(script.seen, (std::vector<CriticalError>{{2, 0, false}}));
    EXPECT_EQ(read_all("one.txt"), "1");
    EXPECT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"disk-error 2 A R"}));
}

TEST_F(Faults, ANotReadyDriveFailsEveryCallOnIt)
{
    put("b/f.txt", "f");
    ASSERT_TRUE(configure({"B:notready@2"}));
    FileControlBlock block = fcb("b:f.txt");
    ASSERT_EQ(files.open(block), 0);  // before the fault
    FileControlBlock other = fcb("b:f.txt");
    EXPECT_EQ(files.open(other), 0xFF);  // the second open: from here on nothing works
    // The block opened before the fault has no protection from it: its reads, writes and close
    // fail like the calls by name.
    set_record(block, 1, 0);
    std::uint16_t count = 1;
    EXPECT_EQ(files.random_block_read(block, count), ReadResult::EndNoData);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(write_at(block, 0, "x"), WriteResult::DiskFull);
    FileControlBlock named = fcb("b:f.txt");
    EXPECT_EQ(files.file_size(named), 0xFF);
    EXPECT_EQ(files.search_first(named), 0xFF);
    EXPECT_EQ(files.remove(named), 0xFF);
    EXPECT_EQ(files.create(named), 0xFF);
    EXPECT_EQ(rename("b:f.txt", "b:g.txt"), 0xFF);
    EXPECT_EQ(files.close(block), 0xFF);
    EXPECT_EQ(files.close(block), 0xFF);  // the handle went with the failed close
    // Nine errors for ten failed calls: the second close finds no open handle and fails without
    // asking the handler. Open, read, file_size and search_first report reading; write, remove,
    // create, rename and close report writing.
    EXPECT_EQ(script.seen, (std::vector<CriticalError>{{2, 1, false},
                                                       {2, 1, false},
                                                       {2, 1, true},
                                                       {2, 1, false},
                                                       {2, 1, false},
                                                       {2, 1, true},
                                                       {2, 1, true},
                                                       {2, 1, true},
                                                       {2, 1, true}}));
    EXPECT_EQ(get("b/f.txt"), "f");
}

TEST_F(Faults, AFullDirectoryRefusesNewEntriesOnly)
{
    put("a/there.txt", "old");
    ASSERT_TRUE(configure({"A:dirfull@2"}));
    make("first.txt", "1");  // the first create comes before the fault
    FileControlBlock block = fcb("second.txt");
    // A full directory is a plain 0xFF from create, with no critical error, as the empty
    // script.seen below confirms.
    EXPECT_EQ(files.create(block), 0xFF);
    make("there.txt", "new");  // an entry that exists is emptied as usual
    // A rename needs no new entry, so it works while the directory is full.
    EXPECT_EQ(rename("first.txt", "third.txt"), 0);
    EXPECT_TRUE(script.seen.empty());
    EXPECT_EQ(names("a"), (std::vector<std::string>{"there.txt", "third.txt"}));
}

TEST_F(Faults, AReadThatReachesTheBadByteIsADataError)
{
    put("a/data.txt", std::string(1000, 'd'));
    // The value is a byte offset in the file. The first read covers 0-511 and misses 600; the
    // second asks for 512-1023 and reaches it.
    ASSERT_TRUE(configure({"A:readerror=600*2"}));
    FileControlBlock block = fcb("data.txt");
    ASSERT_EQ(files.open(block), 0);
    set_record(block, 1, 0);
    std::uint16_t count = 512;
    EXPECT_EQ(files.random_block_read(block, count), ReadResult::Ok);  // bytes 0-511
    // Retry repeats the read inside the same call, so this one call uses up both failures of *2.
    script.answers = {CriticalAnswer::Retry, CriticalAnswer::Pass};
    count = 512;
    EXPECT_EQ(files.random_block_read(block, count), ReadResult::EndNoData);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(random_record(block), 512u);  // a failed read does not move on
    EXPECT_EQ(script.seen, (std::vector<CriticalError>{{4, 0, false}, {4, 0, false}}));
    count = 512;  // the fault has failed twice: it is over
    // No set_record is needed, since the failed read left the position at 512. The file ends at
    // 1000, so 1000 - 512 = 488 bytes come back.
    EXPECT_EQ(files.random_block_read(block, count), ReadResult::EndNoData);
    EXPECT_EQ(count, 488);
    files.close(block);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"disk-error 4 A R", "disk-error 4 A P"}));
}

TEST_F(Faults, AReadErrorPastTheEndOfAFileNeverFires)
{
    put("a/short.txt", "short");
    // Five bytes have offsets 0 to 4, so offset 5 is the first one past the end. read_all asks for
    // 4096 bytes, yet only bytes the file holds can trigger the fault.
    ASSERT_TRUE(configure({"A:readerror=5"}));
    EXPECT_EQ(read_all("short.txt"), "short");
    EXPECT_TRUE(script.seen.empty());
}

} // namespace
} // namespace veltrane::test
