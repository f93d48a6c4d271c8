#pragma once
// UNDO and REDO: the step boundaries the editing loops set, taking a step
// back or making it again with the window brought to it, and the two keys
// whose labels show while there is something to undo or redo.
#include <cstdint>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;
struct LineRecord;

// UNDO and REDO: F8 of key set 0 and F2 of key set 1, on while there is a step for them.
constexpr int undo_slot = 8;
constexpr int redo_slot = 12;

// A step boundary: what changed the text since the last one becomes a step;
// a step too large for the journal is reported on the message line.
void end_step(DataArea& data);
// As end_step, after writing back the window first: the cursor has left the
// line it was editing.
void end_line_step(DataArea& data);
// The journal starts again from the text as it is: a file was begun or
// text left the buffer for the output (PUT, NEXT, END). Nothing to undo.
void restart_steps(DataArea& data);
// Lines came in at the end of the text (GET): the steps are kept.
void follow_new_lines(DataArea& data);

// UNDO and REDO from a key or a command. READ ONLY refuses them; with no
// step to take the message line says so.
void undo_change(DataArea& data);
void redo_change(DataArea& data);

// The first change of a text line being edited: its typing is a step to
// undo from now on, and REDO would find none once the line is left.
void line_edit_begun(DataArea& data, const LineRecord& line);
// The UNDO and REDO keys on when there is a step for them, off otherwise
// and while INPUT mode runs.
void refresh_undo_keys(DataArea& data);
void undo_keys_off(DataArea& data);

// The UNDO and REDO keys.
KeyResult key_undo(DataArea& data);
KeyResult key_redo(DataArea& data);

} // namespace veltrane
