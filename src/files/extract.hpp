#pragma once
// The extract file: EOPEN opens it, the E and EE line commands append
// lines to it, ECLOSE (or END, QUIT) ends it with its 0x1A.
#include <cstdint>

namespace veltrane {

struct DataArea;

// Appends length bytes of the text from first (whole lines, from a line's
// first byte to a 0x0A) to the open extract file, each 0x0A as 0x0D 0x0A,
// and closes the file until the next extract. False with the message shown:
// no extract file ("EXTRACT file is NOT open. Request cancelled"), an empty
// text, or a failed write, after which the file holds what was written and
// a new EOPEN is needed. The text never changes.
[[nodiscard]] bool extract_lines(DataArea& data, std::uint16_t first, std::uint16_t length);

} // namespace veltrane
