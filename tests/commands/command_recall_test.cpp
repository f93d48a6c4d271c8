/*
 * Exercises the ring of the four newest commands directly on a CommandRecall and a LineRecord,
 * without a window or keys. A round starts with prepare_command_line, which loads the field from
 * the entry that recall.position names, or empties it at position 0. Typing is imitated by filling
 * the record, and save_command then enters the field or replaces the recalled entry, and sets the
 * position back to 0. step_recall moves the position on between rounds and tells whether the field
 * must be prepared again.
 */
#include "commands/command_recall.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace veltrane {
namespace {

// The field as edit_field leaves it after the user typed text and pressed Enter.
void type_command(LineRecord& line, std::string_view text)
{
    // Clearing the whole text first keeps the tail of a longer earlier command from staying behind
    // the new one.
    line.text.fill(0);
    std::copy(text.begin(), text.end(), line.text.begin());
    line.text[text.size()] = 0x0A;
    // The length counts the closing 0x0A, so "top" has length 4 and an empty field with Enter has
    // length 1.
    line.length = std::uint8_t(text.size() + 1);
    // save_command goes by this flag: a field without it is taken as not edited and leaves the
    // entries alone.
    line.flags |= line_flag::changed;
}

// k counts from 1, newest first, as recall.position does; the array itself starts at 0.
std::string entry_text(const CommandRecall& recall, std::size_t k)
{
    const RecallEntry& e = recall.entries[k - 1];
    // An unused entry has length 0, without even a 0x0A. It must be caught here, or the
    // subtraction below would put the end before the beginning.
    if (e.length == 0)
        return "(empty)";
    return {e.text.begin(), e.text.begin() + e.length - 1};
}

std::string field_text(const LineRecord& line)
{
    if (line.length == 0)
        return "";
    return {line.text.begin(), line.text.begin() + line.length - 1};
}

// Runs one command through the ring as the command line does: prepare, type, Enter.
void enter_command(CommandRecall& recall, LineRecord& line, std::string_view text)
{
    (void)prepare_command_line(recall, line);
    type_command(line, text);
    save_command(recall, line);
}

class CommandRecallTest : public ::testing::Test {
protected:
    CommandRecall recall{};
    LineRecord line{};
};

TEST_F(CommandRecallTest, PreparedFieldIsEmptyAndNew)
{
    // Leftovers are planted so that the checks below prove the field is cleared, not that it was
    // zero from the start.
    line.text.fill('z');
    line.length = 9;
    EXPECT_EQ(prepare_command_line(recall, line), RecallStart::Empty);
    EXPECT_EQ(line.flags, line_flag::is_new);
    EXPECT_EQ(line.entry_options, 0x0D);
    EXPECT_EQ(line.maximum_length, 70);
    EXPECT_EQ(line.screen_column_offset, 10);
    EXPECT_EQ(line.selector, 1);
    EXPECT_EQ(line.length, 0);
    EXPECT_EQ(line.text[0], 0);
    EXPECT_EQ(line.text[69], 0);
}

TEST_F(CommandRecallTest, KeepsTheFourNewestCommandsNewestFirst)
{
    // Five commands go into four places, so "top", the oldest, drops out.
    for (std::string_view c : {"top", "bottom", "up 5", "down 2", "sd /x/"})
        enter_command(recall, line, c);
    EXPECT_EQ(entry_text(recall, 1), "sd /x/");
    EXPECT_EQ(entry_text(recall, 2), "down 2");
    EXPECT_EQ(entry_text(recall, 3), "up 5");
    EXPECT_EQ(entry_text(recall, 4), "bottom");
    // Six characters of "sd /x/" and the 0x0A.
    EXPECT_EQ(recall.entries[0].length, 7);
    EXPECT_EQ(recall.position, 0);
}

TEST_F(CommandRecallTest, EmptyOrUnchangedFieldsDoNotEnter)
{
    enter_command(recall, line, "top");
    (void)prepare_command_line(recall, line);
    type_command(line, "");  // Enter on an empty field: length 1
    save_command(recall, line);
    (void)prepare_command_line(recall, line);
    // Length 1 again, but this time without the changed flag, so both ways of entering nothing are
    // covered.
    line.length = 1;         // nothing typed at all
    save_command(recall, line);
    EXPECT_EQ(entry_text(recall, 1), "top");
    EXPECT_EQ(entry_text(recall, 2), "(empty)");
}

TEST_F(CommandRecallTest, RecallStepsThroughEntriesThenEmptiesTheField)
{
    for (std::string_view c : {"a", "b", "c", "d"})
        enter_command(recall, line, c);
    for (std::string_view expected : {"d", "c", "b", "a"}) {
        ASSERT_EQ(step_recall(recall), RecallStep::Reload);
        ASSERT_EQ(prepare_command_line(recall, line), RecallStart::Recalled);
        EXPECT_EQ(field_text(line), expected);
        EXPECT_EQ(line.flags, 0);  // loaded, not new: edit_field keeps the text
    }
    // Past the fourth: the field empties and the next RECALL starts again at the newest.
    EXPECT_EQ(step_recall(recall), RecallStep::Reload);
    EXPECT_EQ(prepare_command_line(recall, line), RecallStart::Empty);
    EXPECT_EQ(step_recall(recall), RecallStep::Reload);
    // The step after the emptied field lands on entry 1, not on a fifth place.
    EXPECT_EQ(recall.position, 1);
}

TEST_F(CommandRecallTest, LandingOnAnEmptyEntryKeepsTheField)
{
    enter_command(recall, line, "top");
    enter_command(recall, line, "bottom");
    EXPECT_EQ(step_recall(recall), RecallStep::Reload);
    EXPECT_EQ(step_recall(recall), RecallStep::Reload);
    // Only two entries are filled. The third step meets an empty one, answers Keep so that the
    // field stays as it is, and puts the position back to 0; the step after it starts at the
    // newest again.
    EXPECT_EQ(step_recall(recall), RecallStep::Keep);
    EXPECT_EQ(recall.position, 0);
    EXPECT_EQ(step_recall(recall), RecallStep::Reload);
    EXPECT_EQ(recall.position, 1);

    // A position naming an empty entry prepares an empty field and asks for ClickLow.
    recall.position = 4;
    EXPECT_EQ(prepare_command_line(recall, line), RecallStart::EmptyEntry);
    // Preparing resets the position itself, so a later save cannot write into the empty entry.
    EXPECT_EQ(recall.position, 0);
    EXPECT_EQ(line.length, 0);
}

TEST_F(CommandRecallTest, EditedRecalledCommandReplacesItsEntryInPlace)
{
    // Newest first the ring holds "bottom", "up 5", "top", so two steps reach "up 5" at position
    // 2.
    for (std::string_view c : {"top", "up 5", "bottom"})
        enter_command(recall, line, c);
    (void)step_recall(recall);
    (void)step_recall(recall);
    ASSERT_EQ(prepare_command_line(recall, line), RecallStart::Recalled);
    ASSERT_EQ(field_text(line), "up 5");
    type_command(line, "up 7");
    save_command(recall, line);
    // The edited command keeps place 2: "bottom" is still the newest and the fourth entry is still
    // empty, so nothing was pushed down.
    EXPECT_EQ(entry_text(recall, 1), "bottom");
    EXPECT_EQ(entry_text(recall, 2), "up 7");
    EXPECT_EQ(entry_text(recall, 3), "top");
    EXPECT_EQ(entry_text(recall, 4), "(empty)");
    EXPECT_EQ(recall.position, 0);
}

TEST_F(CommandRecallTest, UnchangedOrBlankedRecalledCommandLeavesTheRing)
{
    for (std::string_view c : {"top", "bottom"})
        enter_command(recall, line, c);
    const CommandRecall before = recall;
    (void)step_recall(recall);
    ASSERT_EQ(prepare_command_line(recall, line), RecallStart::Recalled);
    save_command(recall, line);  // run again as it was
    // The position goes back to 0 even when nothing is saved. Otherwise the next step would go on
    // to entry 2 instead of the newest.
    EXPECT_EQ(recall.position, 0);

    (void)step_recall(recall);
    ASSERT_EQ(prepare_command_line(recall, line), RecallStart::Recalled);
    // This sets the changed flag with length 1: an edit that leaves only the 0x0A must not
    // overwrite the recalled entry with a blank.
    type_command(line, "");      // blanked out, then Enter
    save_command(recall, line);
    for (std::size_t k = 1; k <= 4; ++k)
        EXPECT_EQ(entry_text(recall, k), entry_text(before, k)) << k;
}

} // namespace
} // namespace veltrane
