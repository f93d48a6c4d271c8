// The display services: cursor, cells, strings with attribute escapes, row
// moves, display modes and tones. Touch only the video device, the sound
// device, the equipment word and the display state.
#include "screen/display.hpp"

#include <algorithm>

#include "data_area.hpp"
#include "options/line_limits.hpp"

namespace veltrane {

// Carries out numbered screen, cursor and tone requests on the video and sound devices. A request
// enters at display_service, which picks a handler by number from service_table and gives it a
// Display, a bundle of references to the state, the video device and the data area. Handlers keep
// the cursor 0-based in DisplayState and copy it to the controller, while the argument slots count
// from 1. Colours and cursor shapes come from the mode record in state.current, so identify_mode
// has to succeed, directly or through set_mode, before the other services have any effect.
const std::array<DisplayModeRecord, 3> display_mode_records{{
    {7, 79, 24, 0x000C, 0x0B0C, 0x0B01, 0x4E4E, {0x07, 0x0F, 0x01, 0x09, 0x70, 0x78, 0x8F, 0xF0}, 0x30},
    {2, 79, 24, 0x0007, 0x0707, 0x0700, 0x4848, {0x07, 0x0F, 0x01, 0x09, 0x70, 0x78, 0x8F, 0xF0}, 0x20},
    {3, 79, 24, 0x0007, 0x0707, 0x0700, 0x4848, {0x17, 0x1E, 0x1F, 0x1F, 0x41, 0x74, 0x9E, 0xFC}, 0x20},
}};

namespace {

// Also the first row index past the scroll area: rows are 0-based in memory, so indexes 0 to 23
// move and index 24 stays put.
constexpr int scroll_rows = 24;  // rows 1..24 move; row 25 is the message line

struct Display {
    DisplayState& state;
    VideoDevice& video;
    DataArea& data;
};

// Reads through state.current, which must not be null; display_service and the order of steps in
// identify_mode see to that. The mask keeps the index inside the eight attributes, so selector
// 0x0D gives entry 5.
std::uint8_t attribute(const Display& d, std::uint8_t selector)
{
    return d.state.current->attributes[selector & 7];
}

// The controller shows the cursor at the cell index of the editor's cursor;
// past column 80 that is the start of the next row, as on the PC.
void move_hardware_cursor(const Display& d)
{
    d.video.set_cursor_index(std::uint16_t(d.state.cursor_row * video_columns + d.state.cursor_column));
}

void blank_cells(const Display& d, int row, int first_column, int count)
{
    const Cell blank{0x20, attribute(d, 0)};
    // The second test stops at the row's end, so a count that is too large cannot spill into the
    // next row; a zero or negative count blanks nothing.
    for (int c = first_column; c < first_column + count && c < video_columns; ++c)
        video_cell(d.video.memory(), row, c) = blank;
}

// Moves whole rows inside the scroll area; overlapping moves are safe.
void move_rows_safely(const Display& d, int from_row, int to_row, int count)
{
    // A scroll by the full 24 rows leaves nothing to move and arrives here with count 0.
    if (count <= 0)
        return;
    VideoMemory& memory = d.video.memory();
    auto first = memory.begin() + from_row * video_columns;
    auto last = first + count * video_columns;
    auto target = memory.begin() + to_row * video_columns;
    // The copy direction follows the move. Going up, the first row is copied first; going down,
    // the last one is, so moving rows 0 to 22 down by one writes row 23 before row 22 is
    // overwritten.
    if (from_row >= to_row)
        std::copy(first, last, target);
    else
        std::copy_backward(first, last, target + count * video_columns);
}

// Writes at the cursor without moving it; advancing is left to the callers. A null selector keeps
// the attribute the cell already has, which is how PutChar differs from PutCharAttr.
void write_cell(const Display& d, std::uint8_t character, const std::uint8_t* selector)
{
    if (d.state.cursor_column >= video_columns || d.state.cursor_row >= video_rows)
        return;
    Cell& cell = video_cell(d.video.memory(), d.state.cursor_row, d.state.cursor_column);
    cell.character = character;
    if (selector)
        cell.attribute = attribute(d, *selector);
}

// Sounds only from the given audio level up: the error tone needs 0, the info tone 1 and the two
// clicks 2. The bell goes through the video device's teletype call and does not consult the level.
void tone(const Display& d, Tone sound, int lowest_level)
{
    if (d.data.options.audio_level >= lowest_level)
        d.data.platform.sound.tone(sound.divisor, sound.units);
}

using Handler = bool (*)(const Display&, DisplayArgs&);

bool cursor_right(const Display& d, DisplayArgs&)
{
    // Stops at the last column the device reported when the mode was identified; there is no wrap
    // to the next row.
    if (d.state.cursor_column + 1 < d.state.screen_columns)
        ++d.state.cursor_column;
    move_hardware_cursor(d);
    return true;
}

bool cursor_left(const Display& d, DisplayArgs&)
{
    if (d.state.cursor_column > 0)
        --d.state.cursor_column;
    move_hardware_cursor(d);
    return true;
}

// Wraps from the top row to the last screen row, so the cursor keys' services can reach the
// message line; cursor_down wraps the other way.
bool cursor_up(const Display& d, DisplayArgs&)
{
    d.state.cursor_row = d.state.cursor_row == 0 ? video_rows - 1 : std::uint8_t(d.state.cursor_row - 1);
    move_hardware_cursor(d);
    return true;
}

bool cursor_down(const Display& d, DisplayArgs&)
{
    d.state.cursor_row = d.state.cursor_row + 1 >= video_rows ? 0 : std::uint8_t(d.state.cursor_row + 1);
    move_hardware_cursor(d);
    return true;
}

bool set_cursor_at(const Display& d, DisplayArgs& a)
{
    // A row or column of 0 wraps to 255 here. write_cell and the row-clearing services compare the
    // position with the screen size before they touch a cell.
    d.state.cursor_row = std::uint8_t(a.row - 1);
    d.state.cursor_column = std::uint8_t(a.column - 1);
    move_hardware_cursor(d);
    return true;
}

bool get_cursor(const Display& d, DisplayArgs& a)
{
    a.row = std::uint8_t(d.state.cursor_row + 1);
    a.column = std::uint8_t(d.state.cursor_column + 1);
    return true;
}

// There is one saved position, not a stack: a second save replaces the first, and a restore can be
// repeated.
bool save_cursor_position(const Display& d, DisplayArgs&)
{
    d.state.saved_row = d.state.cursor_row;
    d.state.saved_column = d.state.cursor_column;
    return true;
}

bool restore_cursor_position(const Display& d, DisplayArgs&)
{
    d.state.cursor_row = d.state.saved_row;
    d.state.cursor_column = d.state.saved_column;
    move_hardware_cursor(d);
    return true;
}

bool show_cursor_shape(const Display& d, DisplayArgs&)
{
    d.video.set_cursor_shape(d.state.cursor_shape);
    return true;
}

// Leaves state.cursor_shape alone, so a later ShowCursor brings back the shape chosen last.
bool hide_cursor_shape(const Display& d, DisplayArgs&)
{
    d.video.set_cursor_shape(d.state.current->hidden_cursor);
    return true;
}

// Besides recording the shape for ShowCursor, this gives it to the controller at once, so choosing
// a shape also ends a hidden cursor.
bool choose_shape(const Display& d, std::uint16_t shape)
{
    d.state.cursor_shape = shape;
    d.video.set_cursor_shape(shape);
    return true;
}

bool block_cursor(const Display& d, DisplayArgs&) { return choose_shape(d, d.state.current->block_cursor); }
bool underline_cursor(const Display& d, DisplayArgs&) { return choose_shape(d, d.state.current->underline_cursor); }
bool split_cursor(const Display& d, DisplayArgs&) { return choose_shape(d, d.state.current->split_cursor); }

// Blanks the message line too, unlike the scroll services, and homes the cursor.
bool clear_whole_screen(const Display& d, DisplayArgs&)
{
    for (int row = 0; row < video_rows; ++row)
        blank_cells(d, row, 0, video_columns);
    d.state.cursor_row = 0;
    d.state.cursor_column = 0;
    move_hardware_cursor(d);
    return true;
}

bool clear_cursor_row(const Display& d, DisplayArgs&)
{
    d.state.cursor_column = 0;
    move_hardware_cursor(d);
    if (d.state.cursor_row < video_rows)
        blank_cells(d, d.state.cursor_row, 0, video_columns);
    return true;
}

bool clear_to_row_end(const Display& d, DisplayArgs&)
{
    // The cursor stays where it is. After a character in the last column it stands past the row,
    // the count is 0 and nothing is blanked.
    if (d.state.cursor_row < video_rows)
        blank_cells(d, d.state.cursor_row, d.state.cursor_column, video_columns - d.state.cursor_column);
    return true;
}

bool put_character(const Display& d, DisplayArgs& a)
{
    // A character in the last cell still advances the cursor, to column index 80. From there
    // further characters are dropped until the cursor is moved, rather than running on into the
    // next row.
    if (d.state.cursor_column >= video_columns)
        return true;
    write_cell(d, a.value, nullptr);
    ++d.state.cursor_column;
    move_hardware_cursor(d);
    return true;
}

bool put_character_attr(const Display& d, DisplayArgs& a)
{
    if (d.state.cursor_column >= video_columns)
        return true;
    write_cell(d, a.value, &a.column);
    ++d.state.cursor_column;
    move_hardware_cursor(d);
    return true;
}

// Writes up to column 80; the cursor is left after the last character, or
// on column 80 when the string reached it. An escape takes the low three
// bits of the next byte as the selector; 0x0A always ends the string.
bool put_message_string(const Display& d, DisplayArgs& a)
{
    const int last = video_columns - 1;
    // A string that would start in the last column or beyond writes nothing at all, although
    // PutChar can still fill that cell.
    if (d.state.cursor_column >= last)
        return true;
    // Each string starts with selector 0; an attribute switched on by an earlier string does not
    // carry over.
    std::uint8_t selector = 0;
    for (std::size_t i = 0; i < a.text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(a.text[i]);
        if (byte == line_end_byte)
            break;
        if (byte == 0x1B) {
            // An escape with no selector byte after it ends the string. Testing for the line end
            // here keeps the escape from taking 0x0A as its selector and reading on past the end.
            if (i + 1 >= a.text.size() || a.text[i + 1] == '\n')
                break;
            selector = static_cast<std::uint8_t>(a.text[++i]) & 7;
            continue;
        }
        write_cell(d, byte, &selector);
        // The last cell is written, but the cursor does not step past it.
        if (d.state.cursor_column == last)
            break;
        ++d.state.cursor_column;
    }
    move_hardware_cursor(d);
    return true;
}

bool bell(const Display& d, DisplayArgs&)
{
    d.video.teletype(0x07);
    return true;
}

// Caps the request at the scroll area: 30 becomes 24, which blanks all the movable rows instead of
// addressing rows outside them.
std::uint8_t scroll_count(const DisplayArgs& a)
{
    return std::min<std::uint8_t>(a.value, scroll_rows);
}

bool scroll_up(const Display& d, DisplayArgs& a)
{
    const int n = scroll_count(a);
    // With n = 3, row indexes 3 to 23 move to 0 to 20 and 21 to 23 are blanked. The cursor does
    // not move with the text.
    move_rows_safely(d, n, 0, scroll_rows - n);
    for (int row = scroll_rows - n; row < scroll_rows; ++row)
        blank_cells(d, row, 0, video_columns);
    return true;
}

bool scroll_down(const Display& d, DisplayArgs& a)
{
    const int n = scroll_count(a);
    // With n = 3, row indexes 0 to 20 move to 3 to 23 and the top three are blanked.
    move_rows_safely(d, 0, n, scroll_rows - n);
    for (int row = 0; row < n; ++row)
        blank_cells(d, row, 0, video_columns);
    return true;
}

bool open_row_below(const Display& d, DisplayArgs&)
{
    const int r = d.state.cursor_row + 1;  // 1-based
    // On row 24 or the message line there is no room below, so the area scrolls up by one, the top
    // row is lost and the new blank row is row 24. The limits on r keep the message line untouched
    // when the cursor is on it.
    if (r >= 24) {
        move_rows_safely(d, 1, 0, 23);
        blank_cells(d, r - 1 < scroll_rows ? r - 1 : scroll_rows - 1, 0, video_columns);
        d.state.cursor_row = std::uint8_t(std::min(r, scroll_rows) - 1);
    } else if (r + 1 == 24) {
        // From row 23 the new row is row 24 itself; its old contents are lost and nothing moves.
        blank_cells(d, 23, 0, video_columns);
        d.state.cursor_row = 23;
    } else {
        // With the cursor on row 5, r is 5: indexes 5 to 22 move to 6 to 23, index 5 becomes the
        // blank row 6, and the old row 24 drops off.
        move_rows_safely(d, r, r + 1, 23 - r);
        blank_cells(d, r, 0, video_columns);
        d.state.cursor_row = std::uint8_t(r);
    }
    d.state.cursor_column = 0;
    move_hardware_cursor(d);
    return true;
}

bool delete_row(const Display& d, DisplayArgs&)
{
    const int r = d.state.cursor_row + 1;
    // On row 5, indexes 5 to 23 move to 4 to 22. On row 24 or below nothing moves and only row 24
    // is blanked. The cursor stays in place.
    if (r < 24)
        move_rows_safely(d, r, r - 1, 24 - r);
    blank_cells(d, 23, 0, video_columns);
    return true;
}

bool identify_mode(const Display& d, DisplayArgs&);

bool set_mode(const Display& d, DisplayArgs& a)
{
    if (a.value < 1 || a.value > 3)
        return false;
    const DisplayModeRecord& record = display_mode_records[a.value - 1];
    std::uint16_t& equipment = d.data.platform.process.equipment_word;
    // Replaces bits 4 and 5, the PC equipment word's video type, and keeps the rest. This comes
    // before the mode request because the BIOS consults these bits when it sets a mode.
    equipment = std::uint16_t((equipment & 0xFFCF) | record.equipment_video_bits);
    if (!d.video.set_mode(record.bios_mode))
        return false;
    // The state is filled from the mode the device now reports, not from the one requested.
    return identify_mode(d, a);
}

bool identify_mode(const Display& d, DisplayArgs& a)
{
    const std::uint8_t code = display_code_of_mode(d.video.mode());
    // A mode without a display code fails here, before any of the display state has changed.
    if (code == 0)
        return false;
    d.state.code = DisplayCode(code);
    // Must precede the clearing and the cursor calls below, which read attributes and shapes
    // through this pointer.
    d.state.current = &display_mode_records[code - 1];
    d.state.screen_columns = d.video.columns();
    d.state.cursor_row = 0;
    d.state.cursor_column = 0;
    d.video.select_page(0);
    d.video.set_bios_cursor(0, 0);
    clear_whole_screen(d, a);
    // Order matters: this records the underline as the shape for ShowCursor but also displays it,
    // and the next call hides it again. The cursor is therefore hidden after a mode change until
    // ShowCursor.
    underline_cursor(d, a);
    hide_cursor_shape(d, a);
    return true;
}

bool click_high(const Display& d, DisplayArgs&) { tone(d, tone_click_high, 2); return true; }
bool click_low(const Display& d, DisplayArgs&) { tone(d, tone_click_low, 2); return true; }
bool info_tone(const Display& d, DisplayArgs&) { tone(d, tone_info, 1); return true; }
bool error_tone(const Display& d, DisplayArgs&) { tone(d, tone_error, 0); return true; }

bool unassigned(const Display&, DisplayArgs&) { return true; }

// Indexed by service number - 1.
constexpr std::array<Handler, 33> service_table{
    cursor_right,       cursor_left,        cursor_up,        cursor_down,      set_cursor_at,
    get_cursor,         save_cursor_position, restore_cursor_position, show_cursor_shape,
    hide_cursor_shape,  block_cursor,       underline_cursor, split_cursor,     clear_whole_screen,
    clear_cursor_row,   clear_to_row_end,   put_character,    put_character_attr, unassigned,
    unassigned,         unassigned,         put_message_string, bell,           scroll_up,
    scroll_down,        set_mode,           identify_mode,    open_row_below,   delete_row,
    click_high,         click_low,          info_tone,        error_tone,
};

// Until a mode is known, only the two mode services may run.
constexpr bool needs_mode(Service number)
{
    return number != Service::SetDisplayMode && number != Service::IdentifyDisplayMode;
}

} // namespace

bool display_service(DataArea& data, Service number, DisplayArgs& args)
{
    const auto index = std::size_t(number);
    // Numbers outside the table, such as 0 or 34, do nothing and still report true; so do the
    // unassigned ones.
    if (index < 1 || index > service_table.size())
        return true;
    DisplayState& state = data.screen.display;
    // Without a mode record the request is dropped and reported as true, so output before the mode
    // is known vanishes without an error.
    if (needs_mode(number) && state.current == nullptr)
        return true;
    const Display d{state, data.platform.video, data};
    return service_table[index - 1](d, args);
}

void set_cursor(DataArea& data, int row, int column)
{
    DisplayArgs args{0, {}, std::uint8_t(row), std::uint8_t(column)};
    display_service(data, Service::SetCursor, args);
}

// Drops the service's result, which is why the two mode routines below call display_service
// themselves.
void run_service(DataArea& data, Service number, std::uint8_t value)
{
    DisplayArgs args{value, {}, 0, 0};
    display_service(data, number, args);
}

void save_cursor(DataArea& data) { run_service(data, Service::SaveCursor); }
void restore_cursor(DataArea& data) { run_service(data, Service::RestoreCursor); }
void show_cursor(DataArea& data) { run_service(data, Service::ShowCursor); }
void hide_cursor(DataArea& data) { run_service(data, Service::HideCursor); }
void clear_screen(DataArea& data) { run_service(data, Service::ClearScreen); }
void clear_row(DataArea& data) { run_service(data, Service::ClearRow); }
void put_char(DataArea& data, std::uint8_t character) { run_service(data, Service::PutChar, character); }
void play(DataArea& data, Service tone) { run_service(data, tone); }

void put_char_attr(DataArea& data, std::uint8_t character, std::uint8_t selector)
{
    DisplayArgs args{character, {}, 0, selector};
    display_service(data, Service::PutCharAttr, args);
}

void put_string(DataArea& data, MessageString text)
{
    DisplayArgs args{0, text, 0, 0};
    display_service(data, Service::PutString, args);
}

bool set_display_mode(DataArea& data, DisplayCode code)
{
    DisplayArgs args{std::uint8_t(code), {}, 0, 0};
    return display_service(data, Service::SetDisplayMode, args);
}

bool identify_display_mode(DataArea& data)
{
    DisplayArgs args{};
    return display_service(data, Service::IdentifyDisplayMode, args);
}

} // namespace veltrane
