// Running a typed command and the RECALL action. Writes the command field, the recall ring
// and the shared TokenList; draws only row 24 and, through show_error, row 25.
#include "commands/command_line.hpp"

#include <span>

#include "commands/command_messages.hpp"
#include "commands/command_recall.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "screen/display.hpp"
#include "screen/key_actions.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

std::span<std::uint8_t> field_text(LineRecord& line)
{
    return std::span<std::uint8_t>(line.text).first(command_field_size);
}

} // namespace

void execute_command(DataArea& data, std::span<const CommandRow> table)
{
    CommandState& commands = data.commands;
    LineRecord& line = commands.command_line;
    save_command(commands.recall, line);
    if (line.length <= 1)
        return;
    if (tokenize(field_text(line), commands.tokens, blank) == 0)
        return;
    // Only the command word is folded; the arguments reach the handler as typed.
    const std::span<std::uint8_t> word = token_word(field_text(line), commands.tokens, 1);
    fold_upper(word);
    const CommandRow* row = find_table_row(table, RowKind::Command, word);
    if (row == nullptr || row->run == nullptr || row->run(data) == CommandResult::NotBuilt)
        show_error(data, message_text(CommandMessage::NotRecognized));
}

void draw_command_row(DataArea& data)
{
    draw_command_template(data);
    const LineRecord& line = data.commands.command_line;
    // An empty field would blank the status fields; the template shows it well enough.
    if (line.length > 0)
        draw_record(data, command_field_row, line);
}

void prepare_command_field(DataArea& data)
{
    switch (prepare_command_line(data.commands.recall, data.commands.command_line)) {
    case RecallStart::Empty:
        break;
    case RecallStart::Recalled:
        draw_command_row(data);
        break;
    case RecallStart::EmptyEntry:
        play(data, Service::ClickLow);
        break;
    }
}

// Advances the recall position; 1 makes the loop prepare the field again, which loads the
// command of the new position or, back at 0, empties the field.
std::uint8_t key_recall(DataArea& data)
{
    return std::uint8_t(step_recall(data.commands.recall));
}

} // namespace veltrane
