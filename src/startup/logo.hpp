#pragma once
// The logo screen of the first start, and its pause.
namespace veltrane {

struct DataArea;

// Draws the logo after ClearScreen and sounds ClickLow.
void draw_logo(DataArea& data);
// Shows the logo, then waits as long as the host asks (none headless, none
// with --no-logo) or until a key, which is taken.
void show_logo(DataArea& data);

} // namespace veltrane
