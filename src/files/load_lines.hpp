#pragma once
// The loader: the bytes of the input file become buffer lines at the end of
// the text, up to the load limit, never beyond the buffer's capacity.
#include <cstdint>

#include "screen/message_line.hpp"

namespace veltrane {

struct DataArea;

constexpr std::uint16_t as_many_as_fit = 65535;

// Reads up to count lines of the file (65,535 or 0: as many as fit). The
// result shows in the INPUT slot's AtEof bit and the text end; lines split
// for length are reported after the load.
void load_lines(DataArea& data, std::uint16_t count);

// After a load: whole when the input is read to its end, else part; a load
// that a passed read error stopped says so instead, as an error.
void show_load_result(DataArea& data, MessageString whole, MessageString part);

// The warning about lines split for length, with their count, answered by
// any key; nothing for a count of 0. MERGE shows it too.
void report_splits(DataArea& data, std::uint16_t splits);

} // namespace veltrane
