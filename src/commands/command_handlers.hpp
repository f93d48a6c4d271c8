#pragma once
// The command handlers of the command line's own families (the file commands are
// declared in files/file_commands.hpp); the command table names them all. A handler reads its
// arguments from the shared TokenList (DataArea::commands.tokens, split from the command
// line) and shows its own messages.
#include <cstdint>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

enum class CommandResult : std::uint8_t {
    Done,      // the command ran, successfully or not; its messages are shown
    NotBuilt,  // the command has no working handler yet: the command line reports it unknown
};

using CommandHandler = CommandResult (*)(DataArea&);

// Moving the window and the cursor (BOTTOM, which can pass the file, is a file command).
CommandResult cmd_top(DataArea& data);
CommandResult cmd_up(DataArea& data);
CommandResult cmd_down(DataArea& data);
CommandResult cmd_left(DataArea& data);
CommandResult cmd_right(DataArea& data);

// Search and change; the short and the long word of a direction share a handler.
CommandResult cmd_searchd(DataArea& data);  // SD, SEARCHD
CommandResult cmd_searchu(DataArea& data);  // SU, SEARCHU
CommandResult cmd_searchf(DataArea& data);  // SF, SEARCHF
CommandResult cmd_searchl(DataArea& data);  // SL, SEARCHL
CommandResult cmd_changed(DataArea& data);  // CD, CHANGED
CommandResult cmd_changeu(DataArea& data);  // CU, CHANGEU
CommandResult cmd_changef(DataArea& data);  // CF, CHANGEF
CommandResult cmd_changel(DataArea& data);  // CL, CHANGEL

// Boundaries, margins, tabs, mask, column and line number.
CommandResult cmd_bounds(DataArea& data);
CommandResult cmd_margin(DataArea& data);
CommandResult cmd_tabs(DataArea& data);
CommandResult cmd_mask(DataArea& data);
CommandResult cmd_column(DataArea& data);
CommandResult cmd_lineno(DataArea& data);

// Settings and macros.
CommandResult cmd_set(DataArea& data);
CommandResult cmd_macro(DataArea& data);

// The repeat keys of search and change.
KeyResult key_search_up(DataArea& data);
KeyResult key_change_up(DataArea& data);
KeyResult key_search_down(DataArea& data);
KeyResult key_change_down(DataArea& data);
KeyResult key_search_first(DataArea& data);
KeyResult key_search_last(DataArea& data);
KeyResult key_change_first(DataArea& data);
KeyResult key_change_last(DataArea& data);

// Taking changes back and making them again.
CommandResult cmd_undo(DataArea& data);
CommandResult cmd_redo(DataArea& data);

} // namespace veltrane
