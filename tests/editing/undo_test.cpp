// UNDO and REDO through the real mode loops: each kind of step taken back
// gives the text byte for byte as it was before, REDO as it was after; the
// cursor, the keys, the modified bit and the refusals.
#include <gtest/gtest.h>

#include "editing/editor_fixture.hpp"

namespace veltrane {
namespace {

using testing::Editor;

// KEYS takes the labels from set 0 to set 1, where F2 is REDO; three more
// bring set 0 back, where F8 is UNDO.
constexpr std::string_view undo_key = "<F8>";
constexpr std::string_view redo_key = "<F1><F2><F1><F1><F1>";

// Types on in the mode the keys before left.
void go_on(Editor& e, std::string_view keys)
{
    e.type(keys, e.d.session.edit_mode);
}

const std::string text_of_case = "alpha one\n\tbeta two\ngamma three\ndelta four\n"
                                 "epsilon five\nzeta six\neta seven\n";

struct StepCase {
    std::string_view name;
    std::string_view setup;  // keys before the step; their changes are steps of their own
    std::string_view step;   // the keys of the one step
};

constexpr StepCase step_cases[] = {
    {"overtype", "<Down>", "XYZ<Down>"},
    {"insert", "<Down><Right><Right>", "<Ins>abc<Down>"},
    {"typing on a tab line", "<Down><Down>", "<Right>q<Up>"},
    {"Del and Backspace", "<Down><Right><Right><Right>", "<Del><Del><BS><Down>"},
    {"End erases to the line end", "<Down><Right><Right>", "<End><Down>"},
    {"a line left by scrolling", "<Down>", "qq<PgDn>"},
    {"DELETE", "<Down><Down><Down>", "<F6>"},
    {"UNDELE", "<Down><Down><F6>", "<F1><F6><F1><F1><F1>"},
    {"SPLIT", "<Down><Right><Right><Right>", "<F1><F7><F1><F1><F1>"},
    {"INSERT's lines", "<Down>", "<F5>one<Enter>two<Enter><Enter>"},
    {"D line command", "<F3><Down><Down>", "d<Enter>"},
    {"DD block", "<F3><Down>", "dd<Enter><Down>dd<Enter>"},
    {"CC copy after", "<F3><Down>", "cc<Enter>cc<Enter><Down><Down>a<Enter>"},
    {"MM move before", "<F3><Down><Down><Down><Down>", "mm<Enter>mm<Enter><Up><Up><Up><Up>b<Enter>"},
    {"UU upper case", "<F3><Down>", "uu<Enter><Down>uu<Enter>"},
    {"G gather", "<F3><Down>", "g2<Enter>"},
    {"T tabs to blanks", "<F3><Down><Down>", "t<Enter>"},
    {"K centre", "<F3><Down>", "k<Enter>"},
    {"FF fill", "<F3><Down>", "ff<Enter><Down><Down>ff<Enter>"},
    {"CHANGE of every occurrence", "", "<F2>cd /a/AA/ *<Enter>"},
    {"the change key", "<F2>cd /e/E/<Enter>", "<F10>"},
};

TEST(Undo, EachKindOfStepTakenBackAndMadeAgain)
{
    for (const StepCase& c : step_cases) {
        SCOPED_TRACE(c.name);
        Editor e(text_of_case);
        e.d.options.right_margin = 16;  // for the formatting commands
        e.type(c.setup);
        end_line_step(e.d);
        const std::string before = e.text();
        go_on(e, c.step);
        end_line_step(e.d);
        const std::string after = e.text();
        ASSERT_NE(after, before);
        go_on(e, undo_key);
        EXPECT_EQ(e.text(), before);
        go_on(e, redo_key);
        EXPECT_EQ(e.text(), after);
        // And back again: the step is the same however often it is taken.
        go_on(e, undo_key);
        EXPECT_EQ(e.text(), before);
    }
}

TEST(Undo, UndoOnTheLineStillBeingEditedTakesItsTypingBack)
{
    Editor e(text_of_case);
    e.type("<Down>XYZ");
    EXPECT_NE(e.message().find("8 UNDO"), std::string::npos) << e.message();
    go_on(e, undo_key);
    EXPECT_EQ(e.text(), text_of_case);
    EXPECT_EQ(e.row(2), "alpha one");
    go_on(e, redo_key);
    EXPECT_EQ(e.text().substr(0, 10), "XYZha one\n");
}

TEST(Undo, UndoingEverythingGivesTheLoadedTextUnmodified)
{
    Editor e(text_of_case);
    e.type("<Down>one<Down>two<Down><F6><F3><Down>dd<Enter><Down>dd<Enter><F2>cd /e/X/ *<Enter>");
    end_line_step(e.d);
    const std::string edited = e.text();
    ASSERT_NE(edited, text_of_case);
    ASSERT_NE(e.d.buffer.text.flags & buffer_flag::modified, 0);
    for (int i = 0; i < 5; ++i)
        undo_change(e.d);
    EXPECT_EQ(e.text(), text_of_case);
    EXPECT_EQ(e.d.buffer.text.flags & buffer_flag::modified, 0);
    clear_message(e.d);
    undo_change(e.d);
    EXPECT_EQ(e.message(), "ERROR: There is NOTHING to undo.");
    for (int i = 0; i < 5; ++i)
        redo_change(e.d);
    EXPECT_EQ(e.text(), edited);
    EXPECT_NE(e.d.buffer.text.flags & buffer_flag::modified, 0);
    clear_message(e.d);
    redo_change(e.d);
    EXPECT_EQ(e.message(), "ERROR: There is NOTHING to redo.");
}

TEST(Undo, ANewChangeAfterUndoDropsTheStepsToRedo)
{
    Editor e(text_of_case);
    e.type("<Down>one<Down>two<Down>");
    undo_change(e.d);
    e.type("<Up>new<Down>");
    end_line_step(e.d);
    const std::string edited = e.text();
    clear_message(e.d);
    redo_change(e.d);
    EXPECT_EQ(e.message(), "ERROR: There is NOTHING to redo.");
    EXPECT_EQ(e.text(), edited);
    undo_change(e.d);
    undo_change(e.d);
    EXPECT_EQ(e.text(), text_of_case);
}

TEST(Undo, CursorAndWindowStandWhereTheStepWasMade)
{
    Editor e(testing::numbered_lines(100));
    // line 40 on row 10 edited at column 4, then the window goes elsewhere
    e.type("<C-PgDn><C-PgDn><C-PgDn><Down><Down><Down><Down><Down><Down><Down><Down><Down>");
    const std::string edited_line = e.row(e.d.session.cursor.row);
    const int row = e.d.session.cursor.row;
    e.type("<Right><Right><Right>XY<Down><C-Home>");
    undo_change(e.d);
    EXPECT_EQ(e.d.session.cursor.row, row);
    EXPECT_EQ(e.d.session.cursor.column, 4);
    EXPECT_EQ(e.row(row), edited_line);
    redo_change(e.d);
    EXPECT_EQ(e.d.session.cursor.row, row);
    EXPECT_EQ(e.row(row).substr(0, 5), edited_line.substr(0, 3) + "XY");
}

TEST(Undo, KeyLabelsShowOnlyWhileThereIsAStep)
{
    Editor e(text_of_case);
    EXPECT_EQ(e.message().find("UNDO"), std::string::npos);
    e.type("<Down>X<Down>");
    EXPECT_NE(e.message().find("8 UNDO"), std::string::npos) << e.message();
    e.type(undo_key);
    EXPECT_EQ(e.message().find("UNDO"), std::string::npos) << e.message();
    e.type("<F1>");
    EXPECT_NE(e.message().find("2 REDO"), std::string::npos) << e.message();
    e.type("<F2>");
    EXPECT_EQ(e.message().find("REDO"), std::string::npos) << e.message();
}

TEST(Undo, PendingLineCommandsFollowTheText)
{
    Editor e(text_of_case);
    // DD pending on "delta four", then a line above it deleted and brought back
    e.type("<F3><Down><Down><Down><Down>dd<Enter><F3><Up><Up><Up><F6>");
    e.type(undo_key);
    ASSERT_EQ(e.text(), text_of_case);
    // the pending DD still stands on "delta four": a DD on "gamma three" ends the block there
    e.type("<F3><Down>dd<Enter>");
    EXPECT_EQ(e.text(), "alpha one\n\tbeta two\nepsilon five\nzeta six\neta seven\n");
}

TEST(Undo, ReadOnlyRefusesTheCommands)
{
    Editor e(text_of_case);
    e.d.options.file_switches |= file_switch::read_only;
    undo_change(e.d);
    EXPECT_EQ(e.message(), "ERROR: Input file is READ ONLY, cannot modify.");
    redo_change(e.d);
    EXPECT_EQ(e.message(), "ERROR: Input file is READ ONLY, cannot modify.");
}

} // namespace
} // namespace veltrane
