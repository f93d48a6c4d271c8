// The options-screen framework: the field records of every screen, the
// common frame, the drawing of a screen's items, the screen handler and
// the field loop. Field contents and validators belong to the screens' own
// files; the key actions to startup_actions.cpp.
#include "startup/options_screens.hpp"

#include <algorithm>
#include <array>

#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "options/line_limits.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"
#include "startup/options_texts.hpp"
#include "startup/primary_fields.hpp"
#include "startup/profile_screens.hpp"
#include "startup/startup_actions.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

// Fixed place, letters folded to upper case, drawn without the offset.
constexpr std::uint8_t primary_entry = entry_option::no_offset | entry_option::fold_upper;

using enum FieldId;

// The Primary Options fields, in FieldId order; the others are in profile_screens.cpp.
constexpr std::array<FieldRecord, primary_field_count> field_records{{
    {InputFile, 27, 7, 14, primary_entry, check_input_field, OutputFile, None, OutputFile, None,
     None},
    {OutputFile, 27, 9, 14, primary_entry, check_output_field, ProfileFile, InputFile,
     ProfileFile, None, None},
    {ProfileFile, 27, 11, 14, primary_entry, read_profile, ListFiles, OutputFile, ListFiles, None,
     None},
    {ListFiles, 27, 14, 14, primary_entry, check_list_field, DisplayMode, ProfileFile,
     DisplayMode, None, None},
    {DisplayMode, 27, 16, 1, primary_entry, check_display_field, DefaultDisk, ListFiles,
     DefaultDisk, None, None},
    {DefaultDisk, 27, 18, 1, primary_entry, check_disk_field, InputFile, DisplayMode, InputFile,
     None, None},
}};
static_assert(std::ranges::all_of(field_records, [](const FieldRecord& f) {
    return f.id == field_records[std::size_t(f.id)].id && f.width < line_text_size;
}));

struct ScreenRow {
    MessageString title;       // row 5
    std::uint8_t slot_count;   // of the slots below
    std::array<std::uint8_t, 10> slots;  // enabled while the screen is shown
    FieldId first;             // None: the screen has no fields yet
};

// By screen number - 1.
constexpr std::array<ScreenRow, 3> screen_rows{{
    {primary_title_text.view(), 10, {1, 4, 5, 6, 7, 8, 10, 11, 21, 31}, InputFile},
    {profile_title_text.view(), 9, {1, 3, 5, 6, 7, 8, 11, 21, 31}, ReadOnly},
    {tabs_mask_title_text.view(), 9, {1, 3, 4, 6, 7, 8, 11, 21, 31}, TabStops1},
}};

const ScreenRow& screen_row(ScreenNumber screen)
{
    return screen_rows[std::size_t(screen) - 1];
}

void put_text_at(DataArea& data, int row, int column, MessageString text)
{
    set_cursor(data, row, column);
    put_string(data, text);
}

void draw_frame(DataArea& data, ScreenNumber screen)
{
    put_text_at(data, 1, 1, frame_top_text.view());
    put_text_at(data, 2, 1, frame_blank_text.view());
    put_text_at(data, 3, 1, frame_title_text.view());
    put_text_at(data, 4, 1, frame_blank_text.view());
    put_text_at(data, 5, 1, screen_row(screen).title);
    put_text_at(data, 24, 1, frame_rule_text.view());
}

std::span<const ScreenItem> screen_items(ScreenNumber screen)
{
    switch (screen) {
    case ScreenNumber::Primary:
        return primary_screen_items();
    case ScreenNumber::Profile:
        return profile_screen_items();
    case ScreenNumber::TabsMask:
        return tabs_mask_screen_items();
    case ScreenNumber::None:
        break;
    }
    return {};
}

void draw_buffer_size(DataArea& data, const ScreenItem& item)
{
    put_text_at(data, item.row, item.column, primary_text::buffer_size_label);
    BuiltText<24> number;
    number.put("\x1b\x01").put(std::string_view(data.startup.buffer_size.data(), 6));
    number.put(std::string_view("\x1b\x00\n", 3));
    put_string(data, number.view());
    put_string(data, primary_text::buffer_size_unit);
}

void draw_item(DataArea& data, const ScreenItem& item)
{
    switch (item.kind) {
    case ItemKind::Text:
        put_text_at(data, item.row, item.column, item.text);
        break;
    case ItemKind::Field:
        draw_field(data, item.field);
        break;
    case ItemKind::BufferSize:
        draw_buffer_size(data, item);
        break;
    }
}

void enable_screen_keys(DataArea& data, const ScreenRow& row, bool enable)
{
    for (std::uint8_t i = 0; i < row.slot_count; ++i) {
        if (enable)
            enable_key(data.screen, row.slots[i]);
        else
            disable_key(data.screen, row.slots[i]);
    }
}

FieldId neighbour(const FieldRecord& field, std::uint8_t exit_code)
{
    switch (exit_code) {
    case 0: return field.next;
    case 1: return field.left;
    case 2: return field.right;
    case 3: return field.above;
    case 4: return field.below;
    default: return FieldId::None;
    }
}

// The F10 key of key set 0 on screen 1 leaves without validating.
bool leaves_unchecked(const DataArea& data, std::uint8_t exit_code)
{
    return data.startup.screen == ScreenNumber::Primary &&
           exit_code == std::uint8_t(slot_key_code(10));
}

bool validate(DataArea& data, FieldId id, std::uint8_t exit_code)
{
    const FieldRecord& field = field_record(id);
    const LineRecord& line = field_line(data, id);
    if (leaves_unchecked(data, exit_code) || field.validator == nullptr)
        return true;
    if ((line.flags & (line_flag::changed | line_flag::erase)) == 0)
        return true;
    return field.validator(data, id);
}

// A function key: its action, or ClickLow for an empty or disabled slot.
KeyResult run_function_key(DataArea& data, std::uint8_t exit_code)
{
    KeyResult result = KeyResult::Done;
    if (!run_key_action(data, exit_code - 0x28, result))
        return KeyResult::Done;
    return result;
}

// A screen without fields: only the function keys act.
void wait_for_action(DataArea& data)
{
    hide_cursor(data);
    for (;;) {
        const Key key = read_key(data);
        if (!key.is_code || key.value < std::uint8_t(KeyCode::FirstSlot)) {
            play(data, Service::ClickLow);
            continue;
        }
        if (run_function_key(data, key.value) == KeyResult::Leave)
            return;
    }
}

// What the field loop does with the code that ended field id: the field's
// check, then a move, a function key's action or the refusal click. False
// when an action ends the screen's field loop.
bool take_field_exit(DataArea& data, FieldId& id, std::uint8_t k)
{
    const FieldRecord& field = field_record(id);
    if (!validate(data, id, k))
        return true;
    if (k <= 4) {
        const FieldId to = neighbour(field, k);
        if (to == FieldId::None)
            play(data, Service::ClickLow);
        else
            id = to;
    } else if (k < std::uint8_t(KeyCode::FirstSlot)) {
        play(data, Service::ClickLow);
    } else {
        const KeyResult result = run_function_key(data, k);
        if (result == KeyResult::Leave)
            return false;
        if (result == KeyResult::Again)
            id = field.next;
    }
    return true;
}

bool message_showing(const DataArea& data)
{
    return (data.screen.message.flags & message_flag::showing) != 0;
}

// Enter, Enter and F9 as typed on the Primary Options screen, stopping
// where the user has to see something: a field refused, a message shown,
// EDIT not possible. Questions are asked on the way, on the screen. The
// field the loop goes on from, or None when the screens have ended.
FieldId pass_over_screens(DataArea& data)
{
    constexpr std::array<std::uint8_t, 3> keys{field_exit::enter, field_exit::enter,
                                               std::uint8_t(slot_key_code(9))};
    name_missing_input_as_output(data);
    FieldId id = FieldId::InputFile;
    for (const std::uint8_t k : keys) {
        const FieldId before = id;
        if (!take_field_exit(data, id, k))
            return FieldId::None;
        if (id == before || message_showing(data))
            break;
    }
    return id;
}

} // namespace

const FieldRecord& field_record(FieldId id)
{
    if (std::size_t(id) < primary_field_count)
        return field_records[std::size_t(id)];
    return profile_field_record(id);
}

LineRecord& field_line(DataArea& data, FieldId id)
{
    return data.startup.fields[std::size_t(id)];
}

void draw_field(DataArea& data, FieldId id)
{
    const FieldRecord& field = field_record(id);
    LineRecord& line = field_line(data, id);
    line.entry_options = field.entry_options;
    line.maximum_length = std::uint8_t(field.width + 1);
    line.screen_column_offset = field.column;
    line.selector = 1;
    // The record draws its text and one blank; what an earlier, longer text
    // left in the field's place goes first.
    BuiltText<line_text_size + 2> blanks;
    blanks.repeat(' ', field.width + 1).put("\n");
    set_cursor(data, field.row, field.column);
    put_string(data, blanks.view());
    draw_record(data, field.row, line);
}

void set_field_text(DataArea& data, FieldId id, std::span<const std::uint8_t> text, bool changed)
{
    LineRecord& line = field_line(data, id);
    const std::size_t count = std::min<std::size_t>(text.size(), field_record(id).width);
    line.text.fill(0);
    std::copy_n(text.begin(), count, line.text.begin());
    line.text[count] = line_end_byte;
    line.length = std::uint8_t(count + 1);
    line.flags = changed ? line_flag::changed : 0;
}

std::span<const std::uint8_t> field_text(const DataArea& data, FieldId id)
{
    const LineRecord& line = data.startup.fields[std::size_t(id)];
    return std::span(line.text).first(line.length > 0 ? line.length - 1u : 0u);
}

void draw_options_screen(DataArea& data, ScreenNumber screen)
{
    clear_screen(data);
    draw_frame(data, screen);
    for (const ScreenItem& item : screen_items(screen))
        draw_item(data, item);
}

void run_options_screen(DataArea& data, ScreenNumber screen)
{
    const ScreenRow& row = screen_row(screen);
    if (screen == ScreenNumber::Profile)
        refresh_profile_fields(data);
    if (screen == ScreenNumber::TabsMask)
        refresh_tabs_mask_fields(data);
    enable_screen_keys(data, row, true);
    draw_options_screen(data, screen);
    if (screen == ScreenNumber::Primary)
        check_conflicts(data);
    redraw_message_line(data);
    FieldId first = row.first;
    if (screen == ScreenNumber::Primary && data.startup.pass_over) {
        data.startup.pass_over = false;  // once, at the first start
        first = pass_over_screens(data);
    }
    if (first != FieldId::None)
        edit_fields(data, first);
    enable_screen_keys(data, row, false);
    redraw_message_line(data);
}

void edit_fields(DataArea& data, FieldId first)
{
    if (first == FieldId::None) {
        wait_for_action(data);
        return;
    }
    for (FieldId id = first;;) {
        const FieldRecord& field = field_record(id);
        const std::uint8_t k =
            edit_field(data, field_line(data, id), field.row, 1, FieldStart::KeepText).code;
        insert_state_off(data);
        if (!take_field_exit(data, id, k))
            return;
    }
}

} // namespace veltrane
