// The hangup path. Whatever showed when the hangup came (the text, a
// prompt, an options screen) is left as it is: every question asked on the
// way is answered by itself, a disk error with P.
#include "session/hangup.hpp"

#include <array>
#include <cstdio>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "files/hangup_save.hpp"
#include "files/recovery_image.hpp"
#include "platform/hangup.hpp"
#include "session/entry.hpp"

namespace veltrane {

namespace {

bool file_in_editing(const DataArea& data)
{
    return data.session.edit_mode != EditMode::FileEnded &&
           data.session.edit_mode != EditMode::Leave;
}

// An INPUT-mode line that nothing was typed into goes when INPUT mode
// ends; the hangup does not keep it either.
bool empty_new_line(const LineRecord& line)
{
    return (line.flags & line_flag::is_new) != 0 &&
           ((line.flags & line_flag::changed) == 0 || line.length <= 1);
}

// A line being typed has its text in its row record already; its length
// and blanks are settled as leaving the line would settle them.
void settle_window(DataArea& data)
{
    const bool input_mode = data.session.edit_mode == EditMode::Input;
    for (int row = 1; row <= window_rows; ++row) {
        LineRecord* line = row_line(data.buffer, row);
        if (line == nullptr || (line->entry_options & entry_option::fixed) != 0)
            continue;
        if ((line->flags & line_flag::changed) != 0)
            tidy_line(*line);
        if (input_mode && empty_new_line(*line)) {
            line->flags |= line_flag::changed | line_flag::erase;
            line->length = 0;
        }
    }
    (void)commit_rows(data.buffer);
}

void report(DataArea& data, HangupSave saved, const char* path)
{
    std::array<char, 4200> line{};
    switch (saved) {
    case HangupSave::Unchanged:
        return;
    case HangupSave::Recovery:
        std::snprintf(line.data(), line.size(), "veltrane: hangup: the text is saved in %s", path);
        break;
    case HangupSave::InPlace:
        std::snprintf(line.data(), line.size(), "veltrane: hangup: the text is saved in place in %s",
                      path);
        break;
    case HangupSave::Failed:
        std::snprintf(line.data(), line.size(),
                      "veltrane: hangup: the text could NOT be saved (the disk is full or cannot "
                      "be written)");
        break;
    }
    data.platform.process.print_error_line(line.data());
}

} // namespace

void run_hangup_path(void* context)
{
    DataArea& data = *static_cast<DataArea*>(context);
    data.screen.keys.hangup_answer = 'Y';
    data.screen.keys.idle_work = nullptr;
    std::array<char, 4096> path{};
    HangupSave saved = HangupSave::Unchanged;
    if (file_in_editing(data)) {
        settle_window(data);
        saved = save_for_hangup(data, path);
        // The saved file holds everything; a text that could not be saved
        // keeps its image for the next start.
        if (saved != HangupSave::Failed)
            drop_recovery_image(data);
    }
    restore_machine(data);
    report(data, saved, path.data());
    data.platform.process.terminate(hangup_exit_status);
}

} // namespace veltrane
