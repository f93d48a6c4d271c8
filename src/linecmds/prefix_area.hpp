#pragma once
// The prefix-area mode: line commands typed in the 8-column prefix fields.
namespace veltrane {

struct DataArea;

// The loop of EditMode 4, until a key leaves it.
void prefix_area_loop(DataArea& data);

// Drops every pending line command without drawing: they belong to the file
// that has just ended.
void forget_line_commands(DataArea& data);

} // namespace veltrane
