// save_for_hangup: END's writing under a recovery name. Touches the INPUT
// and OUTPUT slots and the file switches; the renames go through the host.
#include "files/hangup_save.hpp"

#include <algorithm>

#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "files/segments.hpp"
#include "files/write_lines.hpp"

namespace veltrane {

namespace {

bool switch_on(const DataArea& data, std::uint8_t bit)
{
    return (data.options.file_switches & bit) != 0;
}

// Nothing went back into the input yet: the text goes to a new file like
// any other output, and the input stays as it is.
bool leave_in_place(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    FileSlot& output = slot_of(data.files, SlotId::Output);
    output.fcb = FileControlBlock{};
    output.fcb.drive = input.fcb.drive;
    output.fcb.name = input.fcb.name;
    std::ranges::copy(temporary_output_extension, output.fcb.extension.begin());
    output.status = slot_status::defined | slot_status::replaces_input;
    if (!create_slot_private(data, output)) {
        output.status = 0;
        return false;
    }
    output.format = input.format;  // the recovery file is written as the input would be
    // What PUT placed in the input's write buffer, waiting for its block to
    // be free, goes first.
    move_pending_bytes(input, output);
    data.options.file_switches &= std::uint8_t(~file_switch::edit_in_place);
    input.status &= std::uint8_t(~slot_status::in_place);
    data.buffer.text.flags &= std::uint8_t(~buffer_flag::put_overlap);  // the in-place guard's
    return true;
}

} // namespace

HangupSave save_for_hangup(DataArea& data, std::span<char> path)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    const bool modified = (data.buffer.text.flags & buffer_flag::modified) != 0;
    if (switch_on(data, file_switch::read_only) || (!modified && !input.written_into)) {
        (void)quit_file(data, false);
        return HangupSave::Unchanged;
    }
    if (switch_on(data, file_switch::edit_in_place) && !input.written_into &&
        !leave_in_place(data))
        return HangupSave::Failed;
    if (complete_output(data) != Ending::Written)
        return HangupSave::Failed;
    FileServices& dos = data.platform.files;
    // A full disk in place may have moved the rest to a new output file.
    if (switch_on(data, file_switch::edit_in_place))
        return dos.host_path(input.fcb, path) ? HangupSave::InPlace : HangupSave::Failed;
    // A new text has no input: its recovery name is the output's.
    const FileSlot& output = slot_of(data.files, SlotId::Output);
    const bool new_input = (input.status & slot_status::new_file) != 0;
    return dos.move_to_recovery_name(output.fcb, new_input ? output.fcb : input.fcb, path)
               ? HangupSave::Recovery
               : HangupSave::Failed;
}

} // namespace veltrane
