// The file fields of the Primary Options screen: INPUT FILE, OUTPUT FILE and
// LIST FILES with their validators, what the screen shows beside them, the
// proposals an accepted input makes, and the conflict check that keeps the
// file options consistent with the files and decides whether EDIT is on.
#include <algorithm>
#include <array>
#include <cstring>

#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "startup/leftovers.hpp"
#include "startup/options_screens.hpp"
#include "startup/options_texts.hpp"
#include "startup/profile_screens.hpp"
#include "startup/startup_actions.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

constexpr std::array<char, 3> tmp_extension{'T', 'M', 'P'};

FileSlot& slot(DataArea& data, SlotId id)
{
    return slot_of(data.files, id);
}

bool erased(const DataArea& data, FieldId field)
{
    return (data.startup.fields[std::size_t(field)].flags & line_flag::erase) != 0;
}

bool empty(const DataArea& data, FieldId field)
{
    return field_text(data, field).empty();
}

// Drops the erase mark with all other flags, so that the text now in the field counts as typed
// text.
void clear_field_flags(DataArea& data, FieldId field)
{
    field_line(data, field).flags = 0;
}

void put_text_at(DataArea& data, int row, int column, MessageString text)
{
    set_cursor(data, row, column);
    put_string(data, text);
}

void show_file_size(DataArea& data, std::uint32_t size)
{
    // The number is written straight into the blanks of the copied text. The size set by put stays
    // right because the digits replace characters and add none.
    BuiltText<40> text;
    text.put(primary_text::file_size);
    format_file_size(size,
                     std::span<char, 8>(text.bytes.data() + primary_text::file_size_digits_at, 8));
    put_text_at(data, 7, 41, text.view());
}

std::uint32_t input_file_size(DataArea& data, FileSlot& input)
{
    begin_dos_call(data, input);
    // With records of one byte the DOS size call, which counts records, returns the length in
    // bytes.
    set_record_size_1(input.fcb);
    const std::uint8_t result = data.platform.files.file_size(input.fcb);
    const auto& r = input.fcb.random_record;
    // The count comes back lowest byte first: 70 11 01 00 in hex is 70,000. The top byte is
    // widened before its shift, since shifting it by 24 as an int could run into the sign bit.
    const std::uint32_t size = std::uint32_t(r[0] | (r[1] << 8) | (r[2] << 16)) |
                               (std::uint32_t(r[3]) << 24);
    // The size call used this field for its result; it is reset so that the count is not left
    // behind as a record position.
    input.fcb.random_record = {};
    (void)took_pending_error(data);
    return result == 0 ? size : 0;
}

// A name that the validator refuses before looking on disk; false with its message.
bool parse_file_field(DataArea& data, FieldId field, FileSlot& target)
{
    if (!accept_unique_name(data, parse_field_name(data, field, target)))
        return false;
    // Can only be tested after the parse, which fills in the extension.
    if (has_extension(target.fcb, tmp_extension)) {
        show_error(data, startup_message(StartupMessage::TmpNotAllowed));
        return false;
    }
    return true;
}

// Takes back an accepted input before the field is judged again. Writing the whole label removes
// the NEW FILE or size text but also puts blanks over the field, so the field is drawn after it.
// The conflict check then finds no input and turns EDIT off.
void forget_input(DataArea& data)
{
    clear_slot_name(slot(data, SlotId::Input));
    put_text_at(data, 7, 11, primary_text::input_label);
    draw_field(data, FieldId::InputFile);
    check_conflicts(data);
}

// The output is proposed as the input itself until the user names another.
void propose_output(DataArea& data)
{
    FileSlot& input = slot(data, SlotId::Input);
    FileSlot& output = slot(data, SlotId::Output);
    // An output the user has already had accepted is left alone.
    if ((output.status & slot_status::defined) != 0)
        return;
    output.fcb.drive = input.fcb.drive;
    output.fcb.name = input.fcb.name;
    output.fcb.extension = input.fcb.extension;
    // Only the name is filled in; the slot is not yet defined. Marked as changed, the field goes
    // through check_output_field when the user leaves it, and that call defines the output.
    show_slot_name(data, FieldId::OutputFile, output, true);
}

bool ask_overwrite(DataArea& data)
{
    for (;;) {
        const std::uint8_t reply = ask_reply(data, startup_message(StartupMessage::OverwriteAsk));
        if (reply == 'Y' || reply == 'N')
            return reply == 'Y';
    }
}

// Both bits are needed: an undefined slot does not count as a new input, whatever its other bits
// say.
bool is_new_input(DataArea& data)
{
    const FileSlot& input = slot(data, SlotId::Input);
    return (input.status & (slot_status::defined | slot_status::new_file)) ==
           (slot_status::defined | slot_status::new_file);
}

} // namespace

// Right-aligned with the last place kept blank up to 9,999,999: 1234 gives three blanks, the
// digits and one blank. Eight digits fill all places, and larger sizes show as asterisks.
void format_file_size(std::uint32_t size, std::span<char, 8> places)
{
    std::ranges::fill(places, ' ');
    if (size > 99'999'999) {
        std::ranges::fill(places, '*');
        return;
    }
    for (int i = size > 9'999'999 ? 7 : 6; i >= 0; --i) {
        // The digit is written before the test for zero, so a size of 0 still shows one 0.
        places[std::size_t(i)] = char('0' + size % 10);
        size /= 10;
        if (size == 0)
            break;
    }
}

// The input becomes defined only on the paths that accept it, so a refused name leaves EDIT off.
// Returning false keeps the cursor in the field.
bool check_input_field(DataArea& data, FieldId field)
{
    FileSlot& input = slot(data, SlotId::Input);
    if (erased(data, field)) {
        clear_slot_name(input);
        set_field_text(data, field, {}, false);
        draw_field(data, field);
        check_conflicts(data);
        return true;
    }
    // Done before any test, so that none of the refusals below leaves the former input in force.
    if ((input.status & slot_status::defined) != 0)
        forget_input(data);
    clear_field_flags(data, field);
    // Left empty without being erased, the field asks for a new text; the erased case above leaves
    // no input at all.
    if (empty(data, field)) {
        input.status = slot_status::defined | slot_status::new_file;
        put_text_at(data, 7, 27, primary_text::new_file);
        check_conflicts(data);
        return true;
    }
    if (!parse_file_field(data, field, input))
        return false;
    if (!file_exists(data, input)) {
        const MissingInput missing = offer_leftover_input(data, input);
        // Only a missing leftover brings the not-found message here. The other outcomes except
        // Restored end quietly, and Restored goes on as if the file had been found.
        if (missing == MissingInput::NoLeftover)
            show_error(data, startup_message(StartupMessage::FileNotFound));
        if (missing != MissingInput::Restored)
            return false;
    }
    const std::uint32_t size = input_file_size(data, input);
    FileControlBlock sized{};
    // Lays the size out lowest byte first, the form check_file_size takes in a control block.
    for (std::size_t i = 0; i < sized.file_size.size(); ++i)
        sized.file_size[i] = std::uint8_t(size >> (8 * i));
    if (!check_file_size(data, sized))  // 4 GB or more cannot be edited
        return false;
    show_file_size(data, size);
    // Assigned, not added, so that new_file cannot remain set for a file that exists. It must come
    // before check_conflicts, which reads it.
    input.status = slot_status::defined;
    show_slot_name(data, field, input, false);
    check_conflicts(data);
    propose_profile(data, input);
    propose_output(data);
    offer_recovery(data, input);
    return true;
}

bool check_output_field(DataArea& data, FieldId field)
{
    FileSlot& output = slot(data, SlotId::Output);
    if (erased(data, field)) {
        clear_slot_name(output);
        set_field_text(data, field, {}, false);
        draw_field(data, field);
        check_conflicts(data);
        return true;
    }
    // The former output is withdrawn first and the conflicts worked out without it; a refusal
    // below then leaves no output defined.
    if ((output.status & slot_status::defined) != 0) {
        output.status = 0;
        check_conflicts(data);
    }
    clear_field_flags(data, field);
    if (empty(data, field)) {
        // A new text has no input name to fall back on, so it needs an output. With an existing
        // input the output may stay empty.
        if (is_new_input(data)) {
            show_error(data, startup_message(StartupMessage::OutputRequired));
            return false;
        }
        clear_slot_name(output);
        return true;
    }
    if (!parse_file_field(data, field, output))
        return false;
    show_slot_name(data, field, output, false);
    // A new text's image is kept for its output; recovered or refused, the
    // output left by that run is gone before the question below.
    if (is_new_input(data) && file_exists(data, output))
        offer_recovery(data, output);
    // Looked up again because the recovery offer may have changed what is on disk.
    if (!file_exists(data, output))
        output.status |= slot_status::new_file;
    else if (is_new_input(data) && !ask_overwrite(data))
        return true;  // the name stays in the field; nothing is overwritten
    // Reached only when the file is missing, the input is not new or the user answered Y. After N
    // the output stays undefined, so EDIT stays off for the new text.
    output.status |= slot_status::defined;
    check_conflicts(data);
    // A new input has no name to derive a profile from, so the output's name serves, unless a
    // profile is already defined.
    if ((slot(data, SlotId::Profile).status & slot_status::defined) == 0 && is_new_input(data))
        propose_profile(data, output);
    return true;
}

// Never holds the cursor: an invalid specification shows its message and leaves the slot
// undefined, but still returns true. Unlike the other file fields it accepts wildcards.
bool check_list_field(DataArea& data, FieldId field)
{
    FileSlot& list = slot(data, SlotId::List);
    clear_slot_name(list);
    if (erased(data, field) || empty(data, field)) {
        // Stands for all files on the current drive, for example C:*.* when current_disk returns
        // 2.
        const std::array<std::uint8_t, 5> all{
            std::uint8_t('A' + data.platform.files.current_disk()), ':', '*', '.', '*'};
        set_field_text(data, field, all, false);
    }
    const ParseOutcome outcome = parse_field_name(data, field, list);
    const bool valid = outcome == ParseOutcome::Unique || outcome == ParseOutcome::Wild;
    if (valid) {
        list.status = slot_status::defined;
        show_slot_name(data, field, list, false);
    } else {
        (void)accept_unique_name(data, outcome);
        clear_field_flags(data, field);
        draw_field(data, field);
    }
    // init_file_fields also calls this validator, so the text beside the field is written only
    // while the Primary screen is the current one.
    if (data.startup.screen == ScreenNumber::Primary) {
        if (!valid)
            put_text_at(data, 14, 43, primary_text::list_invalid);
        else if (data.startup.file_list_available == 0)
            put_text_at(data, 14, 43, primary_text::list_hint);
    }
    return true;
}

// Empties input, output and profile but keeps a list specification that is already defined. Names
// meant to survive must be put in afterwards, as take_command_line_file and take_kept_output do.
void init_file_fields(DataArea& data)
{
    clear_slot_name(slot(data, SlotId::Input));
    clear_slot_name(slot(data, SlotId::Output));
    clear_slot_name(slot(data, SlotId::Profile));
    set_field_text(data, FieldId::InputFile, {}, true);  // leaving it, even empty, validates it
    set_field_text(data, FieldId::OutputFile, {}, false);
    set_field_text(data, FieldId::ProfileFile, {}, false);
    FileSlot& list = slot(data, SlotId::List);
    if ((list.status & slot_status::defined) != 0) {
        show_slot_name(data, FieldId::ListFiles, list, false);
    } else {
        // The erase flag sends the validator down its default branch, which fills in the all-files
        // specification.
        field_line(data, FieldId::ListFiles).flags = line_flag::erase;
        (void)check_list_field(data, FieldId::ListFiles);
    }
}

void take_command_line_file(DataArea& data)
{
    FileControlBlock parsed{};
    std::memcpy(&parsed, data.platform.process.command_line_fcb.data(), sizeof parsed);
    // No file was named on the command line; the input field stays as it is.
    if (parsed.name[0] == ' ' || parsed.name[0] == 0)
        return;
    FileSlot& input = slot(data, SlotId::Input);
    input.fcb.drive = parsed.drive;
    input.fcb.name = parsed.name;
    input.fcb.extension = parsed.extension;
    show_slot_name(data, FieldId::InputFile, input, true);
}

// A single valid name that is not on disk moves from input to output: a missing NOTES.TXT leaves
// the input empty and NOTES.TXT as the output. Both fields are marked as changed, so their
// validators still run. A wildcard, an invalid name or an existing file changes nothing, and no
// message is shown.
void name_missing_input_as_output(DataArea& data)
{
    FileSlot& input = slot(data, SlotId::Input);
    if (empty(data, FieldId::InputFile) ||
        parse_field_name(data, FieldId::InputFile, input) != ParseOutcome::Unique ||
        file_exists(data, input))
        return;
    FileSlot& output = slot(data, SlotId::Output);
    output.fcb.drive = input.fcb.drive;
    output.fcb.name = input.fcb.name;
    output.fcb.extension = input.fcb.extension;
    show_slot_name(data, FieldId::OutputFile, output, true);
    clear_slot_name(input);
    set_field_text(data, FieldId::InputFile, {}, true);
    draw_field(data, FieldId::InputFile);
}

// Parks the name in the Merge slot, which init_file_fields does not clear. Call it before the
// fields are reset and take_kept_output after. When the output replaces the input, the input's
// name is the one kept.
void keep_last_output(DataArea& data)
{
    FileSlot& input = slot(data, SlotId::Input);
    FileSlot& output = slot(data, SlotId::Output);
    const FileSlot& written = (output.status & slot_status::replaces_input) != 0 ? input : output;
    FileSlot& keep = slot(data, SlotId::Merge);
    keep.fcb.drive = written.fcb.drive;
    keep.fcb.name = written.fcb.name;
    keep.fcb.extension = written.fcb.extension;
}

void take_kept_output(DataArea& data)
{
    FileSlot& input = slot(data, SlotId::Input);
    const FileSlot& keep = slot(data, SlotId::Merge);
    input.fcb.drive = keep.fcb.drive;
    input.fcb.name = keep.fcb.name;
    input.fcb.extension = keep.fcb.extension;
    // The name is only a proposal until check_input_field has accepted it.
    input.status = 0;
    show_slot_name(data, FieldId::InputFile, input, true);
}

// Works everything out afresh from the two slots and the switches, so it must run after each
// change of a slot's status. Without a defined input EDIT is off and the switches stay untouched.
void check_conflicts(DataArea& data)
{
    FileSlot& input = slot(data, SlotId::Input);
    FileSlot& output = slot(data, SlotId::Output);
    // Cleared first, because only one branch below sets it again.
    output.status &= std::uint8_t(~slot_status::replaces_input);
    std::uint8_t switches = data.options.file_switches;
    const std::uint8_t before = switches;
    bool edit = false;
    const bool input_new = (input.status & slot_status::new_file) != 0;
    if ((input.status & slot_status::defined) == 0) {
        edit = false;
    } else if ((output.status & slot_status::defined) == 0) {
        // With no output, EDIT is possible only for reading an existing file.
        edit = !input_new && (switches & file_switch::read_only) != 0;
    } else {
        // A named output rules out read-only. The in-place and backup switches survive only if it
        // is the input file itself: input A.TXT with output B.TXT clears both, while output A.TXT
        // keeps them and sets replaces_input.
        switches &= std::uint8_t(~file_switch::read_only);
        if (!input_new && same_file(data, input.fcb, output.fcb))
            output.status |= slot_status::replaces_input;
        else
            switches &= std::uint8_t(~(file_switch::edit_in_place | file_switch::backup_file));
        edit = true;
    }
    if (edit)
        enable_key(data.screen, edit_slot);
    else
        disable_key(data.screen, edit_slot);
    // The message appears only if a switch really changed; the profile fields are refreshed first
    // from the stored new value.
    if (switches != before) {
        data.options.file_switches = switches;
        refresh_profile_fields(data);
        show_info(data, startup_message(StartupMessage::Conflicts));
    } else {
        redraw_message_line(data);
    }
}

} // namespace veltrane
