#pragma once
// Editing one file: the per-file reset, the first window and the mode loop.
namespace veltrane {

struct DataArea;

// Empties the pools, the rows, the window offset, the cursor and the saved lines.
void reset_edit_state(DataArea& data);
// Edits one file; returns when EditMode is neither 2, 3, 4 nor 5.
void edit_file(DataArea& data);

} // namespace veltrane
