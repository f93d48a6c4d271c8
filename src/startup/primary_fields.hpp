#pragma once
// The Primary Options screen: its items, its fields' contents at each
// start-up, and the validators of the fields that name no file.
#include <span>

#include "startup/options_screens.hpp"

namespace veltrane {

struct DataArea;

// The screen's items in drawing order, after the common frame.
std::span<const ScreenItem> primary_screen_items();

// Fills the display, disk and buffer-size fields and empties the file fields.
void init_primary_fields(DataArea& data);

// "1", "2" or "3" sets that display mode and redraws the whole screen.
bool check_display_field(DataArea& data, FieldId field);
// A drive letter below the drive count becomes the default drive; the field
// then shows the current drive in every case.
bool check_disk_field(DataArea& data, FieldId field);

} // namespace veltrane
