#pragma once
// The program's entry into the editor: takes over the machine, runs the
// edit cycle and leaves through the exit path. Never returns.
#include "platform/platform.hpp"

namespace veltrane {

struct DataArea;

[[noreturn]] void program_entry(Platform& platform);

// Every way out: the checkpoint removed, the vectors and the equipment
// word put back as the program found them.
void restore_machine(DataArea& data);

// The edit cycle on a given data area (tests run it on a fresh one).
[[noreturn]] void run_edit_cycle(DataArea& data);

} // namespace veltrane
