#pragma once
// The text window: rows 1 to 24 drawn from the row table (a prefix record in
// columns 1-8, a line record from column 9), the highlight of the current
// line, the right-margin column, and the command-row template on row 24
// with its status fields, written in place: MD the four mode letters, VS and
// HS the scroll amounts, BN the bounds, WI the visible text columns, SP the
// free space.
#include "buffer/records.hpp"
#include "options/profile_options.hpp"
#include "screen/screen_state.hpp"

namespace veltrane {

struct DataArea;
struct SessionState;

// A place in a line's text, 1 for its first character, and a column of the
// screen, 1 for the leftmost: a record shows position p in the column that
// screen_column gives, with the window shifted by `shift` text columns.
struct TextPosition {
    int value = 1;
};
struct ScreenColumn {
    int value = 1;
};

constexpr ScreenColumn screen_column(const LineRecord& record, TextPosition position, int shift)
{
    return {position.value + record.screen_column_offset - 1 - shift};
}

// Draws one record on a row (1..25) from the screen column of its first
// visible position, in the record's selector. Fixed markers (entry option
// 0x80) are drawn as templates with their own escapes. Neither clears the
// rest of the row nor moves the cursor.
void draw_record(DataArea& data, int row, const LineRecord& record);
// The reverse column of the RIGHT MARGIN on a row drawn from the record;
// nothing for records drawn without the horizontal offset.
void draw_margin_marker(DataArea& data, int row, const LineRecord& record);
// Clears and redraws count rows from first_row on (rows beyond 1..24 are
// skipped); row 24 on the command line is the command template. The cursor
// is left in column 1 of the last row cleared.
void redraw_rows(DataArea& data, int first_row, int count);
// Moves the highlight (selector 1) to the current row, redrawing only the
// rows whose highlight changes; a prefix above selector 1 keeps its own.
void refresh_highlight(DataArea& data);
// Draws the command-row template on row 24, with the free space as the
// buffer's last check left it; the cursor stays where it was.
void draw_command_template(DataArea& data);

// The window's current row, 1..24: the row of the cursor position.
int current_row(const SessionState& session);

// The status fields, written into the command-row template; the next
// draw_command_template shows them.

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
// SP: the free-space field as check_free_space left it in the buffer: five
// digits, selector 7 while below the minimum free space, else 1.
void write_space_field(ScreenState& screen, const BufferState& buffer);
// All six fields.
void write_status_fields(ScreenState& screen, const ProfileOptions& options,
                         const BufferState& buffer);

} // namespace veltrane
