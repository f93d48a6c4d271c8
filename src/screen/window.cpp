// The text window's drawing. Rows are drawn cell by cell into video memory
// from the records of the row table; the cursor only moves where a row is
// cleared. Read the records, the window state and the RIGHT MARGIN; change
// only the records' selectors (the highlight) and the status fields.
#include "screen/window.hpp"

#include <algorithm>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "options/line_limits.hpp"

namespace veltrane {

namespace {

constexpr int command_row = 24;
constexpr std::uint8_t margin_selector = 4;

// Clips columns but not rows: put drops a cell outside 1..last_column, while row goes unchecked
// into video_cell, so callers must pass valid_row first. Rows and columns count from 1 here and
// from 0 in video memory.
struct RowPainter {
    DataArea& data;
    int row;           // 1..25
    int last_column;   // the screen's column count, at most 80

    void put(int column, std::uint8_t character, std::uint8_t selector) const
    {
        if (column < 1 || column > last_column)
            return;
        video_cell(data.platform.video.memory(), row - 1, column - 1) =
            Cell{character, attribute_of(data.screen, selector)};
    }
};

RowPainter painter(DataArea& data, int row)
{
    // The smaller of the two counts wins, so a larger configured column count cannot push a cell
    // past the end of its row.
    const int columns = std::min<int>(data.screen.display.screen_columns, video_columns);
    return {data, row, columns};
}

bool valid_row(int row)
{
    return row >= 1 && row <= video_rows;
}

int offset_for(const ScreenState& screen, const LineRecord& record)
{
    return (record.entry_options & entry_option::no_offset) != 0
               ? 0
               : screen.window.horizontal_offset;
}

// A tab byte keeps its own character only for records with the plain_tab option; otherwise it
// shows as a blank, like the filler and end bytes.
std::uint8_t shown_text_byte(std::uint8_t byte, bool plain_tab)
{
    switch (byte) {
    case tab_filler:
    case 0x0D:
    case 0x00:
    case line_end_byte:
        return ' ';
    case 0x09:
        return plain_tab ? byte : ' ';
    default:
        return byte;
    }
}

void draw_text_record(DataArea& data, int row, const LineRecord& record)
{
    const RowPainter paint = painter(data, row);
    const int h = offset_for(data.screen, record);
    const int c = std::max<int>(record.screen_column_offset, 1);
    const int area = std::min<int>(record.maximum_length, int(record.text.size()));
    // The smaller of the columns left on the screen and the text left after the offset. With c =
    // 9, 80 columns, area 255 and h = 10 it is min(72, 245) = 72, showing text indexes 10 to 81.
    // An offset at or past the area gives zero or less, and the loop draws nothing.
    const int count = std::min(paint.last_column - c + 1, area - h);
    const bool plain_tab = (record.entry_options & entry_option::plain_tab) != 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = record.text[std::size_t(h + i)];
        paint.put(c + i, shown_text_byte(byte, plain_tab), record.selector);
        if (byte == line_end_byte)
            break;  // the end of the line shows as one blank in the line's selector
    }
    // Comes after the text because put writes whole cells and would overwrite the marker's
    // attribute.
    draw_margin_marker(data, row, record);
}

// A fixed record whose text holds its own selector escapes: the START and
// END OF TEXT lines, the scale line.
void draw_template_record(DataArea& data, int row, const LineRecord& record)
{
    const RowPainter paint = painter(data, row);
    const auto& text = record.text;
    std::uint8_t selector = record.selector;
    std::size_t i = 0;
    // Consumes a two-byte escape at i and keeps the low three bits of its second byte as the
    // selector. An 0x1B in the very last byte has no selector after it and is treated as an
    // ordinary character.
    auto take_escape = [&] {
        if (text[i] != 0x1B || i + 1 >= text.size())
            return false;
        selector = text[i + 1] & 7;
        i += 2;
        return true;
    };
    // Escapes passed while skipping still set the selector but do not count as columns. With an
    // offset of 1, the text 1B 01 "AB" skips "A" and draws "B" in selector 1. A line end reached
    // here means that nothing of the record is visible.
    for (int skipped = 0; skipped < offset_for(data.screen, record) && i < text.size();) {
        if (take_escape())
            continue;
        if (text[i++] == line_end_byte)
            return;
        ++skipped;
    }
    const int c = std::max<int>(record.screen_column_offset, 1);
    for (int column = c; column <= paint.last_column && i < text.size();) {
        if (take_escape())
            continue;
        const std::uint8_t byte = text[i++];
        const bool blank = byte == 0x09 || byte == tab_filler || byte == 0x0D || byte == line_end_byte;
        paint.put(column++, blank ? ' ' : byte, selector);
        if (byte == line_end_byte)
            break;
    }
}

} // namespace

void draw_record(DataArea& data, int row, const LineRecord& record)
{
    if (!valid_row(row))
        return;
    if ((record.entry_options & entry_option::fixed) != 0)
        draw_template_record(data, row, record);
    else
        draw_text_record(data, row, record);
}

// Changes only the attribute, so the character in the cell stays, and the column is marked even
// beyond the end of the text. With margin 75, offset 10 and a record at column 9, the marked
// column is 75 + 9 - 1 - 10 = 73. A margin of 0, or one scrolled off to the left, marks nothing.
void draw_margin_marker(DataArea& data, int row, const LineRecord& record)
{
    const int m = data.options.right_margin;
    const int h = data.screen.window.horizontal_offset;
    if (!valid_row(row) || (record.entry_options & entry_option::no_offset) != 0 || m == 0 ||
        m <= h)
        return;
    const RowPainter paint = painter(data, row);
    const int column = screen_column(record, TextPosition{m}, h).value;
    if (column < 1 || column > paint.last_column)
        return;
    video_cell(data.platform.video.memory(), row - 1, column - 1).attribute =
        attribute_of(data.screen, margin_selector);
}

void redraw_rows(DataArea& data, int first_row, int count)
{
    // The end is counted from the first_row passed in, not from the clipped start: first_row -1
    // with count 3 redraws row 1 alone.
    for (int row = std::max(first_row, 1); row < first_row + count && row <= window_rows; ++row) {
        if (row == command_row && data.session.edit_mode == EditMode::CommandLine) {
            draw_command_template(data);
            continue;
        }
        // clear_row is given no row, so the cursor must be on the row first. Clearing is needed
        // because a record's drawing stops at its line end and leaves the cells after it as they
        // were.
        set_cursor(data, row, 1);
        clear_row(data);
        const RowEntry& entry = data.buffer.rows[std::size_t(row - 1)];
        // A row without a line record stays blank, even if it has a prefix.
        if (entry.line == nullptr)
            continue;
        if (entry.prefix != nullptr)
            draw_record(data, row, *entry.prefix);
        draw_record(data, row, *entry.line);
    }
}

// On the command line, row 24 is left out of the loop, so a current row of 24 there leaves no text
// row highlighted.
void refresh_highlight(DataArea& data)
{
    const bool command_line = data.session.edit_mode == EditMode::CommandLine;
    const int last_row = command_line ? command_row - 1 : window_rows;
    const int current = current_row(data.session);
    for (int row = 1; row <= last_row; ++row) {
        RowEntry& entry = data.buffer.rows[std::size_t(row - 1)];
        if (entry.line == nullptr)
            continue;
        const bool is_current = row == current;
        // Any selector other than 0 counts as highlighted, so a current line already in another
        // nonzero selector is left as it is, and a line that is not current goes back to 0.
        if ((entry.line->selector != 0) == is_current)
            continue;
        const std::uint8_t selector = is_current ? 1 : 0;
        // The records must change before the redraw, since drawing takes the selector from them.
        // When the current row goes from 5 to 7, row 5 is redrawn in selector 0 and row 7 in
        // selector 1.
        entry.line->selector = selector;
        if (entry.prefix != nullptr && entry.prefix->selector <= 1)
            entry.prefix->selector = selector;
        redraw_rows(data, row, 1);
    }
    if (command_line)
        draw_command_template(data);
}

void draw_command_template(DataArea& data)
{
    // The buffer keeps the free-space field up to date and cannot reach the
    // template, so the template takes it over at every drawing.
    write_space_field(data.screen, data.buffer);
    // put_string writes from the cursor, so the cursor is moved to row 24 for the drawing and put
    // back afterwards.
    save_cursor(data);
    set_cursor(data, command_row, 1);
    put_string(data, view_of(data.screen.command_template));
    restore_cursor(data);
}

int current_row(const SessionState& session)
{
    return session.cursor.row;
}

// The status fields of the command-row template.
namespace {

// Field positions are worked out on this constant but used on screen.command_template. They hold
// only while that copy keeps the same layout, so the writers below replace single bytes and never
// insert or remove any.
constexpr MessageString template_text = screen_text(ScreenText::CommandTemplate);

// The byte of the template shown in a column.
constexpr std::size_t field(int column)
{
    return byte_of_column(template_text, column);
}

// Escapes take bytes but no columns, so a byte index is not simply the column less one: column 34
// is index 35, after one escape, and column 42 is index 47, after three.
constexpr std::size_t mode_field = field(34);
constexpr std::size_t vs_field = field(42);
constexpr std::size_t hs_field = field(48);
constexpr std::size_t bn_field = field(54);
constexpr std::size_t wi_field = field(65);
constexpr std::size_t sp_field = field(76);

// Every value field starts right after its selector escape; the labels
// before them read as the row shows them.
static_assert(template_text.substr(mode_field - 5, 5) == "MD\x1a\x1b\x01");
static_assert(template_text.substr(vs_field - 6, 6) == " VS\x1a\x1b\x01");
static_assert(template_text.substr(hs_field - 6, 6) == " HS\x1a\x1b\x01");
static_assert(template_text.substr(bn_field - 6, 6) == " BN\x1a\x1b\x01");
static_assert(template_text.substr(wi_field - 6, 6) == " WI\x1a\x1b\x01");
static_assert(template_text.substr(sp_field - 6, 6) == " SP\x1a\x1b\x01");
// The five free-space digits are the last bytes before the line end, so a longer field would
// overwrite it.
static_assert(template_text.substr(sp_field + 5) == "\n");

// The last `digits` characters of the number's five-digit form.
void write_number(ScreenState& screen, std::size_t at, std::uint16_t value, std::size_t digits)
{
    std::array<std::uint8_t, 5> area{};
    format_number5(value, area);
    // Leading characters that do not fit are dropped silently: with digits 2, indexes 3 and 4 are
    // copied, so 123 shows as 23.
    for (std::size_t i = 0; i < digits; ++i)
        screen.command_template[at + i] = char(area[5 - digits + i]);
}

// Two numbers of three digits with the colon between them, as BN and WI show them.
void write_pair(ScreenState& screen, std::size_t at, std::uint16_t first, std::uint16_t second)
{
    write_number(screen, at, first, 3);
    screen.command_template[at + 3] = ':';
    write_number(screen, at + 4, second, 3);
}

} // namespace

// Each letter has a fixed place given by its order in the table, and a blank replaces the letter
// of a switch that is off. With word_wrapping and auto_scroll on, the field reads "W S ".
void write_mode_field(ScreenState& screen, const ProfileOptions& options)
{
    struct Letter {
        std::uint8_t bit;
        char letter;
    };
    constexpr std::array<Letter, 4> letters{{
        {edit_switch::word_wrapping, 'W'},
        {edit_switch::mask_input, 'M'},
        {edit_switch::auto_scroll, 'S'},
        {edit_switch::auto_indent, 'I'},
    }};
    for (std::size_t i = 0; i < letters.size(); ++i)
        screen.command_template[mode_field + i] =
            (options.edit_switches & letters[i].bit) != 0 ? letters[i].letter : ' ';
}

void write_scroll_fields(ScreenState& screen, const ProfileOptions& options)
{
    write_number(screen, vs_field, options.vt_scroll_inc, 2);
    write_number(screen, hs_field, options.hz_scroll_inc, 2);
}

void write_bounds_field(ScreenState& screen, const ProfileOptions& options)
{
    write_pair(screen, bn_field, options.left_bound, options.right_bound);
}

void write_window_field(ScreenState& screen)
{
    WindowState& window = screen.window;
    window.first_visible = std::uint8_t(window.horizontal_offset + 1);
    // Text starts at column 9, so 80 columns show 72 positions: offset 0 gives 1 to 72, offset 10
    // gives 11 to 82. Both ends are kept in one byte, so at 80 columns the offset must not exceed
    // 183. Run this again after the offset or the column count changes, or the stored positions go
    // stale.
    window.last_visible = std::uint8_t(window.first_visible + screen.display.screen_columns - 9);
    write_pair(screen, wi_field, window.first_visible, window.last_visible);
}

void write_space_field(ScreenState& screen, const BufferState& buffer)
{
    const FreeSpaceField& space = buffer.free_space;
    // The byte before the first digit is the second byte of the field's escape, so replacing it
    // recolours the digits without moving anything.
    screen.command_template[sp_field - 1] = char(space.selector);
    for (std::size_t i = 0; i < space.digits.size(); ++i)
        screen.command_template[sp_field + i] = char(space.digits[i]);
}

// Changes the template but draws nothing. draw_command_template refreshes the free space by
// itself; the other fields keep their last written values until their writers run again.
void write_status_fields(ScreenState& screen, const ProfileOptions& options,
                         const BufferState& buffer)
{
    write_mode_field(screen, options);
    write_scroll_fields(screen, options);
    write_bounds_field(screen, options);
    write_window_field(screen);
    write_space_field(screen, buffer);
}

} // namespace veltrane
