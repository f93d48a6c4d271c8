// UNDO and REDO: the commands of the keys of the same names; the steps and
// the window belong to editing/undo.
#include "commands/command_handlers.hpp"
#include "commands/command_messages.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "editing/undo.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {

bool no_parameters(DataArea& data)
{
    if (data.commands.tokens.count <= 1)
        return true;
    show_error(data, message_text(CommandMessage::TooManyParameters));
    return false;
}

} // namespace

CommandResult cmd_undo(DataArea& data)
{
    if (no_parameters(data))
        undo_change(data);
    return CommandResult::Done;
}

CommandResult cmd_redo(DataArea& data)
{
    if (no_parameters(data))
        redo_change(data);
    return CommandResult::Done;
}

} // namespace veltrane
