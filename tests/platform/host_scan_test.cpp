// The scan of a host file in parts, one a thread: the format it gives is
// that of one pass over the file's bytes, wherever the parts are cut.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "platform/host_scan.hpp"

namespace veltrane {
namespace {

using namespace std::string_view_literals;

TextFormat one_pass(std::string_view bytes)
{
    FormatScan scan;
    scan_text(scan, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return finish_scan(scan);
}

// The format scan_host_file gives for these bytes as a file, scanned in
// parts from `parts_from` bytes on; `cold`: once its pages have left the
// page cache, where the file system lets them go.
TextFormat scanned_on_disk(const std::string& bytes, std::uint64_t parts_from, bool cold = false)
{
    std::string path = testing::TempDir() + "host_scan_XXXXXX";
    const int fd = ::mkstemp(path.data());
    EXPECT_GE(fd, 0);
    if (fd < 0)
        return {};
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    if (cold) {
        EXPECT_EQ(::fsync(fd), 0);
        EXPECT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
    }
    const TextFormat format = scan_host_file(fd, parts_from);
    ::close(fd);
    ::unlink(path.c_str());
    return format;
}

TEST(HostScan, PartsGiveTheFormatOfOnePass)
{
    struct Case {
        std::string_view name;
        std::string file;
    };
    const std::string lines = [] {
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += std::string(std::size_t(i % 37), 'a') + "\r\n";
        return text;
    }();
    const Case cases[] = {
        {"CR LF lines", lines},
        {"LF lines", [&] { std::string t = lines; std::erase(t, '\r'); return t; }()},
        {"one line, no line end to cut at", std::string(9000, 'x')},
        {"a line longer than the search for a cut", std::string(100, 'x') + "\n" + std::string(200'000, 'y') + "\n" + lines},
        {"an LF line end in the last part only", lines + "z\n" + lines},
        {"0x1A in the last part of a CR LF file", lines + "\x1a" + lines},
        {"an end mark at the very end", lines + "\x1a"},
        {"UTF-8 in the last part only", lines + "caf\xc3\xa9\r\n"},
        {"UTF-8 in the first part, beyond the PC set in the last", "\xc3\xa9\r\n" + lines + "\xf0\x9f\x98\x80\r\n"},
        {"broken UTF-8 in the first part", "\xc3\r\n" + lines + "\xc3\xa9\r\n"},
        {"0xFF in the last part", lines + "\xff\r\n"},
        {"a lone CR at the end", lines + "\r"},
        {"the longest line in the middle", lines + std::string(500, 'q') + "\r\n" + lines},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t parts_from : {std::uint64_t{64}, std::uint64_t{4096}, scan_parts_from})
            EXPECT_EQ(scanned_on_disk(c.file, parts_from), one_pass(c.file)) << c.name << ", parts from " << parts_from;
        EXPECT_EQ(scanned_on_disk(c.file, 64, true), one_pass(c.file)) << c.name << ", not in the page cache";
    }
}

// Random files cut wherever their line ends fall.
TEST(HostScan, RandomFilesInParts)
{
    const std::string_view pieces[] = {"aaaaaaaa", "\n", "\r\n", "\xc3\xa9", "\xe2\x94\x80", "\r", "\0"sv,
                                       "\x1a", "\xf0\x9f\x98\x80", "\xff", "\xc3"};
    std::mt19937 random(29);
    for (int file_number = 0; file_number < 200; ++file_number) {
        std::string file;
        const std::size_t kind = 5 + std::size_t(file_number % 7);
        const std::size_t size = 200 + std::size_t(random() % 3000);
        while (file.size() < size)
            file += pieces[random() % kind];
        EXPECT_EQ(scanned_on_disk(file, 100), one_pass(file)) << file_number;
    }
}

} // namespace
} // namespace veltrane
