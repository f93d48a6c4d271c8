// Line commands typed in the prefix area, through the real mode loops: the
// text they leave, the window rows and prefix fields, and their messages.
#include "linecmds/line_commands.hpp"

#include <gtest/gtest.h>

#include "editing/editor_fixture.hpp"
#include "session/mode_loops.hpp"

namespace veltrane {
namespace {

using testing::Editor;
using testing::numbered_lines;

// Row 1 shows START OF TEXT, so line n of a short text is on row n + 1.
void on_line(Editor& e, int line, std::string_view field)
{
    e.d.session.cursor.row = std::uint8_t(line + 1);
    e.type(std::string(field) + "<Enter>", EditMode::PrefixArea);
}

// Columns 1 to 8 are the whole prefix field: seven dots and the separator when idle, or the typed
// command padded with blanks to eight while it is pending. The line's own text begins in column 9.
std::string prefix(Editor& e, int row)
{
    return e.m.row_text(row, 1, 8);
}

// The numbered lines with the ones listed, in order.
std::string lines(std::initializer_list<int> numbers)
{
    // Each line ends with a newline, the last one too, so the result compares byte for byte with
    // the editor's text.
    std::string text;
    for (int n : numbers)
        text += "line " + std::to_string(n) + "\n";
    return text;
}

TEST(LineDelete, SingleLineCountsNameTheLinesDeleted)
{
    struct Case { int line; std::string_view field; std::string left; };
    const Case cases[] = {
        {3, "d", lines({1, 2, 4, 5, 6, 7, 8, 9, 10})},
        {3, "d3", lines({1, 2, 6, 7, 8, 9, 10})},
        {3, "D 3", lines({1, 2, 6, 7, 8, 9, 10})},
        {8, "d*", lines({1, 2, 3, 4, 5, 6, 7})},
        {5, "d-3", lines({1, 2, 6, 7, 8, 9, 10})},
        {3, "d-*", lines({4, 5, 6, 7, 8, 9, 10})},
        {9, "d99", lines({1, 2, 3, 4, 5, 6, 7, 8})},
    };
    for (const Case& c : cases) {
        Editor e(numbered_lines(10));
        on_line(e, c.line, c.field);
        EXPECT_EQ(e.text(), c.left) << c.field;
        // Zero means no mark, destination or pending flag is left: a single-line command is
        // complete in itself and runs on the same Enter.
        EXPECT_EQ(e.d.linecmds.state, 0) << c.field;
        EXPECT_EQ(e.d.buffer.text.flags & buffer_flag::modified, buffer_flag::modified);
    }
}

TEST(LineDelete, TheWindowShowsTheLinesAfterTheDeletion)
{
    Editor e(numbered_lines(10));
    on_line(e, 3, "d3");
    EXPECT_EQ(e.row(3), "line 2");
    EXPECT_EQ(e.row(4), "line 6");
    EXPECT_EQ(prefix(e, 4), ".......║");
    // Seven of the ten lines are left, on rows 2 to 8, so the end marker follows on row 9.
    EXPECT_NE(e.row(9).find(" END OF TEXT "), std::string::npos);
}

TEST(LineDelete, DeletingEveryLinePassesToTheCommandLine)
{
    Editor e(numbered_lines(3));
    on_line(e, 1, "d*");
    EXPECT_EQ(e.text(), "");
    // An empty text has no line that could take a line command, so the mode changes although no
    // key asked for it.
    EXPECT_EQ(e.d.session.edit_mode, EditMode::CommandLine);
}

TEST(LineCommandParse, RefusalsShowTheirMessageAndLeaveTheText)
{
    struct Case { int line; std::string_view field; std::string_view message; };
    constexpr Case cases[] = {
        {1, "d-2", "ERROR: Block boundary extends past start of text."},
        {3, "d5x", "ERROR: INVALID count value."},
        {3, "d0", "ERROR: INVALID count value."},
        {3, "5d", "ERROR: Line command NOT recognized."},
        {3, "x", "ERROR: Line command NOT recognized."},
        {3, "columnx", "ERROR: Line command NOT recognized."},
        {3, "dd3", "ERROR: Count NOT allowed with this sub-command."},
        {3, "column5", "ERROR: Count NOT allowed with this sub-command."},
        {0, "d", "ERROR: Requested function is NOT ALLOWED on this line."},
        {6, "d", "ERROR: Block boundary extends past end of text."},
    };
    for (const Case& c : cases) {
        Editor e(numbered_lines(5));
        on_line(e, c.line, c.field);
        EXPECT_EQ(e.message(), c.message) << c.field;
        EXPECT_EQ(e.text(), numbered_lines(5)) << c.field;
    }
}

TEST(LineCommandParse, AFailedParseGivesTheDotsBack)
{
    Editor e(numbered_lines(5));
    on_line(e, 3, "5d");
    // The refused field is wiped on its own row, so the bad command is not read again by the next
    // Enter.
    EXPECT_EQ(prefix(e, 4), ".......║");
    EXPECT_EQ(e.d.linecmds.state, 0);
}

TEST(LineBlock, MarksInEitherOrderDeleteTheLinesBetween)
{
    Editor e(numbered_lines(12));
    on_line(e, 10, "dd");
    EXPECT_EQ(prefix(e, 11), "dd      ");
    // The key label at the bottom of the screen names F7 CANCEL only while something is pending,
    // and goes blank once the block has run.
    EXPECT_EQ(e.m.row_text(25, 44, 50), "7CANCEL");
    on_line(e, 4, "DD");
    EXPECT_EQ(e.text(), lines({1, 2, 3, 11, 12}));
    EXPECT_EQ(e.d.linecmds.state, 0);
    EXPECT_EQ(prefix(e, 5), ".......║");
    EXPECT_EQ(e.m.row_text(25, 44, 50), "7      ");
}

TEST(LineBlock, DeletingAMarkedLineDropsItsCommand)
{
    // MM on line 3 (Enter goes on to line 4); LINE back to the text, Up to
    // line 3 and DELETE (F6): the mark goes with its line instead of passing
    // to line 4, and nothing is pending any more.
    Editor e(numbered_lines(6));
    on_line(e, 3, "mm");
    EXPECT_EQ(e.m.row_text(25, 44, 50), "7CANCEL");
    e.type("<F3><Up><F6>", EditMode::PrefixArea);
    EXPECT_EQ(e.text(), lines({1, 2, 4, 5, 6}));
    EXPECT_EQ(e.m.row_text(4, 1, 14), ".......║line 4");
    EXPECT_EQ(e.d.linecmds.state, 0);
    EXPECT_EQ(e.m.row_text(25, 44, 50), "7      ");
}

// A refused step changes nothing: the text, the pending state and the earlier fields stay, so the
// user can correct the last command without marking everything again.
TEST(LineBlock, PairingRefusalsKeepWhatIsPending)
{
    struct Step { int line; std::string_view field; std::string_view message; };
    struct Case { std::string_view name; std::vector<Step> steps; };
    const Case cases[] = {
        {"third CC", {{2, "cc", ""}, {4, "cc", ""}, {6, "cc", "ERROR: Sub-command ALREADY defined."}}},
        {"DD then CC",
         {{2, "dd", ""}, {4, "cc", "ERROR: Sub-command verb CONFLICTS with existing command."}}},
        {"A then D", {{2, "a", ""}, {4, "d", "ERROR: Destination NOT allowed with this line command."}}},
        {"A then D3",
         {{2, "a", ""}, {4, "d3", "ERROR: Destination NOT allowed with this line command."}}},
        {"A then DD",
         {{2, "a", ""}, {4, "dd", "ERROR: Destination NOT allowed with this line command."}}},
        {"two destinations", {{2, "a", ""}, {4, "b", "ERROR: Destination is ALREADY defined."}}},
        {"two singles", {{2, "c", ""}, {4, "m", "ERROR: Sub-command ALREADY defined."}}},
        {"CC then A inside",
         {{2, "cc", ""}, {4, "cc", ""}, {3, "a", "ERROR: Destination OVERLAPS data block."}}},
    };
    for (const Case& c : cases) {
        Editor e(numbered_lines(8));
        for (const Step& s : c.steps) {
            on_line(e, s.line, s.field);
            // An empty message marks a step that only builds up the pending state, so just the
            // refusal's message is compared.
            if (!s.message.empty()) {
                EXPECT_EQ(e.message(), s.message) << c.name;
            }
        }
        EXPECT_EQ(e.text(), numbered_lines(8)) << c.name;
        EXPECT_NE(e.d.linecmds.state & (line_state::first_mark | line_state::destination), 0);
        // The first steps' fields still show them.
        EXPECT_EQ(prefix(e, c.steps[0].line + 1).substr(0, c.steps[0].field.size()),
                  c.steps[0].field)
            << c.name;
    }
}

TEST(LineCopy, BlockCopiesGoWhereTheDestinationSays)
{
    struct Case { std::string_view destination; int line; std::string text; };
    const Case cases[] = {
        {"a", 8, lines({1, 2, 3, 4, 5, 6, 7, 8, 3, 4, 5, 9, 10})},
        {"a", 2, lines({1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 8, 9, 10})},  // just before the block
        {"b", 6, lines({1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 8, 9, 10})},  // just after it
        {"b", 1, lines({3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"a", 11, lines({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5})},  // END OF TEXT
    };
    for (const Case& c : cases) {
        Editor e(numbered_lines(10));
        on_line(e, 3, "cc");
        on_line(e, 5, "cc");
        on_line(e, c.line, c.destination);
        EXPECT_EQ(e.text(), c.text) << c.destination << c.line;
        EXPECT_EQ(e.d.linecmds.state, 0);
    }
}

TEST(LineCopy, ADestinationTypedFirstWaitsForItsCommand)
{
    Editor e(numbered_lines(5));
    on_line(e, 4, "a");
    EXPECT_EQ(prefix(e, 5), "a       ");
    on_line(e, 1, "c2");
    EXPECT_EQ(e.text(), lines({1, 2, 3, 4, 1, 2, 5}));
    EXPECT_EQ(e.row(6), "line 1");  // the window line is the destination's
}

TEST(LineCopy, ACopyBeyondTheFreeSpaceIsRefused)
{
    const std::string text = numbered_lines(10);
    // 10 bytes above the minimum: "line 1\nline 2\n" is 14.
    Editor e(text, std::uint16_t(text.size() + minimum_free + 10));
    on_line(e, 1, "c2");
    on_line(e, 5, "a");
    EXPECT_EQ(e.message(), "ERROR: NOT enough free space for this operation. Request cancelled.");
    EXPECT_EQ(e.text(), text);
    // Unlike a pairing refusal, this one drops both the source and the destination. If c2 were
    // kept, the c below would be refused as already defined.
    EXPECT_EQ(e.d.linecmds.state, 0);
    // One line is 7 bytes and fits into the 10 that are free.
    on_line(e, 1, "c");
    on_line(e, 5, "a");
    EXPECT_EQ(e.text(), lines({1, 2, 3, 4, 5, 1, 6, 7, 8, 9, 10}));
}

// With ccr each destination runs a copy at once and the source marks stay, so the next a needs no
// new marks. Only F7 ends this.
TEST(LineCopy, RepeatedCopyKeepsItsSourceUntilCancel)
{
    Editor e(numbered_lines(8));
    on_line(e, 1, "ccr");
    on_line(e, 2, "ccr");
    on_line(e, 5, "a");
    on_line(e, 10, "a");  // line 8 of the text now
    EXPECT_EQ(e.text(), lines({1, 2, 3, 4, 5, 1, 2, 6, 7, 8, 1, 2}));
    EXPECT_EQ(prefix(e, 2), "ccr     ");
    e.type("<F7>", EditMode::PrefixArea);
    EXPECT_EQ(e.d.linecmds.state, 0);
    EXPECT_EQ(prefix(e, 2), ".......║");
    EXPECT_EQ(prefix(e, 3), ".......║");
    // After the cancel, a destination finds no source and only waits, so the text must stay as the
    // second copy left it.
    on_line(e, 3, "a");
    EXPECT_EQ(e.text(), lines({1, 2, 3, 4, 5, 1, 2, 6, 7, 8, 1, 2}));
}

TEST(LineMove, BlockMovesAfterItsDestinationAndIsShown)
{
    Editor e(numbered_lines(10));
    on_line(e, 2, "mm");
    on_line(e, 4, "mm");
    on_line(e, 9, "a");
    EXPECT_EQ(e.text(), lines({1, 5, 6, 7, 8, 9, 2, 3, 4, 10}));
    // The moved lines keep the destination's row where the text allows.
    EXPECT_EQ(e.row(8), "line 2");
    EXPECT_EQ(e.row(10), "line 4");
}

TEST(LineMove, MovesBeforeTheBlockAndOntoItself)
{
    struct Case { int line; std::string_view destination; std::string text; };
    const Case cases[] = {
        {1, "b", lines({4, 5, 1, 2, 3, 6})},
        {4, "b", numbered_lines(6)},  // before its own first line: unchanged
        {7, "b", lines({1, 2, 3, 6, 4, 5})},  // END OF TEXT
    };
    for (const Case& c : cases) {
        Editor e(numbered_lines(6));
        on_line(e, 4, "m2");
        on_line(e, c.line, c.destination);
        EXPECT_EQ(e.text(), c.text) << c.line;
    }
}

TEST(LinePending, MarksFollowEditsAndScrollingUntilTheSetIsComplete)
{
    Editor e(numbered_lines(60));
    on_line(e, 3, "cc");
    // Text editing makes line 1 longer: the pending mark moves with its line.
    e.d.session.cursor = {1, 2};
    e.type("<Ins>xyz<Enter>");
    e.d.session.cursor.row = 1;
    e.type("<C-PgDn>", EditMode::PrefixArea);
    int row = 1;
    while (row <= window_rows && e.row(row) != "line 40")
        ++row;
    ASSERT_LE(row, window_rows);
    EXPECT_EQ(prefix(e, row), ".......║");
    e.d.session.cursor.row = std::uint8_t(row);
    e.type("cc<Enter>", EditMode::PrefixArea);
    e.d.session.cursor.row = 1;
    e.type("<C-PgUp>", EditMode::PrefixArea);
    ASSERT_EQ(e.row(4), "line 3");
    EXPECT_EQ(prefix(e, 4), "cc      ");  // shown again in its field
    on_line(e, 2, "b");
    std::string expected = "xyzline 1\n";
    for (int n = 3; n <= 40; ++n)
        expected += "line " + std::to_string(n) + "\n";
    for (int n = 2; n <= 60; ++n)
        expected += "line " + std::to_string(n) + "\n";
    EXPECT_EQ(e.text(), expected);
}

TEST(LinePending, TypingOverAPendingFieldReplacesIt)
{
    Editor e(numbered_lines(8));
    on_line(e, 6, "dd");
    on_line(e, 6, "dd");
    EXPECT_EQ(e.text(), numbered_lines(8));  // still one mark
    on_line(e, 2, "dd");
    EXPECT_EQ(e.text(), lines({1, 7, 8}));
}

TEST(LinePending, ErasingAPendingFieldReleasesIt)
{
    Editor e(numbered_lines(8));
    on_line(e, 6, "cc");
    e.d.session.cursor.row = 7;
    e.type("<C-End><Enter>", EditMode::PrefixArea);
    EXPECT_EQ(e.d.linecmds.state, 0);
    EXPECT_EQ(prefix(e, 7), ".......║");
}

TEST(LinePending, PendingCommandsEndWithTheirFile)
{
    Editor e(numbered_lines(8));
    on_line(e, 3, "cc");
    e.d.session.edit_mode = EditMode::FileEnded;  // as END and QUIT leave it
    run_mode_loops(e.d);
    EXPECT_EQ(e.d.linecmds.state, 0);
    // The next file's window shows no field of the old one.
    release_rows(e.d.buffer, 1, window_rows);
    // The rows are built anew from the buffer, so a mark that had outlived its file would show in
    // the prefix of row 4.
    fill_rows(e.d.buffer, e.d.options, 1, 0, window_rows);
    redraw_rows(e.d, 1, window_rows);
    EXPECT_EQ(prefix(e, 4), ".......║");
    on_line(e, 5, "a");  // waits alone: no copy is left to run
    // The state is compared whole and not by a mask: a first mark left over from the ended file
    // would add its bit.
    EXPECT_EQ(e.d.linecmds.state, line_state::pending | line_state::destination);
    EXPECT_EQ(e.text(), numbered_lines(8));
}

TEST(LineCase, GatherAndCaseChangesWorkOnTheBlock)
{
    struct Case { std::string_view text, first, last, result; };
    constexpr Case cases[] = {
        {"ab\ncd\nef\nx\n", "gg", "gg", "ab cd ef\nx\n"},
        {"a1b\ncd\nq\n", "uu", "uu", "A1B\nCD\nq\n"},
        {"AbC\nDE\n", "l2", "", "abc\nde\n"},
        {"ab\ncd\n", "g", "", "ab\ncd\n"},
    };
    for (const Case& c : cases) {
        Editor e(c.text);
        on_line(e, 1, c.first);
        if (!c.last.empty())
            on_line(e, c.first == "gg" ? 3 : 2, c.last);
        EXPECT_EQ(e.text(), c.result) << c.first;
    }
}

TEST(LineCase, GatherPastTheLongestLineIsRefused)
{
    // The string has 69 characters and fills seventy bytes only with its newline. Two of them
    // joined by a blank make 139 characters, which fits; the blank and the y would make 141, which
    // does not.
    const std::string seventy(69, 'x');
    const std::string text = seventy + "\n" + seventy + "\n" + "y\n";  // 70 + 70 + 2 bytes
    Editor e(text);
    on_line(e, 1, "g3");
    EXPECT_EQ(e.message(), "ERROR: GATHER will exceed maximum line length. Request cancelled.");
    EXPECT_EQ(e.text(), text);
    on_line(e, 1, "g2");
    EXPECT_EQ(e.text(), seventy + " " + seventy + "\ny\n");
}

TEST(LineExtract, WithoutAnExtractFileTheTextStaysAndNothingIsPending)
{
    for (std::string_view field : {"e", "e2"}) {
        Editor e(numbered_lines(3));
        on_line(e, 2, field);
        EXPECT_EQ(e.message(), "ERROR: EXTRACT file is NOT open. Request cancelled") << field;
        EXPECT_EQ(e.text(), numbered_lines(3));
        // This refusal also drops the command, so the user types it again once an extract file is
        // open.
        EXPECT_EQ(e.d.linecmds.state, 0);
    }
}

TEST(LinePrefixMode, ReadOnlyInputGoesToTheCommandLine)
{
    Editor e(numbered_lines(3));
    e.d.options.file_switches |= file_switch::read_only;
    // No key is typed: entering the prefix mode is enough to be turned away from a read-only file.
    e.type("", EditMode::PrefixArea);
    EXPECT_EQ(e.message(), "ERROR: Input file is READ ONLY, cannot modify.");
    EXPECT_EQ(e.d.session.edit_mode, EditMode::CommandLine);
}

TEST(LinePrefixMode, RightAndLineLeaveForTextEditing)
{
    // Right leaves from the prefix field's last position, 8.
    for (std::string_view key : {"<Right><Right><Right><Right><Right><Right><Right><Right>", "<F3>"}) {
        Editor e(numbered_lines(3));
        // The pair is column 1, row 2. From there seven Rights reach position 8 and the eighth
        // leaves the field.
        e.d.session.cursor = {1, 2};
        e.type(std::string(key), EditMode::PrefixArea);
        EXPECT_EQ(e.d.session.edit_mode, EditMode::TextEditing) << key;
        EXPECT_EQ(prefix(e, 2), ".......║");
    }
}

} // namespace
} // namespace veltrane
