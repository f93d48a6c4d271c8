/*
 * Lets a test set up files directly on the host, drive the file services through file control
 * blocks, and then compare the host's bytes, the critical errors and the log. A test calls put for
 * its starting files, then configure with its faults, and only then the shortcuts that go through
 * the services. Reads, writes and searches share one transfer area, so each of them overwrites
 * what the last one left there. Critical errors go through the process's vector to the script,
 * which records them and picks the answer.
 */
#pragma once
// A temporary directory tree with drives A: and B:, a host file system on
// it, a critical-error handler that answers from a script, and shortcuts
// for the calls the tests make.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event_log.hpp"
#include "platform/host_files.hpp"

namespace veltrane {

// It sits in the namespace of CriticalError so that argument-dependent lookup finds it when
// googletest compares whole vectors of errors.
inline bool operator==(const CriticalError& a, const CriticalError& b)
{
    return a.code == b.code && a.drive == b.drive && a.writing == b.writing;
}

inline std::ostream& operator<<(std::ostream& out, const CriticalError& e)
{
    // The int casts print code and drive as numbers even if their types are character-sized.
    return out << "{code " << int(e.code) << ", drive " << int(e.drive)
               << (e.writing ? ", writing}" : ", reading}");
}

} // namespace veltrane

namespace veltrane::test {

class QuietProcess final : public ProcessServices {
public:
    void print_dollar_string(const char*) override {}

protected:
    // It returns to its caller, so the test program keeps running.
    void end_process(int) override {}
};

// Answers the critical errors in the order given, then Pass.
struct AnswerScript {
    std::vector<CriticalAnswer> answers;
    std::vector<CriticalError> seen;
};

inline CriticalAnswer scripted_answer(void* context, const CriticalError& error)
{
    auto& script = *static_cast<AnswerScript*>(context);
    // The turn is the number of errors seen before this one, not a position in a fresh list.
    // Answers assigned after two errors are read from index 2 on unless seen is cleared first.
    const std::size_t turn = script.seen.size();
    script.seen.push_back(error);
    return turn < script.answers.size() ? script.answers[turn] : CriticalAnswer::Pass;
}

class HostFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char pattern[] = "/tmp/veltrane-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        top = pattern;
        std::filesystem::create_directories(top / "a");
        std::filesystem::create_directories(top / "b");
        process.critical_error_vector = {scripted_answer, &script};
    }
    void TearDown() override { std::filesystem::remove_all(top); }

    // Drive A: is top/a, B: top/b; C: and D: are unmapped.
    bool configure(const std::vector<std::string>& faults = {})
    {
        log.open((top / "log").c_str());
        const bool done = files.configure({"", (top / "b").string(), "", ""}, (top / "a").string(),
                                          faults, log, process, configure_error);
        // From here on the services read and write their data in area, which the helpers below
        // fill and inspect.
        files.set_transfer_address(area);
        return done;
    }

    void put(const std::filesystem::path& path, std::string_view text)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on the host
        // before the next call.
        std::ofstream(top / path, std::ios::binary) << text;
    }
    std::string get(const std::filesystem::path& path)
    {
        // A missing file gives an empty string, the same as an empty one; use names to tell them
        // apart.
        std::ifstream in(top / path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> names(const std::filesystem::path& dir)
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(top / dir))
            found.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted for comparison.
        std::sort(found.begin(), found.end());
        return found;
    }
    std::vector<std::string> log_lines()
    {
        // The log is closed first so that the file is complete when read; call this after the last
        // step that should log.
        log.close();
        std::istringstream text(get("log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // The block DOS 29h makes of a name (skipping leading separators).
    FileControlBlock fcb(std::string_view name)
    {
        FileControlBlock block{};
        std::size_t consumed = 0;
        files.parse_name({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()}, block,
                         0x01, consumed);
        return block;
    }
    static void set_record(FileControlBlock& block, std::uint16_t size, std::uint32_t record)
    {
        // Low byte first, as DOS stores it: a size of 512 becomes 0x00, 0x02.
        block.record_size = {std::uint8_t(size), std::uint8_t(size >> 8)};
        block.random_record = {std::uint8_t(record), std::uint8_t(record >> 8),
                               std::uint8_t(record >> 16), std::uint8_t(record >> 24)};
    }
    static std::uint32_t random_record(const FileControlBlock& block)
    {
        return std::uint32_t(block.random_record[0] | block.random_record[1] << 8 |
                             block.random_record[2] << 16 | block.random_record[3] << 24);
    }
    static std::uint32_t size_field(const FileControlBlock& block)
    {
        return std::uint32_t(block.file_size[0] | block.file_size[1] << 8 |
                             block.file_size[2] << 16 | block.file_size[3] << 24);
    }
    // Writes text at byte offset through the services (record size 1).
    WriteResult write_at(FileControlBlock& block, std::uint32_t offset, std::string_view text,
                         std::uint16_t* done = nullptr)
    {
        // The copy checks no bounds: text must fit the 8192 bytes of area.
        std::copy(text.begin(), text.end(), area.begin());
        set_record(block, 1, offset);
        // With records of one byte, the count is in bytes. An empty text gives a count of 0, which
        // sets the file size to offset instead of writing.
        auto count = std::uint16_t(text.size());
        const WriteResult result = files.random_block_write(block, count);
        if (done)
            *done = count;
        return result;
    }
    // The whole file through open and block reads, "<missing>" when the
    // open fails.
    std::string read_all(std::string_view name) { return read_all(name, files); }
    std::string read_all(std::string_view name, HostFileSystem& through)
    {
        // The file system passed as through must have area as its transfer address, because the
        // result is taken from there.
        FileControlBlock block = fcb(name);
        if (through.open(block) != 0)
            return "<missing>";
        set_record(block, 1, 0);
        // At most 4096 bytes are read, so a longer file comes back cut. The call then lowers count
        // to what it got, and a failed read gives an empty string.
        std::uint16_t count = 4096;
        through.random_block_read(block, count);
        through.close(block);
        return std::string(reinterpret_cast<const char*>(area.data()), count);
    }
    // Creates the file through the services and writes text into it.
    void make(std::string_view name, std::string_view text)
    {
        FileControlBlock block = fcb(name);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(files.create(block), 0) << name;
        ASSERT_EQ(write_at(block, 0, text), WriteResult::Ok) << name;
        ASSERT_EQ(files.close(block), 0) << name;
    }
    std::uint8_t rename(std::string_view from, std::string_view to)
    {
        const FileControlBlock old_block = fcb(from);
        const FileControlBlock new_block = fcb(to);
        std::array<std::uint8_t, 37> block{};
        // The first 12 bytes of a block are the drive and the 11-character name. DOS expects the
        // old name at offset 0 and the new one at 16.
        std::memcpy(block.data(), &old_block, 12);
        std::memcpy(block.data() + 16, &new_block, 12);
        return files.rename(block);
    }
    // The name search first finds for a pattern, "" when none.
    std::string search(std::string_view pattern)
    {
        FileControlBlock block = fcb(pattern);
        if (files.search_first(block) != 0)
            return "";
        // Byte 0 of the found entry is the drive; the padded name follows without a dot, such as
        // "DOC     TXT".
        return std::string(reinterpret_cast<const char*>(area.data() + 1), 11);
    }

    std::filesystem::path top;
    HostFileSystem files;
    QuietProcess process;
    EventLog log;
    AnswerScript script;
    std::string configure_error;
    std::array<std::uint8_t, 8192> area{};
};

} // namespace veltrane::test
