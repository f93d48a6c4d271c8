#pragma once
// The start-up sequence: display check, buffer set-up, the logo on the
// first start, and the options screens until EDIT or RETURN.
namespace veltrane {

struct DataArea;

// Draws the logo after ClearScreen and sounds ClickLow.
void draw_logo(DataArea& data);
// Shows the logo, then waits as long as the host asks (none headless, none
// with --no-logo) or until a key, which is taken.
void show_logo(DataArea& data);

// Leaves EditMode at 2 (a file is ready to edit) or 0 (leave the program).
// The start-up reason 2 (a recycle) skips the logo and the defaults copy.
void start_up(DataArea& data);

} // namespace veltrane
