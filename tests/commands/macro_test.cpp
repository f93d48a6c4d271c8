/*
 * Runs MACRO through a whole editor on a two-line text, from defining and deleting macros to
 * playing them with Alt keys. Commands are typed on the command line and their effect is read from
 * the macro records and the count in the options, from row 25 and from the tones. Playback is
 * tried both in the text and on the command line. The tones are cleared before a command or a key
 * string, so a check sees only what that one caused.
 */
#include <gtest/gtest.h>

#include <string>

#include "editing/editor_fixture.hpp"

namespace veltrane {
namespace {

using testing::Editor;
using testing::Tones;

struct Macro : ::testing::Test {
    // The editor must be declared before d, which refers to data inside it.
    Editor e{"first line\nsecond line\n"};
    DataArea& d = e.d;

    // Runs one command from the command line.
    void run(const std::string& command)
    {
        e.m.sound.tones.clear();
        e.type(command + "<Enter>", EditMode::CommandLine);
    }
    void type_on_line_1(const std::string& keys)
    {
        // Row 1 holds the START marker, so the first text line is in row 2.
        d.session.cursor = d.session.entry = {1, 2};
        e.m.sound.tones.clear();
        e.type(keys);
    }
    std::uint16_t count() { return load_le16(d.options.macro_count); }
    const MacroRecord& record(std::size_t n) { return d.options.macros[n]; }
    std::string data_of(std::size_t n)
    {
        const auto& b = record(n).bytes;
        // A record is a type byte, a 16-bit length with the low byte first, and then the string:
        // "abc" is stored as 0x81, 3, 0, 'a', 'b', 'c'.
        return std::string(b.begin() + 3, b.begin() + 3 + (b[1] | b[2] << 8));
    }
};

TEST_F(Macro, DefinitionsStoreTypeLengthAndTheStringAsTyped)
{
    struct Case {
        std::string command;
        std::size_t record;
        std::uint8_t type;
        std::string data;
    };
    // Letters take records 0 to 25 in either case, the digits 1 to 9 take 26 to 34, and 0 comes
    // last at 35. The first character of the string is its delimiter, here a slash, a quote or a
    // bar.
    const Case cases[] = {
        {"MACRO a p /abc/", 0, 0x81, "abc"},
        {"macro z P /Zz/", 25, 0x81, "Zz"},
        {"MACRO 0 F /NOTES.TXT/", 35, 0x82, "NOTES.TXT"},
        {"MACRO 1 print 'Yours sincerely,'", 26, 0x81, "Yours sincerely,"},
        {"MACRO 9 file |b:part.txt", 34, 0x82, "b:part.txt"},  // no closing delimiter
    };
    std::uint16_t defined = 0;
    for (const Case& c : cases) {
        run(c.command);
        EXPECT_EQ(record(c.record).bytes[0], c.type) << c.command;
        EXPECT_EQ(data_of(c.record), c.data) << c.command;
        // Each row defines a key not used before, so the count must rise by exactly one.
        EXPECT_EQ(count(), ++defined) << c.command;
        EXPECT_EQ(e.tones(), Tones{"ClickHigh"}) << c.command;
        EXPECT_EQ(e.message().find("ERROR"), std::string::npos) << e.message();
    }
}

TEST_F(Macro, RefusalsLeaveTheRecordsAlone)
{
    struct Case {
        std::string command, message;
    };
    // The order of the checks shows in "MACRO A X": the missing string is reported before the
    // unknown type, which is named only once a string is there.
    const Case cases[] = {
        {"MACRO", "ERROR: TOO FEW parameters in this command."},
        {"MACRO A", "ERROR: TOO FEW parameters in this command."},
        {"MACRO AB P /x/", "ERROR: INVALID macro key specified."},
        {"MACRO # P /x/", "ERROR: INVALID macro key specified."},
        {"MACRO A P", "ERROR: Macro data string is REQUIRED."},
        {"MACRO A X", "ERROR: Macro data string is REQUIRED."},
        {"MACRO A X /y/", "ERROR: INVALID macro type given."},
        {"MACRO A P //", "ERROR: Null macro data string NOT ALLOWED."},
    };
    // The refused commands aim mostly at key A, so a macro is stored there first to show that a
    // refusal does not wipe it.
    run("MACRO A P /kept/");
    for (const Case& c : cases) {
        run(c.command);
        EXPECT_EQ(e.message(), c.message) << c.command;
        EXPECT_EQ(data_of(0), "kept") << c.command;
        EXPECT_EQ(count(), 1) << c.command;
    }
}

TEST_F(Macro, ALongStringIsCutTo30WithTheMessage)
{
    // 31 characters, one more than a record takes. The macro is still defined and counted, without
    // its last character.
    run("MACRO Q P /" + std::string(30, 'a') + "b/");
    EXPECT_EQ(e.message(), "ERROR: Macro data string TOO LONG, has been truncated.");
    EXPECT_EQ(data_of(16), std::string(30, 'a'));
    EXPECT_EQ(record(16).bytes[0], 0x81);
    EXPECT_EQ(count(), 1);
}

TEST_F(Macro, DeletingAndRedefiningKeepTheCount)
{
    run("MACRO A P /x/");
    run("MACRO A DELETE");
    // Type 0 marks a record as undefined.
    EXPECT_EQ(record(0).bytes[0], 0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(e.tones(), Tones{"ClickHigh"});
    run("MACRO B F /LONGNAME.TXT/");
    run("MACRO b f /A.TXT/");  // redefined shorter: only the new name counts
    // The old name was 12 characters long and the new one is 5; the stored length keeps the rest
    // of the old one out.
    EXPECT_EQ(data_of(1), "A.TXT");
    EXPECT_EQ(count(), 1);
    run("MACRO C D");  // deleting an undefined record changes nothing but clicks
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(e.tones(), Tones{"ClickHigh"});
}

TEST_F(Macro, AltKeyTypesATextMacroAndIsRefusedWithoutMacros)
{
    type_on_line_1("<A-a>");
    EXPECT_EQ(e.tones(), Tones{"ClickLow"});
    EXPECT_EQ(e.row(2), "first line");
    run("MACRO A P /new /");
    type_on_line_1("<A-a>");
    // The macro's text is inserted before the line's own text and does not overwrite it.
    EXPECT_EQ(e.row(2), "new first line");
    // A deleted macro's key is refused again once none is left.
    run("MACRO A D");
    type_on_line_1("<A-a>");
    EXPECT_EQ(e.tones(), Tones{"ClickLow"});
}

TEST_F(Macro, TextMacroTypesIntoTheCommandLine)
{
    run("MACRO 5 P /bottom/");
    e.type("<A-5>", EditMode::CommandLine);
    // rfind with position 0 tests only the beginning of the row. The word stands in the field and
    // has not run, because the macro holds no Enter.
    EXPECT_EQ(e.m.row_text(24).rfind("COMMAND→ bottom ", 0), 0u) << e.m.row_text(24);
}

} // namespace
} // namespace veltrane
