// The Profile Options and Tabs & Mask Options screens as data: their
// labels, their fields' records with the moves between them, and the
// writing of the options, the tab stops and the mask into the fields.
#include "startup/profile_screens.hpp"

#include <algorithm>
#include <array>

#include "data_area.hpp"
#include "options/line_limits.hpp"
#include "startup/options_texts.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

using namespace std::string_view_literals;
using enum FieldId;

// Fixed place, letters folded to upper case, a tab as a plain character.
constexpr std::uint8_t option_entry =
    entry_option::no_offset | entry_option::fold_upper | entry_option::plain_tab;

// One row of the options table, from which both the field's record and its label are built at
// compile time. The position in the table counts as much as the content: it yields the screen
// column, the screen row and the neighbours for the cursor moves.
struct OptionField {
    FieldId id;
    std::string_view label;
    // Also the number of blanks that option_label puts over the field, so the label and the field
    // agree on the width.
    std::uint8_t width;  // 3 or 1
    FieldValidator validator;
    // A zero option_bit marks a field that is not a YES/NO switch; its option_byte then means
    // nothing. The masks of the first three switches (0x9F, 0x5F, 0x3F) each hold the row's own
    // bit and lack the bits of the other two, while 0xFF lacks none.
    std::uint8_t option_byte, option_bit, keep_mask;
};

// Column by column, top to bottom: FieldId order.
constexpr std::array<OptionField, profile_field_count> option_fields{{
    {ReadOnly, "READ ONLY ", 3, check_yes_no, 0, 0x80, 0x9F},
    {EditInPlace, "EDIT IN PLACE ", 3, check_yes_no, 0, 0x40, 0x5F},
    {BackupFile, "BACKUP FILE ", 3, check_yes_no, 0, 0x20, 0x3F},
    {ReadInput, "READ INPUT ", 3, check_yes_no, 0, 0x10, 0xFF},
    {Recycle, "RE-CYCLE ", 3, check_yes_no, 0, 0x08, 0xFF},
    {LeftMargin, "LEFT MARGIN ", 3, check_left_margin, 0, 0, 0xFF},
    {RightMargin, "RIGHT MARGIN ", 3, check_right_margin, 0, 0, 0xFF},
    {ParaIndent, "PARA INDENT ", 3, check_para_indent, 0, 0, 0xFF},
    {UpperCase, "UPPER CASE ", 3, check_yes_no, 1, 0x80, 0xFF},
    {ExtendAscii, "EXTEND ASCII ", 3, check_yes_no, 1, 0x40, 0xFF},
    {AutoIndent, "AUTO INDENT ", 3, check_yes_no, 1, 0x20, 0xFF},
    {MaskInput, "MASK INPUT ", 3, check_yes_no, 1, 0x10, 0xFF},
    {AutoScroll, "AUTO SCROLL ", 3, check_yes_no, 1, 0x08, 0xFF},
    {WordWrapping, "WORD WRAPPING ", 3, check_yes_no, 1, 0x04, 0xFF},
    {AudioLevel, "AUDIO LEVEL ", 1, check_audio_level, 0, 0, 0xFF},
    {WriteVerify, "WRITE VERIFY ", 1, check_write_verify, 0, 0, 0xFF},
    {VtScrollInc, "VT SCROLL INC ", 3, check_vertical_scroll, 0, 0, 0xFF},
    {HzScrollInc, "HZ SCROLL INC ", 3, check_horizontal_scroll, 0, 0, 0xFF},
    {Reserve, "RESERVE [Kb] ", 3, check_reserve, 0, 0, 0xFF},
    {LeftBound, "LEFT BOUND ", 3, check_left_bound, 0, 0, 0xFF},
    {RightBound, "RIGHT BOUND ", 3, check_right_bound, 0, 0, 0xFF},
    {PrinterUnit, "PRINTER UNIT ", 1, check_printer_unit, 0, 0, 0xFF},
    {CharsLine, "CHARS/LINE ", 3, check_chars_line, 0, 0, 0xFF},
    {LinesInch, "LINES/INCH ", 1, check_lines_inch, 0, 0, 0xFF},
}};

constexpr int rows_per_column = 8;
constexpr std::array<std::uint8_t, 3> label_columns{5, 30, 55};
constexpr std::array<std::uint8_t, 3> field_columns{22, 47, 72};

// Relies on the option ids following the primary ids without a gap, in table order: column 1, row
// 2 is index 1 * 8 + 2 = 10, AutoIndent.
constexpr FieldId option_id(int column, int row)
{
    return FieldId(primary_field_count + std::size_t(column * rows_per_column + row));
}

// Up and Down wrap within a column, Left and Right within a row; Enter goes
// down its column and from the last row to READ ONLY.
constexpr FieldRecord option_record(std::size_t index)
{
    const OptionField& f = option_fields[index];
    const int column = int(index) / rows_per_column;
    const int row = int(index) % rows_per_column;
    // The last row wraps to the top: for LINES/INCH (column 2, row 7) Down leads to VT SCROLL INC,
    // while Enter leads to READ ONLY. The moves to the row above and the column to the left add 7
    // and 2 instead of subtracting 1, so that the remainder never becomes negative.
    const FieldId below = option_id(column, (row + 1) % rows_per_column);
    return {f.id,
            field_columns[std::size_t(column)],
            std::uint8_t(7 + row),
            f.width,
            option_entry,
            f.validator,
            row == rows_per_column - 1 ? ReadOnly : below,
            option_id(column, (row + rows_per_column - 1) % rows_per_column),
            below,
            option_id((column + 2) % 3, row),
            option_id((column + 1) % 3, row),
            f.option_byte,
            f.option_bit,
            f.keep_mask};
}

// Without fold_upper the letters of a mask keep their case, unlike those of the option fields.
constexpr std::uint8_t mask_entry = entry_option::no_offset;
constexpr std::uint8_t stop_entry = option_entry;

// Indexed by id minus primary_field_count: the option records come first, then the four long
// fields, whose Up and Down form a ring and whose Left and Right lead nowhere.
constexpr std::array<FieldRecord, field_count - primary_field_count> profile_records = [] {
    std::array<FieldRecord, field_count - primary_field_count> records{};
    for (std::size_t i = 0; i < option_fields.size(); ++i)
        records[i] = option_record(i);
    const std::size_t t = option_fields.size();
    records[t] = {TabStops1, 7, 10, 70, stop_entry, check_tab_stops, TabStops2, Mask2, TabStops2,
                  None, None};
    records[t + 1] = {TabStops2, 7, 12, 70, stop_entry, check_tab_stops, Mask1, TabStops1, Mask1,
                      None, None};
    records[t + 2] = {Mask1, 7, 17, 70, mask_entry, check_mask, Mask2, TabStops2, Mask2, None,
                      None};
    records[t + 3] = {Mask2, 7, 19, 70, mask_entry, check_mask, TabStops1, Mask1, TabStops1, None,
                      None};
    return records;
}();
// profile_field_record finds a record by position without comparing ids, so two records in swapped
// places must stop the build here instead of giving a field its neighbour's place and validator.
static_assert(std::ranges::all_of(profile_records, [](const FieldRecord& f) {
    return f.id == profile_records[std::size_t(f.id) - primary_field_count].id;
}));

// "LABEL ", a run of 0xCD up to the column before the field, 0x10, blanks over the field.
constexpr BuiltText<40> option_label(std::size_t index)
{
    const OptionField& f = option_fields[index];
    const int column = int(index) / rows_per_column;
    // The field starts 17 columns after its label in all three columns, which leaves 16 for the
    // label and the run once 0x10 has its place. "READ ONLY " takes 10, so the run is 6: label in
    // columns 5 to 14, run in 15 to 20, 0x10 in 21, field at 22. A label longer than 16 would make
    // the run negative.
    const int run = field_columns[std::size_t(column)] - 1 - label_columns[std::size_t(column)] -
                    int(f.label.size());
    BuiltText<40> t;
    t.put(f.label).repeat('\xCD', run).put("\x10").repeat(' ', f.width).put("\n");
    return t;
}

// Must be a compile-time constant, since profile_items reads the labels while it is itself built
// at compile time.
constexpr auto option_labels = [] {
    std::array<BuiltText<40>, profile_field_count> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = option_label(i);
    return labels;
}();

// Row and column stay 0 because a field's place is held in its FieldRecord.
constexpr ScreenItem field_item(FieldId id)
{
    return {ItemKind::Field, 0, 0, {}, id};
}

constexpr auto profile_items = [] {
    std::array<ScreenItem, 2 * profile_field_count> items{};
    for (std::size_t i = 0; i < profile_field_count; ++i) {
        const std::size_t column = i / rows_per_column;
        // The label goes before its field in the list because its text ends in blanks over the
        // field's columns; drawn in the other order, those blanks would cover the value.
        items[2 * i] = text_item(std::uint8_t(7 + i % rows_per_column), label_columns[column],
                                 option_labels[i].view());
        items[2 * i + 1] = field_item(option_fields[i].id);
    }
    return items;
}();

// The scale of 70 columns from first + 1 on: "----+----1" for 1 to 10.
constexpr BuiltText<80> scale_row(int first)
{
    BuiltText<80> t;
    t.put("\xCC\xCD ");
    for (int c = first + 1; c <= first + 70; ++c) {
        // Tens show a single digit, so column 70 gives '7', 100 gives '0' and 140 gives '4'; the
        // test for tens comes first because they are also multiples of 5.
        const char mark = c % 10 == 0 ? char('0' + (c / 10) % 10) : c % 5 == 0 ? '+' : '-';
        t.put(std::string_view(&mark, 1));
    }
    t.put("\n");
    return t;
}

constexpr auto scale_low = scale_row(0);
constexpr auto scale_high = scale_row(70);
constexpr MessageString stops_title = "TAB STOPS:  { BLANK for no stop, NON-BLANK for stop }\n";
constexpr MessageString mask_title = "INPUT MASK:\n";
constexpr MessageString rule_down = "\xBA\n";
constexpr MessageString arrow_mid = "\xCC\xCD\x10\n";
constexpr MessageString arrow_end = "\xC8\xCD\x10\n";
// Three lead-in columns and 70 of scale, the newline not counted. Placed at column 4, the scale
// itself starts at column 7, exactly above the fields.
static_assert(shown_columns(scale_low.view()) == 73);

// The rows of the arrows (10, 12, 17, 19) repeat those in the fields' records; moving a field
// means changing both.
constexpr std::array<ScreenItem, 16> tabs_mask_items{{
    text_item(7, 3, stops_title),
    text_item(8, 4, rule_down),
    text_item(9, 4, scale_low.view()),
    text_item(10, 4, arrow_mid),
    field_item(TabStops1),
    text_item(11, 4, scale_high.view()),
    text_item(12, 4, arrow_end),
    field_item(TabStops2),
    text_item(14, 3, mask_title),
    text_item(15, 4, rule_down),
    text_item(16, 4, scale_low.view()),
    text_item(17, 4, arrow_mid),
    field_item(Mask1),
    text_item(18, 4, scale_high.view()),
    text_item(19, 4, arrow_end),
    field_item(Mask2),
}};

// Meaningful only when option_bit is not 0, since the number fields carry option_byte 0 too.
std::uint8_t& option_byte(DataArea& data, const FieldRecord& field)
{
    return field.option_byte == 0 ? data.options.file_switches : data.options.edit_switches;
}

// A number left-aligned, its last three digits, without leading zeros.
void show_number(DataArea& data, FieldId id, unsigned value)
{
    value %= 1000;
    std::array<std::uint8_t, 3> digits{};
    std::size_t count = 0;
    // The test for scale 1 lets 0 appear as "0", and the count keeps inner zeros: 105 gives "105",
    // 80 gives "80".
    for (unsigned scale : {100u, 10u, 1u})
        if (value >= scale || scale == 1 || count > 0)
            digits[count++] = std::uint8_t('0' + value / scale % 10);
    set_field_text(data, id, std::span(digits).first(count), false);
}

void show_text(DataArea& data, FieldId id, std::string_view text)
{
    set_field_text(data, id,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                   false);
}

// Covers the number fields alone; refresh_option handles switches and printer choices before
// calling it. A new number field without a case here would show 0.
unsigned option_value(const ProfileOptions& o, FieldId id)
{
    switch (id) {
    case LeftMargin: return o.left_margin;
    case RightMargin: return o.right_margin;
    case ParaIndent: return o.para_indent;
    case AudioLevel: return o.audio_level;
    case WriteVerify: return o.write_verify;
    case VtScrollInc: return o.vt_scroll_inc;
    case HzScrollInc: return o.hz_scroll_inc;
    case Reserve: return load_le16(o.reserve_kb);
    case LeftBound: return o.left_bound;
    case RightBound: return o.right_bound;
    case PrinterUnit: return load_le16(o.printer_unit);
    default: return 0;
    }
}

void refresh_option(DataArea& data, const FieldRecord& field)
{
    const ProfileOptions& o = data.options;
    // The order matters: switches are told by their bit, the two printer fields by id, and what
    // remains is a number. Two-way choices suffice for the printer bytes because
    // repair_profile_options admits just two values for each.
    if (field.option_bit != 0)
        show_text(data, field.id, (option_byte(data, field) & field.option_bit) ? "YES" : "NO ");
    else if (field.id == CharsLine)
        show_text(data, field.id, o.printer_setup[0] == 0x0F ? "132" : "80");
    else if (field.id == LinesInch)
        show_text(data, field.id, o.printer_setup[2] == 0x32 ? "6" : "8");
    else
        show_number(data, field.id, option_value(o, field.id));
}

} // namespace

std::span<const ScreenItem> profile_screen_items()
{
    return profile_items;
}

std::span<const ScreenItem> tabs_mask_screen_items()
{
    return tabs_mask_items;
}

// The id must not belong to a primary field: nothing is checked, and a smaller id would wrap the
// unsigned subtraction.
const FieldRecord& profile_field_record(FieldId id)
{
    return profile_records[std::size_t(id) - primary_field_count];
}

// Reads data.options, so new options must be stored first, as take_profile does.
void refresh_profile_fields(DataArea& data)
{
    for (const OptionField& f : option_fields)
        refresh_option(data, profile_field_record(f.id));
}

void refresh_tabs_mask_fields(DataArea& data)
{
    const ProfileOptions& o = data.options;
    for (int half = 0; half < 2; ++half) {
        LineRecord& line = field_line(data, half == 0 ? TabStops1 : TabStops2);
        line.text.fill(0);
        for (int i = 0; i < 70; ++i) {
            const int column = half * 70 + i + 1;
            // The entry for the column before a stop is 0, so column c is looked up at c - 2: a
            // stop in column 9 shows as entry 7 being 0. Column 1 has no column before it and is
            // never marked.
            const bool stop = column >= 2 && o.tab_fill[std::size_t(column - 2)] == 0;
            line.text[std::size_t(i)] = stop ? 0x17 : ' ';
        }
        line.text[70] = line_end_byte;
        // Counts the 70 columns and the end byte after them.
        line.length = 71;
        line.flags = 0;
    }
    // The mask's own 0x0A closes the field that holds its end.
    const int length = std::min<int>(load_le16(o.mask_length), 140);
    // The test for a length above 0 keeps an empty mask from reading index -1. A counted length of
    // 11 ending in 0x0A shows 10 characters.
    const int shown = length > 0 && o.mask_text[std::size_t(length - 1)] == line_end_byte ? length - 1
                                                                                  : length;
    // 100 shown characters split into 70 and 30. With 10, the second part would be -60, which max
    // turns into 0 before the unsigned conversion, leaving Mask2 empty.
    const int first = std::min(shown, 70);
    set_field_text(data, Mask1, std::span(o.mask_text).first(std::size_t(first)), false);
    set_field_text(data, Mask2,
                   std::span(o.mask_text).subspan(70, std::size_t(std::max(shown - 70, 0))),
                   false);
}

} // namespace veltrane
