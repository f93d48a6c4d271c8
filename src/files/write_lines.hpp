#pragma once
// Writing the text out: lines from the top of the buffer go to the output
// file (or back into the input in place) with the line ends of the file's
// format, and leave the buffer; ending and abandoning the file.
#include <cstdint>

namespace veltrane {

struct DataArea;

// Writes the text from its start up to end_offset (0: the whole text). The
// bytes that reached the file or the slot's write buffer leave the buffer,
// and only they, so a later call goes on exactly where this one stopped,
// also in the middle of a line that the in-place guard cut. False when a
// write failed; its message has been shown.
[[nodiscard]] bool write_lines(DataArea& data, std::uint16_t end_offset);

// QUIT's work after its questions: the output file goes, the input stays
// as it is, the file ends. False when QUIT is not possible (in place after
// blocks were written); the message is shown.
// END in place that cannot go on: the bytes still waiting in the input's
// write buffer (text already taken from the buffer, not yet in the file)
// go back to the front of the text, line ends as the buffer has them, so
// that the window shows them and another END or PUT writes them. False when
// the buffer has no room for them; they wait in the slot then.
bool take_back_waiting_text(DataArea& data);
[[nodiscard]] bool quit_file(DataArea& data, bool ask);
// Whether QUIT can still end the file: no block has gone back into the
// input in place (the input is then cut or changed, and only END ends it).
[[nodiscard]] bool quit_possible(const DataArea& data);

// Rows 1 to 24 refilled from the start of the text and drawn.
void rebuild_window_from_top(DataArea& data);

} // namespace veltrane
