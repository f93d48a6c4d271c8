#pragma once
// The command line: row 24 holds the command field under its label while the
// window above it is rows 1 to 23. Its loop edits the field, hands other keys to the key
// dispatch, and on Enter runs the command typed.
#include <cstdint>
#include <span>

#include "screen/key_result.hpp"
#include "session/command_table.hpp"

namespace veltrane {

struct DataArea;

constexpr int command_field_row = 24;
constexpr int recall_slot = 4;  // RECALL, F4 of key set 0: enabled only on the command line

// The RECALL key: steps the recall position; Again makes the loop prepare the field again.
KeyResult key_recall(DataArea& data);

// Runs while EditMode is CommandLine; returns when a key action or a command has changed it.
void command_line_loop(DataArea& data);

// Enter on the command field: saves it into the recall ring, splits it into the shared
// TokenList, folds the command word to upper case in place and runs the first row of the
// command table that the word selects. An unknown word, or a command not built yet, shows
// "Command is NOT recognized.". A field of nothing but blanks runs nothing. The loop looks in
// command_table; a test may hand in a table of its own.
void execute_command(DataArea& data, std::span<const CommandRow> table = command_table);

// Sets the command field up empty, or loaded from the recall position and drawn on row 24;
// a recall position on an empty entry sounds ClickLow and leaves the field empty.
void prepare_command_field(DataArea& data);

// Draws row 24 as the command line shows it: the template with its status fields and the
// field's text over it from column 10. A field never typed into leaves the template alone.
void draw_command_row(DataArea& data);

} // namespace veltrane
