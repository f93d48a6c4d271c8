#pragma once
// The segment commands' work, shared by NEXT, END and the tests: true when
// the command did its work (its messages are shown either way).
namespace veltrane {

struct DataArea;

[[nodiscard]] bool run_get(DataArea& data);
[[nodiscard]] bool run_put(DataArea& data);
// END: writes the text and the rest of the input; EditMode 1 when the file is ended.
void run_end(DataArea& data);

} // namespace veltrane
