#pragma once
// The loop of each editing mode, chosen by EditMode until the file ends.
namespace veltrane {

struct DataArea;

// Runs while EditMode names one of the editing loops (text, INPUT, prefix area, command line).
void run_mode_loops(DataArea& data);

} // namespace veltrane
