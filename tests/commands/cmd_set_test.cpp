// SET typed on the command line: every option's accepted values, its refusals, the keyword
// lookup by leading part within the option's own keywords, the scroll fields of the command
// row, the load limit, the display mode and the default drive.
#include <cstring>
#include <string_view>

#include "commands/set_option_table.hpp"
#include "commands/command_window_fixture.hpp"

namespace veltrane::testing {
namespace {

using Set = CommandWindow;

TEST_F(Set, AcceptedValuesAreStored)
{
    // A pointer to member picks the option a row should change, so one loop can check fields of
    // different meaning. It fits only options held in a single byte; the 16-bit ones are read with
    // load_le16 in their own tests.
    struct Case { std::string_view typed; std::uint8_t ProfileOptions::*field; int value; };
    // HALF and PAGE are stored as plain numbers: 40 and 80 columns, 12 and 24 rows. PAGE is the
    // only way to reach 80 columns, since a typed number is refused from 73 on. The rows share one
    // window and run in order, so the audio rows come last and the final one puts the level back
    // to 2.
    constexpr Case cases[] = {
        {"set h 72", &ProfileOptions::hz_scroll_inc, 72},
        {"set hscroll half", &ProfileOptions::hz_scroll_inc, 40},
        {"set hscroll p", &ProfileOptions::hz_scroll_inc, 80},
        {"set hs 1", &ProfileOptions::hz_scroll_inc, 1},
        {"set vscroll HALF", &ProfileOptions::vt_scroll_inc, 12},
        {"set v pa", &ProfileOptions::vt_scroll_inc, 24},
        {"set vscroll 24", &ProfileOptions::vt_scroll_inc, 24},
        {"set vscroll 3", &ProfileOptions::vt_scroll_inc, 3},
        {"set para 0", &ProfileOptions::para_indent, 0},
        {"set para 80", &ProfileOptions::para_indent, 80},
        // Below level 2 the click of success is not heard.
        {"set audio 0", &ProfileOptions::audio_level, 0},
        {"set au 1", &ProfileOptions::audio_level, 1},
        {"SET AUDIO 2", &ProfileOptions::audio_level, 2},
    };
    for (const Case& c : cases) {
        enter(c.typed);
        // The level is read after the command has run, so the new level decides about the
        // command's own click: "set audio 0" is already silent and "SET AUDIO 2" already clicks.
        EXPECT_EQ(tones(), d.options.audio_level == 2 ? Tones{"ClickHigh"} : Tones{}) << c.typed;
        EXPECT_EQ(d.options.*c.field, c.value) << c.typed;
    }
}

TEST_F(Set, RefusalsChangeNothing)
{
    struct Case { std::string_view typed, message; };
    // Only the bare "set" counts as too few parameters; an option without its value is an invalid
    // value. A typed word may be shorter than its keyword but not longer, which is why "asciix"
    // and "page2" fail. Several rows sit just outside a range accepted elsewhere in these tests:
    // audio 3, hscroll 73, vscroll 25, para 81, reserve 2 and 64.
    constexpr Case cases[] = {
        {"set", "ERROR: TOO FEW parameters in this command."},
        {"set audio 1 2", "ERROR: TOO MANY parameters in this command."},
        {"set x", "ERROR: SET command option is NOT recognized."},
        {"set asciix", "ERROR: SET command option is NOT recognized."},
        {"set audio 3", "ERROR: Value of SET option is INVALID."},
        {"set audio", "ERROR: Value of SET option is INVALID."},
        {"set hscroll 73", "ERROR: Value of SET option is INVALID."},
        {"set hscroll 0", "ERROR: Value of SET option is INVALID."},
        {"set hscroll", "ERROR: Value of SET option is INVALID."},
        {"set vscroll 25", "ERROR: Value of SET option is INVALID."},
        {"set vscroll page2", "ERROR: Value of SET option is INVALID."},
        {"set para 81", "ERROR: Value of SET option is INVALID."},
        {"set reserve 2", "ERROR: Value of SET option is INVALID."},
        {"set reserve 64", "ERROR: Value of SET option is INVALID."},
        {"set width 100", "ERROR: Value of SET option is INVALID."},
        {"set width", "ERROR: Value of SET option is INVALID."},
        {"set lpi 7", "ERROR: Value of SET option is INVALID."},
        {"set unit 3", "ERROR: Value of SET option is INVALID."},
        {"set ascii on", "ERROR: Value of SET option is INVALID."},
        {"set screen c81", "ERROR: Value of SET option is INVALID."},
        {"set disk e", "ERROR: Value of SET option is INVALID."},
        {"set disk 1", "ERROR: Value of SET option is INVALID."},
    };
    // Both copies are taken once, before the loop. A row that changed something would therefore
    // fail itself and the rows after it, so look at the first failure.
    const ProfileOptions before = d.options;
    const std::uint16_t load_limit = d.buffer.text.load_limit;
    for (const Case& c : cases) {
        enter(c.typed);
        EXPECT_EQ(message(), c.message) << c.typed;
        EXPECT_EQ(tones(), Tones{"ErrorTone"}) << c.typed;
        // The whole block is compared byte by byte, so a refusal that touches some other option
        // than the one typed is found too.
        EXPECT_EQ(std::memcmp(&before, &d.options, sizeof before), 0) << c.typed;
        // The load limit lives in the text buffer, outside the options block, and needs its own
        // check.
        EXPECT_EQ(d.buffer.text.load_limit, load_limit) << c.typed;
    }
}

TEST_F(Set, ScrollAmountsShowOnTheCommandRow)
{
    enter("set vscroll 7");
    enter("set hscroll half");
    draw_command_template(d);  // as the command line does after every command
    // The twelve columns hold both fields, each amount right-aligned in two places: 7 appears as "
    // 7" and HALF as the number 40.
    EXPECT_EQ(m.row_text(24, 38, 49), " VS→ 7 HS→40");
    enter("down");
    EXPECT_EQ(row(1), "line 7");  // the new vertical amount
}

TEST_F(Set, PrinterSettingsGoIntoTheSetupAndTheUnit)
{
    enter("set width 1");  // a leading part of 132
    EXPECT_EQ(d.options.printer_setup[0], 0x0F);
    enter("set w 8");
    EXPECT_EQ(d.options.printer_setup[0], 0x12);
    enter("set lpi 8");
    EXPECT_EQ(d.options.printer_setup[2], 0x30);
    enter("set lpi 6");
    EXPECT_EQ(d.options.printer_setup[2], 0x32);
    enter("set unit 2");
    EXPECT_EQ(load_le16(d.options.printer_unit), 2);
    // Five commands have succeeded by now but one click is listed: the tones are those of the last
    // command only.
    EXPECT_EQ(tones(), Tones{"ClickHigh"});
    // Width changes byte 0 and LPI byte 2 of the same setup string. Bytes 1 and 3 are checked
    // after all the commands to show that these writes leave their neighbours in place.
    EXPECT_EQ(d.options.printer_setup[1], 0x1B);
    EXPECT_EQ(d.options.printer_setup[3], 0x0A);
}

TEST_F(Set, AsciiSwitchesTheExtendedCharacters)
{
    // Both words are leading parts. "a" also begins AUDIO, but ASCII is the row found first.
    enter("set a e");
    EXPECT_NE(d.options.edit_switches & edit_switch::extend_ascii, 0);
    enter("set ascii standard");
    EXPECT_EQ(d.options.edit_switches & edit_switch::extend_ascii, 0);
}

TEST_F(Set, ReserveSetsTheLoadLimit)
{
    enter("set reserve 3");
    EXPECT_EQ(load_le16(d.options.reserve_kb), 3);
    // The limit is the capacity less the reserve in units of 1024 bytes: 65535 - 3072 = 62463
    // here, and 65535 - 64512 = 1023 for the largest reserve, 63.
    EXPECT_EQ(d.buffer.text.load_limit, 65535 - 3 * 1024);
    enter("set r 63");
    EXPECT_EQ(d.buffer.text.load_limit, 65535 - 63 * 1024);
    // The reserve must stay below the buffer's size.
    d.buffer.text.capacity = 8192;
    // 8 * 1024 is exactly the capacity of 8192, so nothing would be left to load into and the
    // value is refused although it lies within 3 to 63. A reserve of 7 leaves 1024 bytes.
    enter("set reserve 8");
    EXPECT_EQ(message(), "ERROR: Value of SET option is INVALID.");
    enter("set reserve 7");
    EXPECT_EQ(d.buffer.text.load_limit, 8192 - 7 * 1024);
}

TEST_F(Set, ScreenSetsTheDisplayModeAndRedraws)
{
    enter("set screen m");
    EXPECT_EQ(d.screen.display.code, DisplayCode::Monochrome);
    // Text in row 2 and the key list in row 25 show that the whole screen was drawn again after
    // the mode change, not just the command row.
    EXPECT_EQ(m.row_text(2, 9, 14), "line 1");
    EXPECT_EQ(m.row_text(25, 1, 7), "01 KEYS");
    enter("set screen c80");
    EXPECT_EQ(d.screen.display.code, DisplayCode::Colour);
    EXPECT_EQ(tones(), Tones{"ClickHigh"});
}

TEST_F(Set, DiskShowsTheDefaultDrive)
{
    // Without a value DISK is a question, not an error as with WIDTH or AUDIO. The message brings
    // its InfoTone first and the click of success follows.
    enter("set disk");
    EXPECT_EQ(message(), "Disk A: is currently selected.");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(tones(), (Tones{"InfoTone", "ClickHigh"}));
    enter("set d b:");
    EXPECT_EQ(message(), "Disk B: is now the default disk.");
}

TEST(SetOptionTable, LeadingPartsSelectTheFirstRowOfTheirKind)
{
    struct Case { RowKind kind; std::string_view word, row; };
    // "1" appears under two kinds and finds a different row in each, because the search stays
    // within the kind it is given. "A" fits both ASCII and AUDIO, so the order of the table
    // decides, and moving rows there changes what short forms mean.
    constexpr Case cases[] = {
        {RowKind::SetOption, "A", "ASCII"}, {RowKind::SetOption, "AU", "AUDIO"},
        {RowKind::SetOption, "H", "HSCROLL"}, {RowKind::SetOption, "R", "RESERVE"},
        {set_keywords::width, "1", "132"}, {set_keywords::unit, "1", "1"},
        {set_keywords::screen, "C", "C80"}, {set_keywords::scroll, "P", "PAGE"},
    };
    for (const Case& c : cases) {
        const auto* row = find_table_row(
            set_option_table, c.kind,
            std::span(reinterpret_cast<const std::uint8_t*>(c.word.data()), c.word.size()));
        // This must stop the test, since the next line reads through the pointer.
        ASSERT_NE(row, nullptr) << c.word;
        EXPECT_EQ(row->name, c.row) << c.word;
    }
}

} // namespace
} // namespace veltrane::testing
