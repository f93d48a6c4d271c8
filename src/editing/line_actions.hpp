#pragma once
// The line actions of the text window: DELETE takes the cursor line out and
// keeps it in SavedLines, UNDELE puts the most recent one back above the
// cursor line, SPLIT breaks the cursor line at the cursor.
#include <cstdint>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

// Removes the cursor row's line (markers and empty rows: ClickLow) and
// drops the keys typed ahead.
void delete_line(DataArea& data);
// Takes row's records out of the window; a line that was in the buffer goes
// onto SavedLines (the oldest of five is forgotten), a new one to its pool.
void save_deleted(DataArea& data, int row);
// Brings back the most recent saved line above the cursor line.
void undelete_line(DataArea& data);
// Empties SavedLines, giving the records back (a file is begun).
void clear_saved_lines(DataArea& data);

// The DELETE, UNDELE and SPLIT keys.
KeyResult key_delete(DataArea& data);
KeyResult key_undelete(DataArea& data);
KeyResult key_split(DataArea& data);

} // namespace veltrane
