// The handlers whose commands are not built yet. Each answers NotBuilt, which the command line
// reports as an unknown command, and touches nothing. A family's own file takes its handlers
// over from here, one by one.
#include "commands/command_handlers.hpp"

namespace veltrane {

CommandResult cmd_searchd(DataArea&) { return CommandResult::NotBuilt; }
CommandResult cmd_searchu(DataArea&) { return CommandResult::NotBuilt; }
CommandResult cmd_searchf(DataArea&) { return CommandResult::NotBuilt; }
CommandResult cmd_searchl(DataArea&) { return CommandResult::NotBuilt; }
CommandResult cmd_changed(DataArea&) { return CommandResult::NotBuilt; }
CommandResult cmd_changeu(DataArea&) { return CommandResult::NotBuilt; }
CommandResult cmd_changef(DataArea&) { return CommandResult::NotBuilt; }
CommandResult cmd_changel(DataArea&) { return CommandResult::NotBuilt; }

} // namespace veltrane
