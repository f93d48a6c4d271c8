// Program entry, the edit cycle and the exit. Every ending passes the exit
// (the hangup path's too), so the critical-error vector, the equipment word
// and the display mode are always put back.
#include "session/entry.hpp"

#include <algorithm>
#include <array>

#include "data_area.hpp"
#include "files/disk_error.hpp"
#include "files/file_slots.hpp"
#include "files/recovery_image.hpp"
#include "screen/display.hpp"
#include "session/edit_file.hpp"
#include "session/hangup.hpp"
#include "startup/options_texts.hpp"
#include "startup/start_up.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

constexpr char recycle_failed_text[] = "Recycle FAILED-- Returning to DOS.$";

// Verify 0 leaves the DOS switch alone; 1 turns it off, 2 on.
void apply_write_verify(DataArea& data)
{
    if (data.options.write_verify == 1 || data.options.write_verify == 2)
        data.platform.process.verify_switch = std::uint8_t(data.options.write_verify - 1);
}

[[noreturn]] void leave_program(DataArea& data, bool recycle_failure)
{
    restore_machine(data);
    ProcessServices& process = data.platform.process;
    clear_screen(data);
    show_cursor(data);
    const DisplayState& display = data.screen.display;
    if (display.code != display.startup_code && set_display_mode(data, display.startup_code)) {
        clear_screen(data);
        show_cursor(data);
    }
    // The failure is written after the clearing so that it can be read.
    if (recycle_failure)
        put_string(data, startup_message(StartupMessage::RecycleFailed));
    data.platform.video.present();
    // And where DOS writes, so that it stays readable once the terminal is
    // given back (a terminal host restores its screen as the process ends).
    if (recycle_failure)
        process.print_dollar_string(recycle_failed_text);
    // What an END left undone, the user has read; the shell learns it too.
    const FileState& files = data.files;
    if (files.end_note_length != 0) {
        std::array<char, sizeof files.end_note + 1> line{};
        std::copy_n(files.end_note.begin(), files.end_note_length, line.begin());
        line[files.end_note_length] = '$';
        process.print_dollar_string(line.data());
    }
    // The shell learns that the cycle broke off, or that an END did not complete.
    process.terminate(recycle_failure || files.end_note_length != 0 ? 1 : 0);
}

} // namespace

void restore_machine(DataArea& data)
{
    delete_checkpoint(data);
    ProcessServices& process = data.platform.process;
    process.critical_error_vector = data.session.saved_critical_error_vector;
    process.equipment_word = data.session.saved_equipment_word;
    process.hangup_vector = {};
}

void program_entry(Platform& platform)
{
    static DataArea data{platform};
    run_edit_cycle(data);
}

void run_edit_cycle(DataArea& data)
{
    ProcessServices& process = data.platform.process;
    data.session.saved_critical_error_vector = process.critical_error_vector;
    process.critical_error_vector = disk_error_vector(data);
    process.hangup_vector = {run_hangup_path, &data};
    data.session.saved_equipment_word = process.equipment_word;
    init_file_slots(data.files);
    for (;;) {
        data.session.edit_mode = EditMode::FileEnded;
        data.screen.message.flags = 0;
        start_up(data);
        if (data.session.edit_mode == EditMode::Leave)
            leave_program(data, false);
        apply_write_verify(data);
        write_checkpoint(data);
        reset_edit_state(data);
        data.screen.message.flags = 0;
        data.screen.keys.idle_work = keep_recovery_image;
        data.screen.keys.keys_since_idle_work = 0;
        edit_file(data);
        data.screen.keys.idle_work = nullptr;
        drop_recovery_image(data);  // the file has ended: nothing is left to recover
        if (data.session.edit_mode == EditMode::Leave || process.edit_at_once ||
            !(data.options.file_switches & file_switch::recycle))
            leave_program(data, false);
        data.session.startup_reason = 2;
        if (!restore_checkpoint(data))
            leave_program(data, true);
    }
}

} // namespace veltrane
