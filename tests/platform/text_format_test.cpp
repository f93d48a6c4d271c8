// The format scan: line ends, end mark, the bytes the loader changes and the
// longest line, for small files and for a file fed in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_format.hpp"

namespace veltrane {
namespace {

TextFormat scanned(std::string_view file, std::size_t piece = 1 << 20)
{
    FormatScan scan;
    for (std::size_t at = 0; at < file.size(); at += piece) {
        const std::string_view part = file.substr(at, piece);
        scan_text(scan, {reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
    }
    return finish_scan(scan);
}

using namespace std::string_view_literals;

TEST(TextFormat, ScanOfSmallFiles)
{
    struct Case {
        std::string_view name, file;
        LineEnd line_end;
        bool end_mark, changed, unread;
        std::uint32_t longest;
    };
    const Case cases[] = {
        {"LF", "ab\ncde\n"sv, LineEnd::Lf, false, false, false, 3},
        {"CR LF", "ab\r\ncde\r\n"sv, LineEnd::CrLf, false, false, false, 3},
        {"no line end", "abcd"sv, LineEnd::Lf, false, false, false, 4},
        {"empty", ""sv, LineEnd::Lf, false, false, false, 0},
        {"first LF, then CR LF", "a\nb\r\n"sv, LineEnd::Lf, false, true, false, 1},
        {"first CR LF, then LF", "a\r\nb\n"sv, LineEnd::CrLf, false, true, false, 1},
        {"LF with end mark", "a\nb\n\x1a"sv, LineEnd::Lf, true, false, false, 1},
        {"CR LF with end mark", "a\r\nb\r\n\x1a"sv, LineEnd::CrLf, true, false, false, 1},
        {"0x1A inside an LF line", "a\x1a" "b\n"sv, LineEnd::Lf, false, false, false, 3},
        {"CR LF goes on after 0x1A", "a\r\n\x1a" "b\r\n"sv, LineEnd::CrLf, false, true, true, 1},
        {"0x1A before the first CR LF", "ab\x1a" "c\r\n"sv, LineEnd::CrLf, false, true, true, 2},
        {"NUL", "a\0b\n"sv, LineEnd::Lf, false, true, false, 3},
        {"0xFF", "a\xff\n"sv, LineEnd::Lf, false, true, false, 2},
        {"lone CR", "a\rb\n"sv, LineEnd::Lf, false, true, false, 2},
        {"CR at the end", "a\nb\r"sv, LineEnd::Lf, false, true, false, 1},
        {"CR before the end mark", "a\r\nb\r\x1a"sv, LineEnd::CrLf, true, true, false, 1},
    };
    for (const Case& c : cases) {
        const TextFormat f = scanned(c.file);
        EXPECT_EQ(f.line_end, c.line_end) << c.name;
        EXPECT_EQ(f.end_mark, c.end_mark) << c.name;
        EXPECT_EQ(f.changed_bytes, c.changed) << c.name;
        EXPECT_EQ(f.unread_after_mark, c.unread) << c.name;
        EXPECT_EQ(f.longest_line, c.longest) << c.name;
        EXPECT_EQ(f.encoding, TextEncoding::Bytes) << c.name;
    }
}

TEST(TextFormat, PiecesOfAnySizeGiveTheSameFormat)
{
    std::string file(300, 'x');
    file += "\r\n" + std::string(139, 'y') + "\r\nz\r\r\n" + "tail\r\n\x1a";
    const TextFormat whole = scanned(file);
    EXPECT_EQ(whole.longest_line, 300u);
    EXPECT_TRUE(whole.changed_bytes);  // the lone CR of "z\r\r\n"
    for (const std::size_t piece : {1u, 2u, 3u, 7u, 64u}) {
        const TextFormat f = scanned(file, piece);
        EXPECT_EQ(f.line_end, whole.line_end) << piece;
        EXPECT_EQ(f.end_mark, whole.end_mark) << piece;
        EXPECT_EQ(f.changed_bytes, whole.changed_bytes) << piece;
        EXPECT_EQ(f.longest_line, whole.longest_line) << piece;
    }
}

// Only valid UTF-8 with a character CP437 has no place for is shown byte
// for byte as UTF-8; a DOS file's CP437 bytes, invalid or cut UTF-8 and
// UTF-8 within CP437 are not.
// UTF-8 within CP437 is read as UTF-8: its size and its lines count
// characters; beyond CP437 (or a control's glyph, which would be a control
// in the text) it is shown byte by byte; anything else is bytes.
TEST(TextFormat, Utf8Kinds)
{
    constexpr auto bytes = TextEncoding::Bytes;
    constexpr auto utf8 = TextEncoding::Utf8;
    struct Case {
        std::string_view name, file;
        bool as_bytes;
        TextEncoding encoding;
        std::uint64_t text_size;    // characters, for UTF-8
        std::uint32_t longest;
    };
    const Case cases[] = {
        {"ASCII", "plain\n"sv, false, bytes, 0, 5},
        {"within CP437", "caf\xc3\xa9 \xe2\x94\x80\n"sv, false, utf8, 7, 6},     // é, ─
        {"within CP437, CR LF", "\xc3\xa9\xc3\xa9\r\nab\r\n"sv, false, utf8, 8, 2},
        {"euro sign", "5 \xe2\x82\xac\n"sv, true, bytes, 0, 5},                    // €
        {"em dash", "a \xe2\x80\x94 b\n"sv, true, bytes, 0, 7},                    // —
        {"emoji", "\xf0\x9f\x98\x80\n"sv, true, bytes, 0, 4},
        {"glyph of LF", "a\xe2\x97\x99" "b\n"sv, true, bytes, 0, 5},                  // ◙
        {"no-break space", "caf\xc3\xa9\xc2\xa0!\n"sv, true, bytes, 0, 8},          // 0xFF in CP437
        {"CP437 bytes of a DOS file", "caf\x82 \xe2\x82\xac\r\n"sv, false, bytes, 0, 8},
        {"cut at the end", "\xe2\x82\xac \xe2\x82"sv, false, bytes, 0, 6},
        {"ASCII inside a character", "\xe2\x82" "a\xe2\x82\xac\n"sv, false, bytes, 0, 6},
        {"overlong", "\xc0\xaf \xe2\x82\xac\n"sv, false, bytes, 0, 6},
        {"surrogate", "\xed\xa0\x80 \xe2\x82\xac\n"sv, false, bytes, 0, 7},
    };
    for (const Case& c : cases)
        for (const std::size_t piece : {0u, 1u, 2u, 3u}) {
            const TextFormat f = piece == 0 ? scanned(c.file) : scanned(c.file, piece);
            EXPECT_EQ(f.utf8_as_bytes, c.as_bytes) << c.name << " " << piece;
            EXPECT_EQ(f.encoding, c.encoding) << c.name << " " << piece;
            EXPECT_EQ(f.text_size, c.text_size) << c.name << " " << piece;
            EXPECT_EQ(f.longest_line, c.longest) << c.name << " " << piece;
        }
}

// A byte that matters at every place of a line, the file fed in pieces
// that cut the line everywhere: the scan sees it wherever it is.
TEST(TextFormat, EachByteThatMattersAtEveryPlace)
{
    const std::string line = std::string(120, 'a') + "\n";
    for (std::size_t at = 0; at + 1 < line.size(); ++at)
        for (const std::size_t piece : {1u << 20, 1u, 7u, 16u, 17u}) {
            const auto where = [&] { return "at " + std::to_string(at) + " piece " + std::to_string(piece); };
            std::string file = line;
            for (const char changed : {'\0', '\xff', '\r'}) {
                file[at] = changed;
                const bool crlf = changed == '\r' && at + 2 == line.size();  // a CR LF file then
                EXPECT_EQ(scanned(file, piece).changed_bytes, !crlf) << int(changed) << " " << where();
            }
            file[at] = '\x1a';
            EXPECT_FALSE(scanned(file, piece).changed_bytes) << "0x1A in an LF line " << where();
            EXPECT_EQ(scanned(file, piece).longest_line, 120u) << where();
            // A line end there: the line's two parts are lines.
            file[at] = '\n';
            const TextFormat split = scanned(file, piece);
            EXPECT_EQ(split.longest_line, std::max<std::size_t>(at, 119 - at)) << where();
            EXPECT_FALSE(split.changed_bytes) << where();
            if (at + 2 < line.size()) {
                // A UTF-8 character in the place of two characters, then one byte of it alone.
                file = line;
                file.replace(at, 2, "\xc3\xa9");
                const TextFormat utf8 = scanned(file, piece);
                EXPECT_EQ(utf8.encoding, TextEncoding::Utf8) << where();
                EXPECT_EQ(utf8.text_size, line.size() - 1) << where();
                EXPECT_EQ(utf8.longest_line, 119u) << where();
                file[at + 1] = 'x';
                const TextFormat cut = scanned(file, piece);
                EXPECT_EQ(cut.encoding, TextEncoding::Bytes) << where();
                EXPECT_TRUE(cut.beyond_ascii) << where();
                EXPECT_EQ(cut.longest_line, 120u) << where();
            }
        }
}

// Sixty-four bytes of plain ASCII are taken at once, any other byte by
// byte: random files dense in line ends, CRs and the bytes that matter,
// taken whole and a byte at a time, come out the same in every field.
TEST(TextFormat, BlocksTakenWholeAgreeWithBytesOneByOne)
{
    struct Mix {
        std::string_view name, alphabet;
    };
    const Mix mixes[] = {
        {"LF", "aaaaaaa\t\n"sv},
        {"CR LF", "aaaaa\r\n\r\n"sv},
        {"lone CRs", "aaaa\r\r\n"sv},
        {"line ends of both kinds", "aaaaaaaaaaaaaaaaaaaaaa\r\n\n"sv},
        {"NUL, 0xFF and 0x1A", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n\n\0\xff\x1a"sv},
        {"UTF-8", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n\xc3\xa9"sv},
        {"PC bytes", "aaaaaaaaaaaaaaaaaaaaaaaaaa\n\r\n\x82\xc4\xc3\xa9\xff"sv},
    };
    std::mt19937 random(19);
    for (const Mix& mix : mixes)
        for (int file_number = 0; file_number < 300; ++file_number) {
            std::string file(std::size_t(random() % 400), 'a');
            for (char& b : file)
                b = mix.alphabet[random() % mix.alphabet.size()];
            const TextFormat whole = scanned(file);
            const TextFormat bytes = scanned(file, 1);
            const auto where = [&] { return std::string(mix.name) + " " + std::to_string(file_number); };
            EXPECT_EQ(whole.line_end, bytes.line_end) << where();
            EXPECT_EQ(whole.end_mark, bytes.end_mark) << where();
            EXPECT_EQ(whole.encoding, bytes.encoding) << where();
            EXPECT_EQ(whole.changed_bytes, bytes.changed_bytes) << where();
            EXPECT_EQ(whole.unread_after_mark, bytes.unread_after_mark) << where();
            EXPECT_EQ(whole.longest_line, bytes.longest_line) << where();
            EXPECT_EQ(whole.utf8_as_bytes, bytes.utf8_as_bytes) << where();
            EXPECT_EQ(whole.text_size, bytes.text_size) << where();
            EXPECT_EQ(whole.beyond_ascii, bytes.beyond_ascii) << where();
            EXPECT_EQ(whole.lines_end, bytes.lines_end) << where();
            EXPECT_EQ(whole.lines_end_on_disk, bytes.lines_end_on_disk) << where();
        }
    // Characters of every length taken whole, and broken ones that are not.
    const std::string_view pieces[] = {"a", "a", "a", "\n", "\r\n", "\xc3\xa9", "\xe2\x94\x80",
                                       "\xf0\x9f\x98\x80", "\xe2\x82\xac", "\xed\xa0\x80",
                                       "\xc0\xaf", "\xe2\x82", "\x80"};
    for (int file_number = 0; file_number < 1200; ++file_number) {
        std::string file;
        // Within the PC set, beyond it, and broken; each with short lines
        // and with lines of more than a block, and of a piece.
        const std::size_t kinds[] = {7, 9, std::size(pieces)};
        const std::size_t broken_from = kinds[file_number % 3];
        const bool long_lines = file_number % 6 >= 3;
        const std::size_t size = std::size_t(random() % 1000);
        while (file.size() < size) {
            const std::string_view piece = pieces[random() % std::min<std::size_t>(broken_from, std::size(pieces))];
            file += long_lines && piece.find('\n') != piece.npos && random() % 40 != 0 ? "a"sv : piece;
        }
        const TextFormat whole = scanned(file);
        const TextFormat bytes = scanned(file, 1);
        const auto where = [&] { return "characters " + std::to_string(file_number); };
        EXPECT_EQ(whole.encoding, bytes.encoding) << where();
        EXPECT_EQ(whole.utf8_as_bytes, bytes.utf8_as_bytes) << where();
        EXPECT_EQ(whole.text_size, bytes.text_size) << where();
        EXPECT_EQ(whole.longest_line, bytes.longest_line) << where();
        EXPECT_EQ(whole.changed_bytes, bytes.changed_bytes) << where();
        EXPECT_EQ(whole.beyond_ascii, bytes.beyond_ascii) << where();
        EXPECT_EQ(whole.lines_end, bytes.lines_end) << where();
        EXPECT_EQ(whole.lines_end_on_disk, bytes.lines_end_on_disk) << where();
    }
}

// A line's end (CR and LF, or LF) at every place of a block and across
// two: its length is its bytes before the line end.
TEST(TextFormat, LineEndsAtEveryPlaceOfABlock)
{
    for (const std::string_view eol : {"\n"sv, "\r\n"sv})
        for (std::size_t before = 0; before <= 64; ++before)
            for (const std::size_t length : {1u, 62u, 63u, 64u, 65u, 127u, 128u, 150u}) {
                const std::string file = std::string(before, 'x') + std::string(eol) +
                                         std::string(length, 'a') + std::string(eol) + "b" + std::string(eol);
                const auto where = [&] { return std::to_string(eol.size()) + " " + std::to_string(before) + " " + std::to_string(length); };
                const TextFormat f = scanned(file);
                EXPECT_EQ(f.longest_line, std::max(before, length)) << where();
                EXPECT_EQ(f.line_end, eol.size() == 2 ? LineEnd::CrLf : LineEnd::Lf) << where();
                EXPECT_FALSE(f.changed_bytes) << where();
                EXPECT_EQ(f.lines_end, file.size()) << where();
            }
}

// In a file that is no UTF-8 the bytes from 0x80 on are taken with the
// plain ones, a block at a time: a 0xFF among them still counts wherever
// it is, and their lines keep their lengths in bytes.
TEST(TextFormat, PcBytesAfterInvalidUtf8)
{
    const std::string start = "\x82\n" + std::string(20, 'a') + "\n";
    const std::string line = std::string(199, '\xc4') + "\n";
    const TextFormat plain = scanned(start + line + line);
    EXPECT_FALSE(plain.changed_bytes);
    EXPECT_EQ(plain.longest_line, 199u);
    EXPECT_EQ(plain.encoding, TextEncoding::Bytes);
    for (std::size_t at = 0; at < 199; ++at) {
        std::string file = start + line + line;
        file[start.size() + line.size() + at] = '\xff';
        EXPECT_TRUE(scanned(file).changed_bytes) << "0xFF at " << at;
    }
}

// The end of the last line, which END's copy of an unchanged rest goes to:
// in a UTF-8 file counted in characters as well as in the file's bytes,
// wherever the last line end falls (here in a block of ASCII alone).
TEST(TextFormat, TheEndOfTheLinesInCharactersAndInBytes)
{
    const std::string file = "\xc3\xa9\n\xc3\xa9" + std::string(200, 'a') + "\n" + std::string(100, 'b');
    for (const std::size_t piece : {1u << 20, 1u, 64u}) {
        const TextFormat f = scanned(file, piece);
        ASSERT_EQ(f.encoding, TextEncoding::Utf8) << piece;
        EXPECT_EQ(f.lines_end_on_disk, 206u) << piece;
        EXPECT_EQ(f.lines_end, 204u) << piece;
    }
    const TextFormat bytes = scanned("caf\x82\n" + std::string(200, 'a') + "\n" + "tail");
    EXPECT_EQ(bytes.lines_end, 206u);
    EXPECT_EQ(bytes.lines_end_on_disk, 206u);
}

// A large file is scanned in parts, each begun after a line end and joined
// in order: random files with every byte that matters, cut after each line
// end into two parts and at two into three, give the whole file's format;
// a cut anywhere else joins nothing.
TEST(TextFormat, PartsJoinedAfterLineEndsGiveTheWholeFormat)
{
    const std::string_view pieces[] = {"a", "a", "a", "a", "\n", "\r\n", "\xc3\xa9", "\xe2\x94\x80",
                                       "\r", "\0", "\x1a", "\xf0\x9f\x98\x80", "\xff", "\xc3", "\x82"};
    const auto scan_of = [](std::string_view bytes, std::size_t piece) {
        FormatScan scan;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const std::string_view part = bytes.substr(at, piece);
            scan_text(scan, {reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
        }
        return scan;
    };
    std::mt19937 random(23);
    // First the end marks a part holds at its very end or before more text,
    // then random files.
    const std::string_view marks[] = {"a\r\nb\r\n\x1a"sv, "a\r\nb\r\n\x1a" "c\r\n"sv, "a\nb\n\x1a"sv};
    for (int file_number = 0; file_number < 600 + int(std::size(marks)); ++file_number) {
        std::string file;
        if (file_number < int(std::size(marks))) {
            file = marks[file_number];
        } else {
            // UTF-8 within the PC set; with the bytes loading changes and
            // characters beyond the set; with 0xFF and broken characters too.
            const std::size_t kinds[] = {8, 12, std::size(pieces)};
            const std::size_t kind = kinds[file_number % 3];
            const std::size_t size = std::size_t(random() % 300);
            while (file.size() < size)
                file += pieces[random() % kind];
        }
        const TextFormat whole = finish_scan(scan_of(file, 1 << 20));
        FormatScan nothing_before;  // a part that took no bytes joins as none
        ASSERT_TRUE(join_scans(nothing_before, scan_of(file, 64)));
        EXPECT_EQ(finish_scan(nothing_before), whole) << file_number;
        std::vector<std::size_t> cuts;  // just after each line end
        for (std::size_t at = 0; at < file.size(); ++at)
            if (file[at] == '\n')
                cuts.push_back(at + 1);
        const auto where = [&](std::size_t cut) { return std::to_string(file_number) + " at " + std::to_string(cut); };
        for (const std::size_t cut : cuts) {
            FormatScan scan = scan_of(std::string_view(file).substr(0, cut), 64);
            ASSERT_TRUE(join_scans(scan, scan_of(std::string_view(file).substr(cut), 1))) << where(cut);
            EXPECT_EQ(finish_scan(scan), whole) << where(cut);
        }
        if (cuts.size() >= 2) {
            const std::size_t a = cuts[random() % cuts.size()];
            const std::size_t b = cuts[random() % cuts.size()];
            const std::size_t first = std::min(a, b), second = std::max(a, b);
            FormatScan scan = scan_of(std::string_view(file).substr(0, first), 1 << 20);
            ASSERT_TRUE(join_scans(scan, scan_of(std::string_view(file).substr(first, second - first), 64)));
            ASSERT_TRUE(join_scans(scan, scan_of(std::string_view(file).substr(second), 1 << 20)));
            EXPECT_EQ(finish_scan(scan), whole) << where(first) << " and " << second;
        }
        for (std::size_t cut = 1; cut < file.size(); ++cut)
            if (file[cut - 1] != '\n') {
                FormatScan scan = scan_of(std::string_view(file).substr(0, cut), 64);
                const FormatScan before = scan;
                EXPECT_FALSE(join_scans(scan, scan_of(std::string_view(file).substr(cut), 64))) << where(cut);
                EXPECT_EQ(finish_scan(scan), finish_scan(before)) << where(cut);
            }
    }
}

TEST(TextFormat, NewFiles)
{
    EXPECT_EQ(new_text_format(false).line_end, LineEnd::Lf);
    EXPECT_FALSE(new_text_format(false).end_mark);
    EXPECT_EQ(new_text_format(true).line_end, LineEnd::CrLf);
    EXPECT_TRUE(new_text_format(true).end_mark);
    EXPECT_EQ(new_text_format(false).encoding, TextEncoding::Utf8);
    EXPECT_EQ(new_text_format(true).encoding, TextEncoding::Bytes);
}

} // namespace
} // namespace veltrane
