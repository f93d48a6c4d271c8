// The start-up sequence of each cycle: on the first start the display
// check, the drive count, the logo and the copy of the built-in options;
// after a recycle only the buffer and the fields are set up again; then the
// options screens run until an action ends them.
#include "startup/start_up.hpp"

#include <cstring>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "startup/logo.hpp"
#include "startup/options_screens.hpp"
#include "startup/options_texts.hpp"
#include "startup/primary_fields.hpp"
#include "startup/startup_actions.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

constexpr char unsupported_display[] = "Display configuration NOT supported-- Editor terminated.$";

void check_display(DataArea& data)
{
    if (!identify_display_mode(data) && !set_display_mode(data, DisplayCode::BlackWhite)) {
        data.platform.process.print_dollar_string(unsupported_display);
        data.platform.process.terminate(1);
    }
    data.screen.display.startup_code = data.screen.display.code;
    const ProfileOptions defaults = default_profile_options();
    data.options.tab_fill = defaults.tab_fill;
}

void set_up_text_buffer(DataArea& data)
{
    set_up_buffer(data.buffer, data.options, data.platform.process.top_of_memory_paragraphs);
}

void take_default_options(DataArea& data)
{
    std::memcpy(data.startup.default_options.data(), &data.options,
                data.startup.default_options.size());
    data.startup.defaults_taken = true;
}

void remove_all_macros(ProfileOptions& options)
{
    options.macros = {};
    store_le16(options.macro_count, 0);
}

void first_start(DataArea& data)
{
    data.session.startup_reason = 1;
    FileServices& files = data.platform.files;
    data.startup.drive_count = files.select_disk(files.current_disk());
    check_display(data);
    set_up_text_buffer(data);
    lock_states_off(data);
    insert_state_off(data);
    show_logo(data);
    init_primary_fields(data);
    take_default_options(data);
    remove_all_macros(data.options);
    take_command_line_file(data);
}

void recycle_start(DataArea& data)
{
    set_up_text_buffer(data);
    lock_states_off(data);
    insert_state_off(data);
    const bool read_only = (data.options.file_switches & file_switch::read_only) != 0;
    if (!read_only)
        keep_last_output(data);
    init_primary_fields(data);
    if (!read_only)
        take_kept_output(data);
    slot_of(data.files, SlotId::Output).status = 0;
    slot_of(data.files, SlotId::Profile).status = 0;
}

void run_screens(DataArea& data)
{
    draw_key_labels(data.screen, 0);
    data.startup.screen = ScreenNumber::Primary;
    data.startup.file_list_available = 1;
    data.startup.actions = startup_action_table;
    assign_key_list(data.screen, startup_key_list, data.startup.actions);
    while (data.startup.screen != ScreenNumber::None)
        run_options_screen(data, data.startup.screen);
    release_key(data.screen, 6);
    release_key(data.screen, 7);
    release_key_list(data.screen, startup_key_list);
    redraw_message_line(data);
    clear_screen(data);
    hide_cursor(data);  // until a mode loop puts it on a line
    data.editing.undelete = {};  // what was deleted in the fields is not for the text
}

} // namespace

void start_up(DataArea& data)
{
    if (data.session.startup_reason == 2)
        recycle_start(data);
    else
        first_start(data);
    run_screens(data);
}

} // namespace veltrane
