#pragma once
// The loop of each editing mode, chosen by EditMode until the file ends.
namespace veltrane {

struct DataArea;

// Runs while EditMode is 2, 3, 4 or 5.
void run_mode_loops(DataArea& data);

} // namespace veltrane
