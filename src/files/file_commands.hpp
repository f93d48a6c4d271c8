#pragma once
// The file commands and keys as the command and key tables name them:
// segments, ending, the extract file, merging, the file status.
#include <cstdint>

#include "commands/command_handlers.hpp"
#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

CommandResult cmd_bottom(DataArea& data);  // BOTTOM *: through the segments to the end of the file
CommandResult cmd_get(DataArea& data);
CommandResult cmd_next(DataArea& data);
CommandResult cmd_put(DataArea& data);
CommandResult cmd_end(DataArea& data);
CommandResult cmd_quit(DataArea& data);
CommandResult cmd_eopen(DataArea& data);
CommandResult cmd_eclose(DataArea& data);
CommandResult cmd_merge(DataArea& data);
CommandResult cmd_files(DataArea& data);

// The END and QUIT keys.
KeyResult key_end(DataArea& data);
KeyResult key_quit(DataArea& data);

} // namespace veltrane
