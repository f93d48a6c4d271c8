// Editing one file: reset the per-file records, set up the keys, load the
// first segment, show the first window and run the loop of each mode until
// the file is ended.
#include "session/edit_file.hpp"

#include "buffer/line_store.hpp"
#include "commands/search_engine.hpp"
#include "data_area.hpp"
#include "editing/scrolling.hpp"
#include "editing/undo.hpp"
#include "files/file_format.hpp"
#include "files/files_state.hpp"
#include "files/load_lines.hpp"
#include "screen/change_guard.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"
#include "session/key_actions.hpp"
#include "session/mode_loops.hpp"

namespace veltrane {

namespace {

constexpr MessageString complete_file_read = "Complete file has been read into buffer.\n";
constexpr MessageString first_segment_read = "File size exceeds buffer. First segment read.\n";
constexpr MessageString use_get = "Use GET command to load file text.\n";
constexpr MessageString new_file_input = " New File. Editor has entered INPUT mode.\n";

void set_up_function_keys(DataArea& data)
{
    const bool read_only = is_read_only(data.options);
    assign_key_list(data.screen, read_only ? std::span<const KeyListRow>(read_only_key_list)
                                           : std::span<const KeyListRow>(normal_key_list),
                    data.screen.keys.actions);
    // The search and change arguments outlive the file; their keys come back with it.
    enable_repeat_keys(data);
}

// A new input file is not loaded; with READ INPUT off the user loads it with GET.
bool load_first_segment(DataArea& data, bool new_file)
{
    if (new_file)
        return true;
    if (!(data.options.file_switches & file_switch::read_input)) {
        show_info(data, use_get);
        return true;
    }
    load_lines(data, as_many_as_fit);
    show_load_result(data, complete_file_read, first_segment_read);
    return true;
}

EditMode first_mode(const DataArea& data, bool new_file)
{
    if (new_file)
        return EditMode::Input;
    if (is_read_only(data.options))
        return EditMode::CommandLine;
    return EditMode::TextEditing;
}

} // namespace

void reset_edit_state(DataArea& data)
{
    reset_pools(data.buffer);
    data.screen.window = {};
    data.session.cursor = {};
    data.session.entry = {};
    // The saved lines' records went back with the pools; the mark and the
    // undelete stack belong to the file that ended.
    data.editing = EditingState{};
    clear_mark(data);
    data.files.split_start = {};  // this file's output is not split yet
    data.files.output_moved = false;
}

void edit_file(DataArea& data)
{
    flush_keys(data);
    clear_message(data);
    set_up_function_keys(data);
    const bool new_file =
        (slot_of(data.files, SlotId::Input).status & slot_status::new_file) != 0;
    load_first_segment(data, new_file);
    restart_steps(data);
    fill_rows(data.buffer, data.options, 1, data.buffer.text.start, window_rows);
    check_free_space(data.buffer);
    write_status_fields(data.screen, data.options, data.buffer);
    redraw_rows(data, 1, window_rows);
    redraw_message_line(data);
    data.session.edit_mode = first_mode(data, new_file);
    data.session.cursor = {1, 1};
    data.session.entry = {1, 1};
    if (data.session.edit_mode == EditMode::Input)
        show_info(data, new_file_input);
    run_mode_loops(data);
    release_key_list(data.screen, normal_key_list);
    clear_screen(data);
}

} // namespace veltrane
