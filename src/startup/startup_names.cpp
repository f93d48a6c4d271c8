// File names on the start-up screens: parsing a field into a slot's block
// with the drive resolved at once, the messages of a refused name, showing
// a slot's name in a field, and whether two blocks name one file.
#include <algorithm>
#include <array>

#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "screen/message_line.hpp"
#include "startup/options_screens.hpp"
#include "startup/options_texts.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

constexpr std::uint8_t skip_leading_separators = 0x01;

} // namespace

// Drive 0 stands for the current drive, and a name of all spaces is what parse_field_name reports
// as blank, so a cleared slot names no file.
void clear_slot_name(FileSlot& slot)
{
    slot.fcb.drive = 0;
    slot.fcb.name.fill(' ');
    slot.fcb.extension.fill(' ');
    slot.status = 0;
}

ParseOutcome parse_field_name(DataArea& data, FieldId field, FileSlot& slot)
{
    const std::span<const std::uint8_t> text = field_text(data, field);
    FileControlBlock& fcb = slot.fcb;
    // The old name goes before the parse, so a refused field does not leave it in the slot. Unlike
    // clear_slot_name, the slot's status is left alone.
    fcb.drive = 0;
    fcb.name.fill(' ');
    fcb.extension.fill(' ');
    std::size_t consumed = 0;
    const std::uint8_t result =
        data.platform.files.parse_name(text, fcb, skip_leading_separators, consumed);
    // Tested before the blank name, so a field with both faults is reported as a bad drive.
    if (result == 0xFF)
        return ParseOutcome::BadDrive;
    if (fcb.name[0] == ' ')
        return ParseOutcome::BlankName;
    // The disk number counts from 0 and the block's drive from 1: current disk 2 is stored as 3.
    // Once stored, a later change of the current drive no longer moves the name to another disk. A
    // wild name gets its drive too.
    if (fcb.drive == 0)
        fcb.drive = std::uint8_t(data.platform.files.current_disk() + 1);
    return result == 1 ? ParseOutcome::Wild : ParseOutcome::Unique;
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
    case ParseOutcome::BlankName:
        show_error(data, startup_message(StartupMessage::InvalidName));
        return false;
    }
    return false;
}

void show_slot_name(DataArea& data, FieldId field, const FileSlot& slot, bool changed)
{
    std::array<std::uint8_t, 15> name{};
    format_slot_name(slot, name);
    // Counting starts at 14 of the 15 bytes, so the last one never reaches the field. Trailing
    // spaces and zeros are cut; a result of nothing else gives an empty field.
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
    // Blocks that differ in drive or name may still lead to one file on the host, so the files
    // layer decides.
    return data.platform.files.same_host_file(a, b);
}

bool file_exists(DataArea& data, FileSlot& slot)
{
    FileSlot& merge = slot_of(data.files, SlotId::Merge);
    // The search delivers what it finds at the transfer address, so Merge's read area serves as
    // scratch and its old content may be lost.
    data.platform.files.set_transfer_address(merge.read_area);
    begin_dos_call(data, slot);
    // The search works on a copy, which keeps the slot's own block as it was.
    FileControlBlock probe = slot.fcb;
    const std::uint8_t result = data.platform.files.search_first(probe);
    // The pending error is taken first, so it is consumed even when the search itself reports no
    // match.
    return !took_pending_error(data) && result == 0;
}

} // namespace veltrane
