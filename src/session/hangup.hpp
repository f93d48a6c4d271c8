#pragma once
// The hangup path: what the editor does once a hangup is noted (the
// terminal gone, a signal, Ctrl+Q at the small-terminal notice). It runs in
// the edit cycle at a key wait, never in a signal handler.
namespace veltrane {

struct DataArea;

// The hangup vector's handler (its context is the data area): ends the file
// as save_for_hangup does, removes the checkpoint, gives the terminal back,
// writes what became of the text to standard error and ends with 129.
[[noreturn]] void run_hangup_path(void* context);

} // namespace veltrane
