#pragma once
// The Profile Options and Tabs & Mask Options screens: their items, their
// fields' records, the writing of the options into the fields, and the
// validators that take the fields back into the options.
#include <span>

#include "startup/options_screens.hpp"

namespace veltrane {

struct DataArea;

std::span<const ScreenItem> profile_screen_items();
std::span<const ScreenItem> tabs_mask_screen_items();
// The record of a field of screens 2 and 3.
const FieldRecord& profile_field_record(FieldId id);

// Every option's value into its Profile Options field.
void refresh_profile_fields(DataArea& data);
// The tab stops and the input mask into the four fields of screen 3.
void refresh_tabs_mask_fields(DataArea& data);

bool check_yes_no(DataArea& data, FieldId field);
bool check_vertical_scroll(DataArea& data, FieldId field);
bool check_horizontal_scroll(DataArea& data, FieldId field);
bool check_reserve(DataArea& data, FieldId field);
bool check_left_bound(DataArea& data, FieldId field);
bool check_right_bound(DataArea& data, FieldId field);
bool check_left_margin(DataArea& data, FieldId field);
bool check_right_margin(DataArea& data, FieldId field);
bool check_para_indent(DataArea& data, FieldId field);
bool check_printer_unit(DataArea& data, FieldId field);
bool check_chars_line(DataArea& data, FieldId field);
bool check_lines_inch(DataArea& data, FieldId field);
bool check_audio_level(DataArea& data, FieldId field);
bool check_write_verify(DataArea& data, FieldId field);
bool check_tab_stops(DataArea& data, FieldId field);
bool check_mask(DataArea& data, FieldId field);

} // namespace veltrane
