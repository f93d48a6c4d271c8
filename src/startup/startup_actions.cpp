// The options-screen actions: KEYS, PRIME, OPTION, TABS, RESETP, EDIT and
// RETURN. Each returns what the field loop does next: 0 stay on the field,
// 1 move on as for Enter, 2 leave the field loop (the screen number says
// which screen runs next, 0 none). EDIT is begin_editing: it opens the
// files the Primary Options name and, when they are ready, writes the
// profile, sets up the buffer and ends the screens. An old backup is not
// deleted here: END removes it only when it makes the new one (and never
// when it is the input itself).
#include "startup/startup_actions.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "screen/change_guard.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "session/session_state.hpp"
#include "startup/leftovers.hpp"
#include "startup/options_texts.hpp"
#include "startup/profile_screens.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

KeyResult go_to_screen(DataArea& data, ScreenNumber screen)
{
    data.startup.screen = screen;
    return KeyResult::Leave;
}

} // namespace

// Row order is StartupActionId order; every action starts disabled.
constexpr StartupActionTable startup_action_table{{
    {0x00, next_key_set, " KEYS "},
    {0x00, next_key_set, " KEYS "},
    {0x00, next_key_set, " KEYS "},
    {0x00, next_key_set, " KEYS "},
    {0x00, key_prime, "PRIME "},
    {0x00, key_option, "OPTION"},
    {0x00, key_tabs, " TABS "},
    {0x00, key_resetp, "RESETP"},
    {0x00, begin_editing, " EDIT "},
    {0x00, key_return, "RETURN"},
}};
static_assert(std::ranges::none_of(startup_action_table, [](const KeyAction& a) {
    return a.label.size() != 6 || (a.flags & key_flag::enabled) != 0;
}));

KeyResult key_prime(DataArea& data)
{
    return go_to_screen(data, ScreenNumber::Primary);
}

KeyResult key_option(DataArea& data)
{
    return go_to_screen(data, ScreenNumber::Profile);
}

KeyResult key_tabs(DataArea& data)
{
    return go_to_screen(data, ScreenNumber::TabsMask);
}

KeyResult key_return(DataArea& data)
{
    data.session.edit_mode = EditMode::Leave;
    return go_to_screen(data, ScreenNumber::None);
}

void reset_to_default_options(DataArea& data)
{
    static_assert(sizeof(ProfileOptions) == profile_full_size);
    std::memset(&data.options, 0, sizeof data.options);
    std::memcpy(&data.options, data.startup.default_options.data(),
                data.startup.default_options.size());
}

// The screen number stays, so the field loop ends and the same screen is
// drawn again with the options in force.
KeyResult key_resetp(DataArea& data)
{
    reset_to_default_options(data);
    refresh_profile_fields(data);
    refresh_tabs_mask_fields(data);
    check_conflicts(data);
    return KeyResult::Leave;
}

// begin_editing.
namespace {

constexpr KeyResult can_begin = KeyResult::Leave;     // the options screens end
constexpr KeyResult cannot_begin = KeyResult::Again;  // the field loop moves on

bool switch_on(const DataArea& data, std::uint8_t bit)
{
    return (data.options.file_switches & bit) != 0;
}

bool ask_overwrite(DataArea& data)
{
    for (;;) {
        const std::uint8_t reply = ask_reply(data, startup_message(StartupMessage::OverwriteAsk));
        if (reply == 'Y' || reply == 'N')
            return reply == 'Y';
    }
}

void close_if_open(DataArea& data, FileSlot& slot)
{
    if ((slot.status & slot_status::open) != 0)
        close_slot(data, slot);
}

KeyResult not_possible(DataArea& data)
{
    check_conflicts(data);
    return cannot_begin;
}

// True when the input is open as the options ask; its status is 0 on failure.
bool open_input(DataArea& data, FileSlot& input)
{
    const bool in_place = switch_on(data, file_switch::edit_in_place);
    bool opened = in_place ? open_slot_update(data, input) : open_slot_to_read(data, input);
    // Characters of one byte in the buffer and of two or three on the disk
    // cannot be written back over the bytes they were read from; a file of
    // ASCII alone can, as long as nothing beyond ASCII goes into it.
    if (opened && in_place && input.format.encoding == TextEncoding::Utf8 &&
        input.format.beyond_ascii) {
        close_slot(data, input);
        show_error(data, message_text(FileMessage::Utf8NotInPlace));
        opened = false;
    }
    if (!opened)
        input.status = 0;
    return opened;
}

// The output is created only with the user's leave when a file of its name
// (name.TMP for an output that replaces the input) is on disk already.
bool prepare_output(DataArea& data, FileSlot& input, FileSlot& output)
{
    const bool temporary = (output.status & slot_status::replaces_input) != 0;
    if (temporary)
        std::ranges::copy(temporary_output_extension, output.fcb.extension.begin());
    // Another running editor holds its name.TMP: the input is being edited there.
    if (temporary && data.platform.files.file_in_use(output.fcb)) {
        show_error(data, startup_message(StartupMessage::InUseByAnother));
        output.status = 0;
        close_if_open(data, input);
        return false;
    }
    if (file_exists(data, output) &&
        !(temporary ? ask_leftover_output(data, output) : ask_overwrite(data))) {
        output.status = 0;
        close_if_open(data, input);
        return false;
    }
    if (!create_slot(data, output)) {
        output.status = 0;
        close_if_open(data, input);
        return false;
    }
    if (temporary)
        (void)data.platform.files.hold_file(output.fcb);
    output.format = input.format;  // the text's format (a new input has the new text's)
    return true;
}

void ready_to_edit(DataArea& data)
{
    write_profile(data);
    set_up_buffer(data.buffer, data.options, data.platform.process.top_of_memory_paragraphs);
    FileSlot& output = slot_of(data.files, SlotId::Output);
    if ((output.status & slot_status::open) != 0)
        (void)flush_and_close(data, output);
    if (!switch_on(data, file_switch::read_input))
        release_input(data);
    data.session.edit_mode = EditMode::TextEditing;
    data.startup.screen = ScreenNumber::None;
}

} // namespace

KeyResult begin_editing(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    FileSlot& output = slot_of(data.files, SlotId::Output);
    if ((input.status & slot_status::defined) == 0)
        return not_possible(data);
    data.files.byte_changes_agreed = false;
    if ((input.status & slot_status::new_file) != 0) {
        input.format = data.platform.files.new_text_format_of_host();
    } else {
        if (!open_input(data, input))
            return not_possible(data);
        if ((input.status & slot_status::in_place) != 0 ||
            is_read_only(data.options)) {
            ready_to_edit(data);
            return can_begin;
        }
    }
    if ((output.status & slot_status::defined) == 0 || !prepare_output(data, input, output))
        return not_possible(data);
    ready_to_edit(data);
    return can_begin;
}

} // namespace veltrane
