// The Primary Options screen: its items in drawing order, the contents of
// its fields at each start-up, the validators of DISPLAY MODE and DEFAULT
// DISK, and file names as the file fields take them: parsed into a slot's
// block with the drive resolved at once, the messages of a refused name, a
// slot's name shown in a field, and whether two blocks name one file. The
// file fields' validators are in primary_files.cpp.
#include "startup/primary_fields.hpp"

#include <algorithm>
#include <array>

#include "buffer/line_store.hpp"
#include "commands/parse_values.hpp"
#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "startup/options_screens.hpp"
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

// File names: parsing, messages, showing, comparing.
void clear_slot_name(FileSlot& slot)
{
    slot.fcb.drive = 0;
    slot.fcb.name.fill(' ');
    slot.fcb.extension.fill(' ');
    slot.status = 0;
}

ParseOutcome parse_field_name(DataArea& data, FieldId field, FileSlot& slot)
{
    FileControlBlock& fcb = slot.fcb;
    fcb.drive = 0;
    fcb.name.fill(' ');
    fcb.extension.fill(' ');
    // The command line's strict parse: a name that is not 8.3 is refused, never cut to
    // another file's name.
    const FileSpecResult result = parse_file_spec(field_text(data, field), fcb);
    if (result == FileSpecResult::InvalidDrive ||
        (fcb.drive != 0 && fcb.drive > data.startup.drive_count))
        return ParseOutcome::BadDrive;
    if (result == FileSpecResult::InvalidName)
        return ParseOutcome::InvalidName;
    if (fcb.drive == 0)
        fcb.drive = std::uint8_t(data.platform.files.current_disk() + 1);
    return result == FileSpecResult::NotUnique ? ParseOutcome::Wild : ParseOutcome::Unique;
}

bool accept_unique_name(DataArea& data, ParseOutcome outcome)
{
    switch (outcome) {
    case ParseOutcome::Unique:
        return true;
    case ParseOutcome::Wild:
        show_error(data, startup_message(StartupMessage::NotUnique));
        return false;
    case ParseOutcome::BadDrive:
        show_error(data, startup_message(StartupMessage::InvalidDrive));
        return false;
    case ParseOutcome::InvalidName:
        show_error(data, startup_message(StartupMessage::InvalidName));
        return false;
    }
    return false;
}

void show_slot_name(DataArea& data, FieldId field, const FileSlot& slot, bool changed)
{
    std::array<std::uint8_t, 15> name{};
    format_slot_name(slot, name);
    std::size_t count = 14;
    while (count > 0 && (name[count - 1] == ' ' || name[count - 1] == 0))
        --count;
    set_field_text(data, field, std::span(name).first(count), changed);
    draw_field(data, field);
}

bool has_extension(const FileControlBlock& fcb, std::span<const char, 3> extension)
{
    return std::equal(fcb.extension.begin(), fcb.extension.end(), extension.begin());
}

bool same_file(DataArea& data, const FileControlBlock& a, const FileControlBlock& b)
{
    const std::uint8_t current = std::uint8_t(data.platform.files.current_disk() + 1);
    const std::uint8_t drive_a = a.drive == 0 ? current : a.drive;
    const std::uint8_t drive_b = b.drive == 0 ? current : b.drive;
    if (drive_a == drive_b && a.name == b.name && a.extension == b.extension)
        return true;
    return data.platform.files.same_host_file(a, b);
}

bool file_exists(DataArea& data, FileSlot& slot)
{
    FileSlot& merge = slot_of(data.files, SlotId::Merge);
    data.platform.files.set_transfer_address(merge.read_area);
    begin_dos_call(data, slot);
    FileControlBlock probe = slot.fcb;
    const std::uint8_t result = data.platform.files.search_first(probe);
    return !took_pending_error(data) && result == 0;
}

} // namespace veltrane
