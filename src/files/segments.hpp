#pragma once
// The segment commands' work, shared by NEXT, END and the tests: true when
// the command did its work (its messages are shown either way).
#include <cstdint>

namespace veltrane {

struct DataArea;

// How END's writing went: all written and the output ended; a write or the
// end failed; or the input could not be read to its end (shown already).
enum class Ending : std::uint8_t { Written, Failed, Stuck };
// END's writing: the extract file closed, the text and the unread rest of
// the input written and the output ended; the renames are the caller's.
[[nodiscard]] Ending complete_output(DataArea& data);

[[nodiscard]] bool run_get(DataArea& data);
[[nodiscard]] bool run_put(DataArea& data);
// END: writes the text and the rest of the input; EditMode::FileEnded when the file is ended.
void run_end(DataArea& data);

} // namespace veltrane
