#pragma once
// Moving the window over the text: vertically by whole rows (forward, back,
// top, bottom, back to the position mark) and sideways by text positions.
// Every vertical move writes the window back first; a refused move sounds
// ClickLow. Each returns whether the window moved (set_mark: whether the
// mark was set).
#include <cstdint>

namespace veltrane {

struct DataArea;

bool scroll_forward(DataArea& data, std::uint16_t rows);
bool scroll_back(DataArea& data, std::uint16_t rows);
bool go_top(DataArea& data);
bool go_bottom(DataArea& data);
bool shift_right(DataArea& data, std::uint16_t positions);
bool shift_left(DataArea& data, std::uint16_t positions);
bool set_mark(DataArea& data);
bool swap_mark(DataArea& data);

// Forgets the position mark (a file is begun).
void clear_mark(DataArea& data);
// The largest horizontal offset: 148 - the screen's columns (68).
std::uint16_t largest_offset(const DataArea& data);

} // namespace veltrane
