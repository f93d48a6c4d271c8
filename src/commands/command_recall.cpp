// The command recall ring: stores, steps through and loads the last four commands. Writes only
// the CommandRecall and the command-line record it is given.
#include "commands/command_recall.hpp"

#include <algorithm>
#include <cassert>

namespace veltrane {

namespace {

constexpr std::uint8_t command_entry_options =
    entry_option::no_offset | entry_option::macro_text_allowed | entry_option::plain_tab;
constexpr std::uint8_t command_column_offset = 10;  // the field starts in column 10 of row 24

void copy_into(RecallEntry& entry, const LineRecord& line)
{
    entry.length = line.length;
    std::copy_n(line.text.begin(), entry.text.size(), entry.text.begin());
}

} // namespace

RecallStart prepare_command_line(CommandRecall& recall, LineRecord& line)
{
    line.flags = line_flag::is_new;
    line.entry_options = command_entry_options;
    line.maximum_length = command_field_size;
    line.screen_column_offset = command_column_offset;
    line.selector = 1;
    line.length = 0;
    line.text.fill(0);
    if (recall.position == 0)
        return RecallStart::Empty;
    assert(recall.position <= recall.entries.size());
    const RecallEntry& entry = recall.entries[recall.position - 1];
    if (entry.length == 0) {
        recall.position = 0;
        return RecallStart::EmptyEntry;
    }
    line.length = std::uint8_t(entry.length);
    std::ranges::copy(entry.text, line.text.begin());
    line.flags = 0;
    return RecallStart::Recalled;
}

void save_command(CommandRecall& recall, const LineRecord& line)
{
    const bool worth_keeping = (line.flags & line_flag::changed) != 0 && line.length > 1;
    if (worth_keeping && recall.position == 0) {
        // Entries 1 to 3 move down one place; entry 4 drops out.
        std::shift_right(recall.entries.begin(), recall.entries.end(), 1);
        copy_into(recall.entries[0], line);
    } else if (worth_keeping) {
        copy_into(recall.entries[recall.position - 1], line);
    }
    recall.position = 0;
}

RecallStep step_recall(CommandRecall& recall)
{
    ++recall.position;
    if (recall.position > recall.entries.size()) {
        recall.position = 0;
        return RecallStep::Reload;
    }
    if (recall.entries[recall.position - 1].length == 0) {
        recall.position = 0;
        return RecallStep::Keep;
    }
    return RecallStep::Reload;
}

} // namespace veltrane
