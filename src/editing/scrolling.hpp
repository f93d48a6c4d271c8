#pragma once
// Moving the window over the text: vertically by whole rows (forward, back,
// top, bottom, back to the position mark) and sideways by text positions.
// Every vertical move writes the window back first; a refused move sounds
// ClickLow. Each returns whether the window moved (set_mark: whether the
// mark was set).
#include <cstdint>

#include "buffer/records.hpp"

namespace veltrane {

struct DataArea;
struct ScreenState;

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
// The window row whose text record holds the buffer offset, 0 when rows 1
// to 23 have none.
int row_of_offset(BufferState& buffer, std::uint16_t at);
// The record position of the character at the buffer offset (past a tab's fill).
int position_of_offset(const LineRecord& line, std::uint16_t at);
// The whole window filled again from the buffer offset of its first row, and redrawn.
void refill_window(DataArea& data, std::uint16_t top);
// The offset of the line 12 lines above line (or the text's start), for a
// window that shows line in its middle.
std::uint16_t window_top_above(const BufferState& buffer, std::uint16_t line);

// The buffer offset the window's first row shows (the text's start for a
// marker or a special row there).
std::uint16_t window_top(BufferState& buffer);
// The window filled from top, or, when its rows 1 to 23 would not hold the
// offset at, around at (from the text's start at the last).
void fill_window_holding(DataArea& data, std::uint16_t top, std::uint16_t at);

// The largest horizontal offset: 148 - the screen's columns (68).
std::uint16_t largest_offset(const ScreenState& screen);

} // namespace veltrane
