/*
 * Checks the parsers that turn typed words into values: plain numbers, signed counts, and file
 * names for a file control block, along with the message texts for their failures. They work on
 * byte spans and need no window. Number and count give an empty optional for bad input, while the
 * file name parser returns a result code and writes into a block passed by the caller. The tables
 * favour the edges: the largest value, one beyond it, and one character too many.
 */
#include "commands/parse_values.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace veltrane {
namespace {

using namespace std::string_view_literals;

std::span<const std::uint8_t> bytes(std::string_view s)
{
    // The span looks at the caller's bytes without copying them; the string literals used here
    // live long enough. The size travels along, so a zero byte inside the text is passed on too.
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ParseNumber, OneToFiveDigitsUpTo65535)
{
    struct Case { std::string_view text; std::optional<std::uint16_t> value; };
    // The limit of five digits counts leading zeros: "00042" is 42, but "000001" is refused
    // although its value would fit.
    const Case cases[] = {
        {"0", 0},          {"7", 7},         {"00042", 42},    {"00000", 0},
        {"12345", 12345},  {"65535", 65535},
        {"65536", std::nullopt},   // above 16 bits: refused, never wrapped to 0
        {"70000", std::nullopt},   // would wrap to 4,464
        {"99999", std::nullopt},
        {"100000", std::nullopt},  // six digits
        {"000001", std::nullopt},
        {"", std::nullopt},   {"+5", std::nullopt}, {"-5", std::nullopt}, {" 5", std::nullopt},
        {"5 ", std::nullopt}, {"1a", std::nullopt}, {"*", std::nullopt},  {"1.5", std::nullopt},
        {"x", std::nullopt},  {"1\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_number(bytes(c.text)), c.value) << c.text;
}

TEST(ParseCount, SignsAsteriskAndNumbers)
{
    struct Case {
        std::string_view text;
        bool ok;
        std::uint16_t value;
        bool minus, asterisk;
    };
    // The value is a magnitude and the sign is kept apart, so "-3" is 3 with minus set. An
    // asterisk stands for 65535 and keeps a minus before it. At most one sign is taken, and it
    // must be followed by a number or an asterisk.
    const Case cases[] = {
        {"5", true, 5, false, false},
        {"+5", true, 5, false, false},
        {"-3", true, 3, true, false},
        {"0", true, 0, false, false},
        {"65535", true, 65535, false, false},
        {"*", true, 65535, false, true},
        {"*abc", true, 65535, false, true},  // nothing after the asterisk is looked at
        {"+*", true, 65535, false, true},
        {"-*", true, 65535, true, true},
        {"65536", false, 0, false, false},
        {"-99999", false, 0, false, false},
        {"123456", false, 0, false, false},
        {"", false, 0, false, false},
        {"-", false, 0, false, false},
        {"+", false, 0, false, false},
        {"--3", false, 0, false, false},
        {"+-3", false, 0, false, false},
        {" 5", false, 0, false, false},
        {"5x", false, 0, false, false},
        {"all", false, 0, false, false},
    };
    for (const Case& c : cases) {
        const std::optional<ParsedCount> count = parse_count(bytes(c.text));
        ASSERT_EQ(count.has_value(), c.ok) << c.text;
        // A refused row has no count to read; its remaining columns are only fillers.
        if (!count)
            continue;
        EXPECT_EQ(count->value, c.value) << c.text;
        EXPECT_EQ(count->minus, c.minus) << c.text;
        EXPECT_EQ(count->asterisk, c.asterisk) << c.text;
    }
}

// A block filled with values the parser would not produce here, such as drive 9, so that a field
// left alone can be told from one that was written.
FileControlBlock marked_block()
{
    FileControlBlock fcb{};
    fcb.drive = 9;
    fcb.name = {'O', 'L', 'D', ' ', ' ', ' ', ' ', ' '};
    fcb.extension = {'O', 'L', 'D'};
    fcb.record_size = {1, 0};
    fcb.current_record = 5;
    return fcb;
}

// The name and extension have no closing byte; their length is that of the field, 8 or 3, blanks
// included.
std::string field(std::span<const std::uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

TEST(ParseFileSpec, FillsDriveNameAndExtension)
{
    struct Case { std::string_view text; std::uint8_t drive; std::string_view name, extension; };
    // Drive 0 means that none was typed, and A to D give 1 to 4. Names are put in capitals and
    // padded with blanks. The sv suffix matters for the text with a zero byte: without it the view
    // would end there and the junk would never reach the parser. The byte 0x82 passes through
    // unchanged.
    const Case cases[] = {
        {"notes.txt", 0, "NOTES   ", "TXT"},
        {"a:notes.txt", 1, "NOTES   ", "TXT"},
        {"B:X", 2, "X       ", "   "},
        {"c:Memo", 3, "MEMO    ", "   "},
        {"d:x.y", 4, "X       ", "Y  "},
        {"ABCDEFGH.TXT", 0, "ABCDEFGH", "TXT"},
        {"abc.", 0, "ABC     ", "   "},
        {"  notes.txt  ", 0, "NOTES   ", "TXT"},  // blanks around are skipped
        {"notes.txt\nrest", 0, "NOTES   ", "TXT"}, // 0x0A ends the text
        {"notes\0junk"sv, 0, "NOTES   ", "   "},
        {"A$B~1.!#%", 0, "A$B~1   ", "!#%"},
        {"{x}-(1)@.'^`", 0, "{X}-(1)@", "'^`"},
        {"caf\x82.txt", 0, "CAF\x82    ", "TXT"},  // the upper half of the character set
    };
    for (const Case& c : cases) {
        FileControlBlock fcb = marked_block();
        ASSERT_EQ(parse_file_spec(bytes(c.text), fcb), FileSpecResult::Ok) << c.text;
        EXPECT_EQ(fcb.drive, c.drive) << c.text;
        EXPECT_EQ(field(fcb.name), c.name) << c.text;
        EXPECT_EQ(field(fcb.extension), c.extension) << c.text;
        // Only the drive, name and extension belong to the parse.
        EXPECT_EQ(fcb.record_size[0], 1);
        // The record fields still have the values of marked_block, so parsing a new name does not
        // reset a position in the file.
        EXPECT_EQ(fcb.current_record, 5);
    }
}

TEST(ParseFileSpec, WildCardsAreNotUnique)
{
    struct Case { std::string_view text; std::string_view name, extension; };
    // A star fills the rest of its own field with question marks: "ab*" becomes AB and six of
    // them, and the extension stays blank unless it has a star too.
    const Case cases[] = {
        {"*.txt", "????????", "TXT"},
        {"a?c.txt", "A?C     ", "TXT"},
        {"notes.*", "NOTES   ", "???"},
        {"ab*", "AB??????", "   "},
        {"*", "????????", "   "},
        {"a:*.*", "????????", "???"},
    };
    for (const Case& c : cases) {
        FileControlBlock fcb = marked_block();
        // Unlike a refused name, one with wild cards is written into the block, so the caller must
        // look at the result and not at the fields.
        ASSERT_EQ(parse_file_spec(bytes(c.text), fcb), FileSpecResult::NotUnique) << c.text;
        EXPECT_EQ(field(fcb.name), c.name) << c.text;
        EXPECT_EQ(field(fcb.extension), c.extension) << c.text;
    }
}

TEST(ParseFileSpec, RefusesWhatIsNotAPlain83NameOnDrivesAToD)
{
    struct Case { std::string_view text; FileSpecResult result; };
    using enum FileSpecResult;
    // A colon in second place makes the first character a drive, so "1:x" and "::x" fail on the
    // drive, while the second colon of "a:b:c" fails as part of the name. The literal "a\x01" "b"
    // is split because the escape would otherwise take the b as another hex digit.
    const Case cases[] = {
        {"E:notes.txt", InvalidDrive}, {"z:x", InvalidDrive},  {"1:x", InvalidDrive},
        {"::x", InvalidDrive},
        // No name.
        {"", InvalidName}, {"   ", InvalidName}, {"\n", InvalidName}, {"a:", InvalidName},
        {".txt", InvalidName}, {".", InvalidName},
        // Too long.
        {"ABCDEFGHI", InvalidName}, {"ABCDEFGHI.TXT", InvalidName}, {"a.text", InvalidName},
        // Paths and their parts: nothing may reach beyond the drive's own directory.
        {"../x", InvalidName}, {"..\\x", InvalidName}, {"/etc/passwd", InvalidName},
        {"a/b", InvalidName}, {"a\\b", InvalidName}, {"..", InvalidName}, {"a:..", InvalidName},
        {"a:\\x", InvalidName}, {"a:/x", InvalidName}, {"x/", InvalidName}, {"a.b.c", InvalidName},
        {"a:b:c", InvalidName}, {"c:..\\..\\autoexec.bat", InvalidName},
        // Control bytes, blanks inside and the DOS separators.
        {"a\x01" "b", InvalidName}, {"a\tb", InvalidName}, {"\x1b", InvalidName},
        {"a\x7f", InvalidName}, {"a b", InvalidName}, {"notes.t t", InvalidName},
        {"a;b", InvalidName}, {"a,b", InvalidName}, {"a=b", InvalidName}, {"a+b", InvalidName},
        {"a<b", InvalidName}, {"a>b", InvalidName}, {"a|b", InvalidName}, {"a\"b", InvalidName},
        {"a[b]", InvalidName},
        // A star that does not close its field.
        {"a*b", InvalidName}, {"*x.txt", InvalidName}, {"x.*t", InvalidName},
        // Devices never name a file, with any extension.
        {"con", InvalidName}, {"NUL", InvalidName}, {"b:prn.txt", InvalidName},
        {"aux.dat", InvalidName}, {"com1", InvalidName}, {"lpt3.x", InvalidName},
    };
    for (const Case& c : cases) {
        FileControlBlock fcb = marked_block();
        EXPECT_EQ(parse_file_spec(bytes(c.text), fcb), c.result) << c.text;
        // A drive may already have been read when the name fails, as in "b:prn.txt". It must not
        // reach the block before the whole text is accepted.
        EXPECT_EQ(fcb.drive, 9) << c.text;  // a refused name leaves the block as it was
        EXPECT_EQ(field(fcb.name), "OLD     ") << c.text;
    }
}

TEST(ParseFileSpec, EachFailureNamesItsMessage)
{
    // The texts end in a line feed and carry no "ERROR: "; that prefix is seen only on the message
    // row.
    EXPECT_EQ(message_text(file_spec_message(FileSpecResult::InvalidDrive)),
              "INVALID disk drive specified.\n");
    EXPECT_EQ(message_text(file_spec_message(FileSpecResult::NotUnique)),
              "File name must be UNIQUE.\n");
    EXPECT_EQ(message_text(file_spec_message(FileSpecResult::InvalidName)),
              "INVALID file name specified.\n");
}

TEST(CommandMessages, TextsExactToTheByte)
{
    struct Case { CommandMessage message; std::string_view text; };
    // The comparison includes capitals, the full stop and the closing line feed, so any rewording
    // of a message must be made here as well.
    const Case cases[] = {
        {CommandMessage::NotRecognized, "Command is NOT recognized.\n"},
        {CommandMessage::TooFewParameters, "TOO FEW parameters in this command.\n"},
        {CommandMessage::TooManyParameters, "TOO MANY parameters in this command.\n"},
        {CommandMessage::InvalidCount, "INVALID count value.\n"},
        {CommandMessage::PositiveRequired, "POSITIVE value is required.\n"},
        {CommandMessage::ScrollOutOfRange, "Requested scroll is OUT OF RANGE.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message_text(c.message), c.text);
}

} // namespace
} // namespace veltrane
