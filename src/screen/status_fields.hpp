#pragma once
// The status fields of the command-row template, written in place: MD the
// four mode letters, VS and HS the scroll amounts, BN the bounds, WI the
// visible text columns, SP the free space. draw_command_template shows them.
#include "buffer/records.hpp"
#include "screen/screen_state.hpp"
#include "startup/profile_options.hpp"

namespace veltrane {

// "W", "M", "S", "I" for WORD WRAPPING, MASK INPUT, AUTO SCROLL and AUTO
// INDENT, each a blank when off.
void write_mode_field(ScreenState& screen, const ProfileOptions& options);
// VS and HS: the last two digits of VT SCROLL INC and HZ SCROLL INC.
void write_scroll_fields(ScreenState& screen, const ProfileOptions& options);
// BN: LEFT BOUND ":" RIGHT BOUND, three digits each.
void write_bounds_field(ScreenState& screen, const ProfileOptions& options);
// WI: sets the first and last visible positions from the horizontal offset
// and writes them, three digits each.
void write_window_field(ScreenState& screen);
// SP: the free space, five digits, in selector 7 while the buffer is below
// its minimum free space, else selector 1.
void write_space_field(ScreenState& screen, const TextBuffer& text);
// All six fields.
void write_status_fields(ScreenState& screen, const ProfileOptions& options, const TextBuffer& text);

} // namespace veltrane
