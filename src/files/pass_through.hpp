#pragma once
// END's pass of the unread rest of the input: where loading and writing
// would give every byte back as it is, the host copies the rest's whole
// lines from the input to the output by itself.
#include <cstdint>

namespace veltrane {

struct DataArea;

enum class PassedLines : std::uint8_t { None, Copied, Failed };

// With the text written out and the input not yet read to its end: the
// unread lines up to the input's last line end go to the output unread,
// and the input and the output go on after them (Copied). None when the
// host does not copy them, or when the rest is no more than a load; the
// load takes them then. Failed when the output's waiting block could not
// follow them; the copy is taken back and the write's message was shown.
[[nodiscard]] PassedLines pass_unchanged_lines(DataArea& data);

} // namespace veltrane
