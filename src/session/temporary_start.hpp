#pragma once
// TEMPORARY START: until the start-up screens and the file layer exist, the
// cycle sets up the display and the buffer itself and reads the file named
// on the command line straight into the buffer. This file is the one place
// that path lives; the start-up sequence replaces it.
namespace veltrane {

struct DataArea;

// The start-up sequence's stand-in: leaves EditMode at 2 to edit (or 0).
void temporary_start_up(DataArea& data);
// The first segment through the loader; true when the whole file was read.
bool temporary_load_input(DataArea& data);

} // namespace veltrane
