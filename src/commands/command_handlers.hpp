#pragma once
// Every command handler, by family, as the command table names them. A handler reads its
// arguments from the shared TokenList (DataArea::commands.tokens, split from the command
// line) and shows its own messages.
#include <cstdint>

namespace veltrane {

struct DataArea;

enum class CommandResult : std::uint8_t {
    Done,      // the command ran, successfully or not; its messages are shown
    NotBuilt,  // the command has no working handler yet: the command line reports it unknown
};

using CommandHandler = CommandResult (*)(DataArea&);

// Moving the window and the cursor.
CommandResult cmd_top(DataArea& data);
CommandResult cmd_bottom(DataArea& data);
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

// Files: segments, ending, the extract file, merging, the file status.
CommandResult cmd_get(DataArea& data);
CommandResult cmd_next(DataArea& data);
CommandResult cmd_put(DataArea& data);
CommandResult cmd_end(DataArea& data);
CommandResult cmd_quit(DataArea& data);
CommandResult cmd_eopen(DataArea& data);
CommandResult cmd_eclose(DataArea& data);
CommandResult cmd_merge(DataArea& data);
CommandResult cmd_files(DataArea& data);

} // namespace veltrane
