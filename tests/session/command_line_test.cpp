/*
 * Runs typed commands through execute_command with a small stub table and steps back through them
 * with key_recall, all on one shared DataArea. The stub handlers append what they saw to a list
 * that the tests read back, next to the recorded tones, the screen rows and the recall ring. A
 * test lays text in the command field as the field editor would leave it, executes it, and checks
 * those results. After key_recall the tests call prepare_command_field before they read the field,
 * because that call brings the recalled command into it.
 */
#include "session/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/command_recall.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"
#include "session/key_actions.hpp"
#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

using test::Machine;
using Tones = std::vector<std::string>;

const std::string not_recognized = "ERROR: Command is NOT recognized.";

// What the stub handlers saw: the row that ran and the words of the shared TokenList.
struct Run {
    std::string row;
    std::vector<std::string> words;
};
// Handlers receive nothing but the DataArea, so their notes go to this namespace variable. It
// outlives each fixture, and SetUp must empty it.
std::vector<Run> runs;

void note_run(DataArea& data, std::string row)
{
    const LineRecord& line = data.commands.command_line;
    const std::span<const std::uint8_t> text(line.text.data(), command_field_size);
    Run run{std::move(row), {}};
    // Token numbers start at 1: word 1 is the command word, and the word numbered count is still
    // included.
    for (std::size_t k = 1; k <= data.commands.tokens.count; ++k) {
        const auto word = token_word(text, data.commands.tokens, k);
        // The bytes are copied into strings, so a Run stays valid after the next command
        // overwrites the field.
        run.words.emplace_back(word.begin(), word.end());
    }
    runs.push_back(run);
}

CommandResult run_bottom(DataArea& d) { note_run(d, "BOTTOM"); return CommandResult::Done; }
CommandResult run_bounds(DataArea& d) { note_run(d, "BOUNDS"); return CommandResult::Done; }
CommandResult run_cd(DataArea& d) { note_run(d, "CD"); return CommandResult::Done; }
CommandResult run_changed(DataArea& d) { note_run(d, "CHANGED"); return CommandResult::Done; }
CommandResult run_sd(DataArea& d) { note_run(d, "SD"); return CommandResult::Done; }
CommandResult run_searchd(DataArea& d) { note_run(d, "SEARCHD"); return CommandResult::Done; }
CommandResult run_set(DataArea& d) { note_run(d, "SET"); return CommandResult::Done; }
// Notes the run before it answers NotBuilt, so a test can tell a row that ran and declined from a
// word that matched no row.
CommandResult run_not_built(DataArea& d) { note_run(d, "TABS"); return CommandResult::NotBuilt; }

// The same order rules as the command table, on a few rows whose handlers only take note.
constexpr std::array<CommandRow, 8> stub_table{{
    {"BOTTOM", RowKind::Command, run_bottom},   {"BOUNDS", RowKind::Command, run_bounds},
    {"CD", RowKind::Command, run_cd},           {"CHANGED", RowKind::Command, run_changed},
    {"SD", RowKind::Command, run_sd},           {"SEARCHD", RowKind::Command, run_searchd},
    {"SET", RowKind::Command, run_set},         {"TABS", RowKind::Command, run_not_built},
}};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        runs.clear();
        assign_key_list(d.screen, normal_key_list, d.screen.keys.actions);
        write_status_fields(d.screen, d.options, d.buffer);
        d.session.edit_mode = EditMode::CommandLine;
    }

    // The field as edit_field leaves it when the user has typed text and pressed Enter.
    void type(std::string_view text)
    {
        // The text goes in after this call, since the call can itself fill the field, as the
        // RECALL tests show.
        prepare_command_field(d);
        LineRecord& line = d.commands.command_line;
        line.text.fill(0);
        std::ranges::copy(text, line.text.begin());
        std::size_t end = text.size();
        // Trailing blanks do not count. For "  sEt  " end falls from 7 to 5, so 0x0A goes to index
        // 5 and the length is 6. An empty or blank text gives end 0 and length 1, the 0x0A alone.
        while (end > 0 && text[end - 1] == ' ')
            --end;
        line.text[end] = 0x0A;
        line.length = std::uint8_t(end + 1);
        line.flags = std::uint8_t(line.flags | line_flag::changed);
    }

    void enter(std::string_view text)
    {
        type(text);
        execute_command(d, stub_table);
    }

    std::string field() const
    {
        // The length counts the closing 0x0A, which is left off here. Length 0 has to be answered
        // first, or the end iterator would lie before the beginning.
        const LineRecord& line = d.commands.command_line;
        if (line.length == 0)
            return "";
        return std::string(line.text.begin(), line.text.begin() + line.length - 1);
    }

    // Must stay declared before d, which is bound to its data: members are initialized in the
    // order of their declaration.
    Machine m;
    DataArea& d = *m.data;
};

TEST_F(CommandLine, WordSelectsFirstRowItBeginsAfterFolding)
{
    struct Case { std::string_view typed, row; };
    // "Bo" fits BOTTOM and BOUNDS, and the upper row wins; "bou" fails on BOTTOM's third letter
    // and goes on to BOUNDS. In the same way "se" stops at SEARCHD, which stands above SET, and
    // only "set" gets past it.
    constexpr Case cases[] = {
        {"b", "BOTTOM"}, {"Bo", "BOTTOM"},   {"bou", "BOUNDS"}, {"c", "CD"},
        {"change", "CHANGED"}, {"S", "SD"},  {"se", "SEARCHD"}, {"set", "SET"},
        {"  sEt  ", "SET"},
    };
    for (const Case& c : cases) {
        runs.clear();
        enter(c.typed);
        ASSERT_EQ(runs.size(), 1u) << c.typed;
        EXPECT_EQ(runs[0].row, c.row) << c.typed;
    }
    // The tones are not cleared between the words, so this one check covers all of them.
    EXPECT_EQ(m.sound.tones, Tones{});
}

TEST_F(CommandLine, UnknownOrNotBuiltCommandIsNotRecognized)
{
    // Both ways to the same answer: the first three words match no row ("bottoms" and "searchdd"
    // are longer than the names they begin like), while "tabs" finds a row whose handler answers
    // NotBuilt.
    for (std::string_view typed : {"bottoms", "x 5", "searchdd", "tabs 9"}) {
        // Without clearing tones and message, a later word could pass on what an earlier one left
        // behind.
        m.sound.tones.clear();
        clear_message(d);
        enter(typed);
        EXPECT_EQ(m.row_text(25).substr(0, not_recognized.size()), not_recognized) << typed;
        EXPECT_EQ(m.sound.tones, Tones{"ErrorTone"}) << typed;
    }
    // TABS ran and answered that it is not built; nothing else ran.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].row, "TABS");
}

TEST_F(CommandLine, OnlyTheCommandWordIsFolded)
{
    enter("set vScroll Half");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].words, (std::vector<std::string>{"SET", "vScroll", "Half"}));
    // The folded command word is written back into the field itself, while the words after it keep
    // their case.
    EXPECT_EQ(field(), "SET vScroll Half");
    // The ring keeps the command as it was typed.
    const RecallEntry& newest = d.commands.recall.entries[0];
    EXPECT_EQ(std::string(newest.text.begin(), newest.text.begin() + newest.length - 1),
              "set vScroll Half");
}

TEST_F(CommandLine, NineWordsAreSeenAsEight)
{
    // Words 1 to 8 are "sd" and the digits 1 to 7, so the last one seen is "7" and the "8" is
    // dropped.
    enter("sd 1 2 3 4 5 6 7 8");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].words.size(), 8u);
    EXPECT_EQ(runs[0].words.back(), "7");
}

TEST_F(CommandLine, BlankFieldRunsNothingAndStaysOutOfTheRing)
{
    enter("");
    enter("      ");
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(m.sound.tones, Tones{});
    EXPECT_EQ(d.commands.recall.entries[0].length, 0);
}

// RECALL steps from the newest command to the oldest, then empties the field; each loaded
// command is drawn on row 24 over the template, whose status fields stay to its right.
TEST_F(CommandLine, RecallLoadsNewestFirstThenEmptiesTheField)
{
    // Five commands go in but only four come back: "b", the oldest, is no longer in the ring when
    // the fifth RECALL empties the field.
    for (std::string_view c : {"b", "set x", "c /a/b/", "bou 3 9", "se two"})
        enter(c);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(key_recall(d), KeyResult::Again) << i;
        prepare_command_field(d);
        seen.push_back(field());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"se two", "bou 3 9", "c /a/b/", "set x", ""}));
    // Position 0 is the state before any RECALL, so the next one loads the newest command again.
    EXPECT_EQ(d.commands.recall.position, 0);

    ASSERT_EQ(key_recall(d), KeyResult::Again);
    prepare_command_field(d);
    EXPECT_EQ(m.row_text(24, 1, 17), "COMMAND→ se two  ");
    EXPECT_EQ(m.row_text(24, 31, 33), "MD→");
}

// With one command saved, the second RECALL meets an unused entry and answers Done. That differs
// from stepping past a full ring, where the answer is Again and the field is emptied.
TEST_F(CommandLine, RecallPastTheLastSavedCommandKeepsTheField)
{
    enter("b");
    ASSERT_EQ(key_recall(d), KeyResult::Again);
    prepare_command_field(d);
    EXPECT_EQ(field(), "b");
    EXPECT_EQ(key_recall(d), KeyResult::Done);  // entry 2 is empty: the field stays
    EXPECT_EQ(d.commands.recall.position, 0);
    EXPECT_EQ(key_recall(d), KeyResult::Again);  // and the next RECALL starts from the newest again
    EXPECT_EQ(d.commands.recall.position, 1);
}

TEST_F(CommandLine, ExecutedRecalledCommandKeepsTheRingOrder)
{
    for (std::string_view c : {"b", "set x", "se two"})
        enter(c);
    ASSERT_EQ(key_recall(d), KeyResult::Again);
    ASSERT_EQ(key_recall(d), KeyResult::Again);
    prepare_command_field(d);  // "set x", unchanged
    // Called directly and not through enter, because type would rewrite the field and set its
    // changed flag.
    execute_command(d, stub_table);
    ASSERT_EQ(key_recall(d), KeyResult::Again);
    prepare_command_field(d);
    // Had "set x" been saved again it would now be the newest; had the position not gone back to
    // the start, "b" would come up.
    EXPECT_EQ(field(), "se two");
    EXPECT_EQ(runs.back().row, "SET");
}

} // namespace
} // namespace veltrane
