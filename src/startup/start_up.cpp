// The start-up sequence of each cycle: on the first start the display
// check, the drive count, the logo and the copy of the built-in options;
// after a recycle only the buffer and the fields are set up again; then the
// options screens run until an action ends them. The logo is an eight-row
// emblem of the product name in upper half blocks, a box and a version line.
#include "startup/start_up.hpp"

#include <array>
#include <cstring>
#include <string_view>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "screen/change_guard.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "startup/options_screens.hpp"
#include "startup/options_texts.hpp"
#include "startup/primary_fields.hpp"
#include "startup/profile_screens.hpp"
#include "startup/startup_actions.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

// The closing $ ends the text for print_dollar_string and must stay its last character.
constexpr char unsupported_display[] = "Display configuration NOT supported-- Editor terminated.$";

void check_display(DataArea& data)
{
    // The black-and-white mode is tried only if the current mode is not recognised; the program
    // ends only when both attempts fail.
    if (!identify_display_mode(data) && !set_display_mode(data, DisplayCode::BlackWhite)) {
        data.platform.process.print_dollar_string(unsupported_display);
        data.platform.process.terminate(1);
    }
    // Read after the possible change of mode, so it records the mode the editor really starts
    // with.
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
    // A raw copy of the front part of the options, which reset_to_default_options later copies
    // back the same way. ProfileOptions must therefore stay plain data, and the fields to be
    // restored must lie within that leading part.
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
    // Selecting the disk that is already current changes nothing; the call is made for the drive
    // count it returns.
    data.startup.drive_count = files.select_disk(files.current_disk());
    check_display(data);
    set_up_text_buffer(data);
    lock_states_off(data);
    insert_state_off(data);
    show_logo(data);
    init_primary_fields(data);
    refresh_profile_fields(data);
    refresh_tabs_mask_fields(data);
    // Taken before the options screens run, so RESETP brings back the built-in values and not the
    // user's changes. It must also follow check_display, which puts the default tab stops into the
    // options.
    take_default_options(data);
    remove_all_macros(data.options);
    take_command_line_file(data);
    data.startup.pass_over = data.platform.process.edit_at_once;
}

void recycle_start(DataArea& data)
{
    set_up_text_buffer(data);
    lock_states_off(data);
    insert_state_off(data);
    const bool read_only = is_read_only(data.options);
    // init_primary_fields empties the file fields and their slots, so the last output's name has
    // to be saved before it and put back after it. A read-only session skips both steps.
    if (!read_only)
        keep_last_output(data);
    init_primary_fields(data);
    if (!read_only)
        take_kept_output(data);
    else
        refresh_profile_fields(data), refresh_tabs_mask_fields(data);
    // Clears the flags left from the last cycle, so that begin_editing does not take the old
    // output as already defined.
    slot_of(data.files, SlotId::Output).status = 0;
    slot_of(data.files, SlotId::Profile).status = 0;
}

void run_screens(DataArea& data)
{
    draw_key_labels(data.screen, 0);
    data.startup.screen = ScreenNumber::Primary;
    data.startup.file_list_available = 1;
    // The constant table is copied because each screen enables its own actions while it is shown;
    // the key list is then assigned to this copy.
    data.startup.actions = startup_action_table;
    assign_key_list(data.screen, startup_key_list, data.startup.actions);
    // An action ends a screen by returning Leave. The number it left behind selects the next one:
    // unchanged, as after RESETP, it draws the same screen again, and None ends the loop.
    while (data.startup.screen != ScreenNumber::None)
        run_options_screen(data, data.startup.screen);
    // Slots 6 and 7 are not in startup_key_list, so releasing the list would leave them assigned.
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
    // Reason 2 must be set before the call; with any other value first_start runs and sets the
    // reason to 1.
    if (data.session.startup_reason == 2)
        recycle_start(data);
    else
        first_start(data);
    run_screens(data);
}

// The logo.
namespace {

using namespace std::string_view_literals;

// "#" marks a block; every row is 54 columns from column 21.
constexpr std::array<std::string_view, 8> emblem_rows{{
    "#   #  #####  #      #####  ####    ###   #   #  #####",
    "#   #  #      #        #    #   #  #   #  ##  #  #    ",
    "#   #  #      #        #    #   #  #   #  ##  #  #    ",
    "#   #  ####   #        #    ####   #####  # # #  #### ",
    " # #   #      #        #    # #    #   #  # # #  #    ",
    " # #   #      #        #    #  #   #   #  #  ##  #    ",
    "  #    #      #        #    #   #  #   #  #  ##  #    ",
    "  #    #####  #####    #    #   #  #   #  #   #  #####",
}};

// A row takes 2 bytes of opening code, 54 characters and 3 closing bytes, 59 in all, which fits
// the 64.
constexpr BuiltText<64> emblem_text(std::string_view row)
{
    BuiltText<64> t;
    t.put("\x1b\x01");
    for (char c : row)
        t.put(c == '#' ? "\xDF"sv : " "sv);
    // The sv suffix keeps the zero byte in the text; as a plain C string it would end there and
    // lose the newline.
    t.put("\x1b\x00\n"sv);
    return t;
}

constexpr auto emblem = [] {
    std::array<BuiltText<64>, 8> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = emblem_text(emblem_rows[i]);
    return rows;
}();

// Two corners and 36 rules make 38 columns, the same width as box_side, so the walls meet the
// corners.
constexpr BuiltText<44> box_rule(char left, char right)
{
    BuiltText<44> t;
    t.put(std::string_view(&left, 1)).repeat('\xCD', 36).put(std::string_view(&right, 1));
    t.put("\n");
    return t;
}

constexpr auto box_top = box_rule('\xC9', '\xBB');
constexpr auto box_bottom = box_rule('\xC8', '\xBC');
constexpr auto box_side = [] {
    BuiltText<44> t;
    t.put("\xBA").repeat(' ', 36).put("\xBA\n");
    return t;
}();
constexpr MessageString logo_name = "\x1b\x01" "Veltrane Text Editor" "\x1b\x00\n"sv;
constexpr MessageString version_line =
    "\x1b\x05" "Version " VELTRANE_VERSION "  -  for 80 x 25 text terminals" "\x1b\x00\n"sv;

static_assert(shown_columns(emblem[0].view()) == 54);
static_assert(shown_columns(box_top.view()) == 38);
// The box starts at column 21, so its inside runs from 22 to 57. The name's 20 characters from
// column 30 end at 49.
static_assert(30 + shown_columns(logo_name) - 1 <= 21 + 36);  // inside the box

void put_at(DataArea& data, int row, int column, MessageString text)
{
    set_cursor(data, row, column);
    put_string(data, text);
}

} // namespace

void draw_logo(DataArea& data)
{
    clear_screen(data);
    hide_cursor(data);
    for (std::size_t i = 0; i < emblem.size(); ++i)
        put_at(data, int(4 + i), 21, emblem[i].view());
    put_at(data, 15, 21, box_top.view());
    for (int row = 16; row <= 18; ++row)
        put_at(data, row, 21, box_side.view());
    // Must follow the loop above, whose side row 17 would blank the name.
    put_at(data, 17, 30, logo_name);
    put_at(data, 19, 21, box_bottom.view());
    put_at(data, 24, 14, version_line);
    play(data, Service::ClickLow);
}

void show_logo(DataArea& data)
{
    ProcessServices& process = data.platform.process;
    if (!process.show_logo)
        return;
    draw_logo(data);
    // Without a pause the logo stays drawn but nothing waits for a key, so a host without a user
    // is not held up.
    if (process.logo_pause_ms == 0)
        return;
    // The finished logo has to be presented before the wait, which would otherwise hold up its
    // display.
    data.platform.video.present();
    KeyboardDevice& keyboard = data.platform.keyboard;
    if (keyboard.wait_for_key_or_time(process.logo_pause_ms))
        (void)keyboard.read_key();  // the key that ended the pause is not typed into a field
}

} // namespace veltrane
