// The Primary Options screen: its items in drawing order, the contents of
// its fields at each start-up, and the validators of DISPLAY MODE and
// DEFAULT DISK. The file fields' validators are in primary_files.cpp.
#include "startup/primary_fields.hpp"

#include <array>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "startup/options_texts.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

constexpr ScreenItem field_item(FieldId id)
{
    return {ItemKind::Field, 0, 0, {}, id};
}

// Drawing order is the order of the layout: each label, then its field.
constexpr std::array<ScreenItem, 16> primary_items{{
    text_item(7, 11, primary_text::input_label),
    field_item(FieldId::InputFile),
    text_item(9, 11, primary_text::output_label),
    field_item(FieldId::OutputFile),
    text_item(11, 11, primary_text::profile_label),
    field_item(FieldId::ProfileFile),
    text_item(14, 11, primary_text::list_label),
    field_item(FieldId::ListFiles),
    text_item(15, 45, primary_text::mode_1),
    text_item(16, 11, primary_text::display_label),
    field_item(FieldId::DisplayMode),
    text_item(16, 30, primary_text::mode_2),
    text_item(17, 45, primary_text::mode_3),
    text_item(18, 11, primary_text::disk_label),
    field_item(FieldId::DefaultDisk),
    {ItemKind::BufferSize, 22, 22, {}, FieldId::None},
}};

void set_one_character(DataArea& data, FieldId id, std::uint8_t c)
{
    const std::array<std::uint8_t, 1> text{c};
    set_field_text(data, id, text, false);
}

void show_display_code(DataArea& data)
{
    set_one_character(data, FieldId::DisplayMode,
                      std::uint8_t('0' + std::uint8_t(data.screen.display.code)));
}

void show_current_drive(DataArea& data)
{
    set_one_character(data, FieldId::DefaultDisk,
                      std::uint8_t('A' + data.platform.files.current_disk()));
}

} // namespace

std::span<const ScreenItem> primary_screen_items()
{
    return primary_items;
}

void init_primary_fields(DataArea& data)
{
    init_file_fields(data);
    std::array<std::uint8_t, 5> digits{};
    format_number5(data.buffer.text.capacity, digits);
    std::copy(digits.begin(), digits.end(), data.startup.buffer_size.begin());
    data.startup.buffer_size[5] = ' ';
    show_display_code(data);
    show_current_drive(data);
}

bool check_display_field(DataArea& data, FieldId field)
{
    const std::span<const std::uint8_t> text = field_text(data, field);
    const std::uint8_t c = text.empty() ? 0 : text[0];
    if (c < '1' || c > '3') {
        show_error(data, startup_message(StartupMessage::DisplayInvalid));
        show_display_code(data);  // the field shows the mode in force again
        draw_field(data, field);
        return false;
    }
    // A mode the machine cannot show leaves the one in force; the field says which.
    (void)set_display_mode(data, DisplayCode(c - '0'));
    show_display_code(data);
    draw_options_screen(data, ScreenNumber::Primary);
    redraw_message_line(data);
    return true;
}

bool check_disk_field(DataArea& data, FieldId field)
{
    const LineRecord& line = field_line(data, field);
    const std::span<const std::uint8_t> text = field_text(data, field);
    if ((line.flags & line_flag::erase) == 0) {
        const std::uint8_t c = text.empty() ? 0 : text[0];
        if (c >= 'A' && c - 'A' < data.startup.drive_count)
            (void)data.platform.files.select_disk(std::uint8_t(c - 'A'));
        else
            show_error(data, startup_message(StartupMessage::InvalidDrive));
    }
    show_current_drive(data);
    draw_field(data, field);
    return true;
}

} // namespace veltrane
