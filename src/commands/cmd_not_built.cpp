// The handlers whose commands are not built yet. Each answers NotBuilt, which the command line
// reports as an unknown command, and touches nothing. A family's own file takes its handlers
// over from here, one by one.
#include "commands/command_handlers.hpp"

namespace veltrane {


} // namespace veltrane
