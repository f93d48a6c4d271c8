// TEMPORARY START (see temporary_start.hpp): display check, buffer set-up,
// the command-line file opened as the start-up screens will open it, and the
// first segment through the loader.
#include "session/temporary_start.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "files/load_lines.hpp"
#include "screen/display.hpp"

namespace veltrane {

namespace {

constexpr char unsupported_display[] = "Display configuration NOT supported-- Editor terminated.$";

// The files as the EDIT key of the start-up screens will open them: the
// command-line file as INPUT and the output replacing it (written as
// name.TMP and renamed at END); a name that does not exist is a new file.
void open_command_line_file(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    FileSlot& output = slot_of(data.files, SlotId::Output);
    for (FileSlot* slot : {&input, &output}) {
        close_slot(data, *slot);
        slot->status = 0;
    }
    std::memcpy(&input.fcb, data.platform.process.command_line_fcb.data(), sizeof input.fcb);
    if (input.fcb.name[0] == 0 || input.fcb.name[0] == ' ')
        return;
    input.status = slot_status::defined;
    output.fcb = FileControlBlock{};
    output.fcb.drive = input.fcb.drive;
    output.fcb.name = input.fcb.name;
    output.fcb.extension = input.fcb.extension;
    const std::uint8_t switches = data.options.file_switches;
    FileControlBlock probe = input.fcb;
    data.platform.files.set_transfer_address(slot_of(data.files, SlotId::Merge).read_area);
    if (data.platform.files.search_first(probe) != 0) {
        input.status |= slot_status::new_file;
        output.status = slot_status::defined | slot_status::new_file;
    } else {
        const bool in_place = (switches & file_switch::edit_in_place) != 0;
        const bool opened = in_place ? open_slot_update(data, input) : open_slot(data, input);
        if (!opened) {
            input.status = 0;
            return;
        }
        if ((switches & (file_switch::edit_in_place | file_switch::read_only)) != 0)
            return;
        output.status = slot_status::defined | slot_status::replaces_input;
        output.fcb.drive = input.fcb.drive;
        std::ranges::copy(std::string_view("TMP"), output.fcb.extension.begin());
    }
    if (!create_slot(data, output)) {
        output.status = 0;
        close_slot(data, input);
        return;
    }
    (void)flush_and_close(data, output);
    release_input(data);
}

} // namespace

void temporary_start_up(DataArea& data)
{
    if (!identify_display_mode(data) && !set_display_mode(data, DisplayCode::BlackWhite)) {
        data.platform.process.print_dollar_string(unsupported_display);
        data.platform.process.terminate(1);
    }
    data.screen.display.startup_code = data.screen.display.code;
    set_up_buffer(data.buffer, data.options, data.platform.process.top_of_memory_paragraphs);
    open_command_line_file(data);
    data.session.edit_mode = EditMode::TextEditing;
}

bool temporary_load_input(DataArea& data)
{
    load_lines(data, as_many_as_fit);
    return (slot_of(data.files, SlotId::Input).status & slot_status::at_eof) != 0;
}

} // namespace veltrane
