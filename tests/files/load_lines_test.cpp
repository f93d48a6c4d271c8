/*
 * Checks how load_lines turns a file's bytes into buffer lines that end in a single 0x0A and hold
 * at most 139 characters. A load ends at the end of the file, after a given count of file lines,
 * at the first line end past the load limit, or when the buffer is full; the next call goes on
 * from that place. The sweeps move special bytes, line ends and limits through many offsets,
 * because plain characters are moved many at once and the result must not depend on where such a
 * run breaks. The expected text is worked out by the tests themselves.
 */
#include "files/load_lines.hpp"

#include <gtest/gtest.h>

#include "files_fixture.hpp"

namespace veltrane {
namespace {

using test::FilesMachine;

std::string repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

// Loads the file bytes as the input; the keys answer the split warning.
struct Loaded {
    std::string text;
    bool at_eof;
    std::vector<std::string> prompts;
};

// The memory files are DOS text; line_end says otherwise.
Loaded load(const std::string &file, std::uint16_t count = as_many_as_fit,
            LineEnd line_end = LineEnd::CrLf)
{
    // A new machine for each call, so no text, position or queued key carries over from one case
    // to the next.
    FilesMachine m;
    m.files.put("A:IN.TXT", file);
    FileSlot &in = m.name(SlotId::Input, "IN.TXT");
    EXPECT_TRUE(open_slot(m.d, in));
    // Set after the open, so that this value is the one load_lines works with.
    in.format.line_end = line_end;
    Loaded result;
    m.keyboard.on_wait = [&] { result.prompts.push_back(m.row(25)); };
    // Blanks to dismiss the split warning; a load without splits leaves them unused.
    m.keyboard.type("          ");
    load_lines(m.d, count);
    result.text = m.text();
    result.at_eof = (in.status & slot_status::at_eof) != 0;
    return result;
}

TEST(LoadLines, ByteRules)
{
    struct Case {
        std::string name, file, lines;
        bool at_eof;
    };
    // A line is cut only when more characters follow: 140 gives 139 + 1, but 278 gives two pieces
    // of 139 and no empty third. In the last case 510 characters and CR LF fill the first block of
    // 512 exactly, and 510 is 3 * 139 + 93. Some literals are in two parts because a hex escape
    // would otherwise take in the letters after it, and the NUL case gives its length because the
    // literal would end early.
    const Case cases[] = {
        {"CR LF ends", "ab\r\ncd\r\n", "ab\ncd\n", true},
        {"LF alone ends", "ab\ncd\n", "ab\ncd\n", true},
        {"last line without end", "ab\r\ncd", "ab\ncd\n", true},
        {"empty file", "", "", true},
        {"NUL dropped", std::string("a\0b\r\n", 5), "ab\n", true},
        {"lone CR dropped", "a\rb\r\n", "ab\n", true},
        {"Ctrl-Z ends the text", "x\r\ny\x1az\r\n", "x\ny\n", true},
        {"Ctrl-Z first",
         "\x1a"
         "abc",
         "", true},
        {"0xFF becomes a blank",
         "a\xff"
         "b\r\n",
         "a b\n", true},
        {"tabs stay one byte", "\ta\tb\r\n", "\ta\tb\n", true},
        {"empty lines", "\r\n\r\n\n", "\n\n\n", true},
        {"139 characters", repeat('a', 139) + "\r\n", repeat('a', 139) + "\n", true},
        {"140 characters", repeat('a', 140) + "\r\n", repeat('a', 139) + "\na\n", true},
        {"278 characters", repeat('a', 278) + "\r\n",
         repeat('a', 139) + "\n" + repeat('a', 139) + "\n", true},
        {"300 characters", repeat('b', 300),
         repeat('b', 139) + "\n" + repeat('b', 139) + "\n" + repeat('b', 22) + "\n", true},
        {"CRs do not count", repeat('c', 139) + "\r\r\r\n", repeat('c', 139) + "\n", true},
        {"across blocks", repeat('d', 510) + "\r\n" + "e\r\n",
         repeat('d', 139) + "\n" + repeat('d', 139) + "\n" + repeat('d', 139) + "\n" +
             repeat('d', 93) + "\ne\n",
         true},
    };
    for (const Case &c : cases) {
        const Loaded l = load(c.file);
        EXPECT_EQ(l.text, c.lines) << c.name;
        EXPECT_EQ(l.at_eof, c.at_eof) << c.name;
    }
}

// Each byte the loader treats apart, at every place of lines that cross
// a read block, in a CR LF file and in an LF file.
TEST(LoadLines, EachSpecialByteAtEveryPlace)
{
    for (const std::string end : {"\r\n", "\n"}) {
        // Lines of 98 characters stay below 139, so no split disturbs the comparison, and at least
        // 600 bytes carry the file past the first block of 512.
        std::string file;
        for (int i = 0; file.size() < 600; ++i)
            file += repeat(char('a' + i % 26), 98) + end;
        const auto kept = [&](std::string bytes) {  // the lines as the buffer holds them
            for (std::size_t cr; (cr = bytes.find('\r')) != std::string::npos;)
                bytes.erase(cr, 1);
            return bytes;
        };
        for (std::size_t at = 0; at < file.size(); ++at) {
            // Line ends are left alone: replacing an LF would join two lines into one of more than
            // 139 characters, which would be split.
            if (file[at] == '\r' || file[at] == '\n')
                continue;
            const std::string before = file.substr(0, at), after = file.substr(at + 1);
            const std::string where = (end == "\n" ? "LF at " : "CR LF at ") + std::to_string(at);
            EXPECT_EQ(load(before + '\0' + after).text, kept(before + after)) << "NUL " << where;
            EXPECT_EQ(load(before + '\r' + after).text, kept(before + after)) << "CR " << where;
            EXPECT_EQ(load(before + '\xff' + after).text, kept(before + ' ' + after)) << "0xFF " << where;
            // A 0x1A in the middle of a line still gives that line its end; at the start of a line
            // or of the file there is nothing to end.
            const std::string cut = kept(before) + (before.empty() || before.back() == '\n' ? "" : "\n");
            // The mark ends the text only in a CR LF file. In an LF file it is kept as an ordinary
            // character, so the slot must be told which kind this is.
            const LineEnd line_end = end == "\n" ? LineEnd::Lf : LineEnd::CrLf;
            EXPECT_EQ(load(before + '\x1a' + after, as_many_as_fit, line_end).text,
                      end == "\n" ? kept(before + '\x1a' + after) : cut) << "0x1A " << where;
        }
    }
}

// Lines of plain characters are moved many at once: lines of every length
// near a piece's, their ends at every place of a block, all of them and
// the first few, in a CR LF file and in an LF file.
TEST(LoadLines, LinesNearAPieceLongAtEveryPlaceOfABlock)
{
    const std::size_t lengths[] = {137, 138, 139, 140, 141, 0, 1, 63, 64, 65, 127, 128, 278, 279, 5};
    for (const std::string end : {"\r\n", "\n"})
        for (std::size_t first = 0; first < 64; ++first) {
            // The first line shifts everything after it by 0 to 63 bytes, so each later length is
            // met at 64 different offsets.
            std::string file = repeat('f', first) + end;
            std::vector<std::string> lines = {repeat('f', first) + "\n"};
            for (int round = 0; round < 3; ++round)
                for (const std::size_t length : lengths) {
                    // The letter changes with the length and the round, so text taken from a wrong
                    // line would show.
                    const char c = char('a' + (length + std::size_t(round)) % 26);
                    file += repeat(c, length) + end;
                    std::string kept;
                    // The test for 0 lets an empty line give one empty piece. A length of 279
                    // gives pieces of 139, 139 and 1, while 278 stops after two.
                    for (std::size_t at = 0; at < length || at == 0; at += 139)
                        kept += repeat(c, std::min<std::size_t>(139, length - at)) + "\n";
                    lines.push_back(kept);
                }
            const auto first_lines = [&](std::size_t count) {
                std::string text;
                for (std::size_t i = 0; i < count; ++i)
                    text += lines[i];
                return text;
            };
            const std::string where = (end == "\n" ? "LF, " : "CR LF, ") + std::to_string(first);
            EXPECT_EQ(load(file).text, first_lines(lines.size())) << where;
            // Counts are in file lines, the shifting line included. A count of 4 ends with the
            // line of 139, which just fits; 6 ends with the one of 141, whose second piece must
            // still be loaded; 17 reaches into the second round.
            for (const std::uint16_t count : {std::uint16_t(1), std::uint16_t(4), std::uint16_t(6), std::uint16_t(17)})
                EXPECT_EQ(load(file, count).text, first_lines(count)) << where << ", " << count << " lines";
        }
}

TEST(LoadLines, SplitsAreReportedOnceWithTheirNumberAndMarkTheText)
{
    // The number reported is that of the cuts: 300 characters are cut twice and 141 once, which
    // makes 3 in a single warning.
    const Loaded l = load(repeat('x', 300) + "\r\n" + repeat('y', 141) + "\r\n");
    ASSERT_EQ(l.prompts.size(), 1u);
    EXPECT_EQ(l.prompts[0],
              "WARNING:     3 lines were SPLIT due to excess length. Press any key to continue.");
}

TEST(LoadLines, CountCountsFileLinesNotPieces)
{
    // The 200 characters become 139 + 61 but use up only one of the two lines asked for. The third
    // line is still to come, so at_eof stays clear.
    const Loaded l = load(repeat('x', 200) + "\r\nb\r\nc\r\n", 2);
    EXPECT_EQ(l.text, repeat('x', 139) + "\n" + repeat('x', 61) + "\nb\n");
    EXPECT_FALSE(l.at_eof);
}

struct LoadLimit : ::testing::Test {
    FilesMachine m;
    DataArea &d = m.d;
    FileSlot *in = nullptr;

    void open_input(const std::string &file)
    {
        m.files.put("A:IN.TXT", file);
        in = &m.name(SlotId::Input, "IN.TXT");
        ASSERT_TRUE(open_slot(d, *in));
        m.keyboard.type("                    ");
    }
    // Must come before any load, since it declares the whole capacity free. The byte array keeps
    // its full size; what lies past the smaller capacity is filled with 0xEE, so that
    // beyond_untouched can tell whether a load wrote there.
    void size_buffer(std::uint16_t capacity, std::uint16_t load_limit)
    {
        TextBuffer &t = d.buffer.text;
        t.capacity = capacity;
        t.load_limit = load_limit;
        t.free = capacity;
        std::fill(t.bytes.begin() + capacity, t.bytes.end(), std::uint8_t(0xEE));
    }
    bool beyond_untouched() const
    {
        const TextBuffer &t = d.buffer.text;
        return std::all_of(t.bytes.begin() + t.capacity, t.bytes.end(),
                           [](std::uint8_t b) { return b == 0xEE; });
    }
};

TEST_F(LoadLimit, StopsAtTheFirstLineEndPastTheLimitAndGoesOnFromThere)
{
    size_buffer(1000, 10);
    open_input("12345\r\n67890\r\nabc\r\nlast\r\n");
    load_lines(d, as_many_as_fit);
    // After the first line the buffer holds 6 bytes, not yet past 10; the second line end brings
    // it to 12 and stops the load.
    EXPECT_EQ(m.text(), "12345\n67890\n");
    EXPECT_EQ(d.buffer.text.free, 1000 - 12);
    EXPECT_EQ(in->status & slot_status::open, 0) << "closed between loads";
    load_lines(d, as_many_as_fit);
    EXPECT_EQ(m.text(), "12345\n67890\n") << "above the limit nothing is read";
    d.buffer.text.load_limit = 1000;
    // The whole file is 25 bytes and fits in one read block, so this load has to go on from the
    // middle of a block.
    load_lines(d, as_many_as_fit);
    EXPECT_EQ(m.text(), "12345\n67890\nabc\nlast\n");
    EXPECT_NE(in->status & slot_status::at_eof, 0);
}

// Lines of 20 characters in blocks moved at once: the load still stops at
// the first line end past the limit, wherever the limit falls.
TEST(LoadLimitEverywhere, StopsAtTheFirstLineEndPastTheLimit)
{
    std::string file;
    for (int i = 0; i < 40; ++i)
        file += repeat(char('a' + i % 26), 20) + "\n";
    for (std::uint16_t limit = 1; limit < 600; limit += 7) {
        FilesMachine m;
        m.files.put("A:IN.TXT", file);
        FileSlot &in = m.name(SlotId::Input, "IN.TXT");
        ASSERT_TRUE(open_slot(m.d, in));
        in.format.line_end = LineEnd::Lf;
        m.d.buffer.text.load_limit = limit;
        load_lines(m.d, as_many_as_fit);
        // A line takes 21 bytes with its end. Limit 22 gives 22 / 21 + 1 = 2 lines, or 42 bytes;
        // the last limit, 596, gives 29 lines, or 609 bytes, which lies past the first read block.
        // No limit tried falls exactly on a line end.
        const std::size_t lines = limit / 21 + 1;
        EXPECT_EQ(m.text(), file.substr(0, 21 * lines)) << "limit " << limit;
    }
}

TEST_F(LoadLimit, ALongLineWithoutEndNeverPassesTheCapacity)
{
    size_buffer(1000, 900);
    // Without a line end in the file the load limit of 900 never stops the load, so only the
    // capacity can. The cut must still leave room for the closing 0x0A.
    open_input(repeat('z', 70000));
    load_lines(d, as_many_as_fit);
    const TextBuffer &t = d.buffer.text;
    EXPECT_LE(t.end, t.capacity);
    EXPECT_EQ(t.bytes[t.end - 1], 0x0A);
    EXPECT_TRUE(beyond_untouched());
    EXPECT_EQ(in->status & slot_status::at_eof, 0);
    // What is in the buffer is the file's first characters, in pieces of 139.
    std::string joined;
    for (const char c : m.text())
        if (c != '\n')
            joined += c;
    EXPECT_EQ(joined, repeat('z', joined.size()));
    // Seven pieces with their ends take 980 of the 1000 bytes, and the last 20 hold 19 characters
    // and an end: 973 + 19 = 992.
    EXPECT_GT(joined.size(), 990u);
}

TEST_F(LoadLimit, SeventyThousandCharactersOnOneLineAtFullCapacity)
{
    open_input(repeat('q', 70000) + "\r\nnext\r\n");
    std::size_t characters = 0;
    // The line is longer than a 16-bit offset can reach, so it takes several loads, with the
    // buffer emptied in between. The bound on the rounds keeps a load that makes no progress from
    // looping forever.
    for (int round = 0; round < 4 && (in->status & slot_status::at_eof) == 0; ++round) {
        load_lines(d, as_many_as_fit);
        const TextBuffer &t = d.buffer.text;
        ASSERT_LE(t.end, t.capacity);
        for (const char c : m.text())
            characters += c == 'q';
        m.set_text(""); // as PUT would, all of it
    }
    EXPECT_EQ(characters, 70000u) << "every character once, none lost at the cuts";
}

TEST(LoadLinesFailure, ReadErrorPassedKeepsTheLinesAndTheInputUnfinished)
{
    FilesMachine m;
    // The file is 1013 bytes, two read blocks, so lines from before the failure can be kept.
    m.files.put("A:IN.TXT", repeat('a', 9) + "\r\n" + repeat('b', 1000) + "\r\n");
    FileSlot &in = m.name(SlotId::Input, "IN.TXT");
    ASSERT_TRUE(open_slot(m.d, in));
    m.files.fault = {false, 4, 600, 1};
    // P passes over the disk error, and the blanks answer any split warning.
    m.keyboard.type("P          ");
    load_lines(m.d, as_many_as_fit);
    EXPECT_EQ(in.status & slot_status::at_eof, 0);
    EXPECT_TRUE(m.d.files.input_read_failed);
    // Just the first line is compared, since how many of the b's arrive before the failure does
    // not matter here.
    EXPECT_EQ(m.text().substr(0, 10), repeat('a', 9) + "\n");
    load_lines(m.d, as_many_as_fit); // the fault is gone: the load goes on
    EXPECT_NE(in.status & slot_status::at_eof, 0);
    EXPECT_FALSE(m.d.files.input_read_failed);
    // Counts only the b's, because the splits add line ends among them. Exactly 1000 over both
    // loads means that none was lost or read twice where the first load broke off.
    std::size_t bs = 0;
    for (const char c : m.text())
        bs += c == 'b';
    EXPECT_EQ(bs, 1000u);
}

} // namespace
} // namespace veltrane
