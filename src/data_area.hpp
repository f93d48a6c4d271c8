#pragma once
// The one data area of a run: each subsystem's records side by side, and the
// platform they run on. A test starts from a fresh one.
#include "buffer/journal.hpp"
#include "buffer/records.hpp"
#include "commands/commands_state.hpp"
#include "editing/editing_state.hpp"
#include "files/files_state.hpp"
#include "linecmds/linecmds_state.hpp"
#include "options/profile_options.hpp"
#include "platform/platform.hpp"
#include "printing/printing_state.hpp"
#include "screen/screen_state.hpp"
#include "session/session_state.hpp"
#include "startup/startup_state.hpp"

namespace veltrane {

struct DataArea {
    Platform& platform;
    ProfileOptions options = default_profile_options();
    SessionState session{};
    BufferState buffer{};
    UndoJournal journal{};
    ScreenState screen{};
    EditingState editing{};
    CommandState commands{};
    LineCommandState linecmds{};
    PrintState printing{};
    FileState files{};
    StartupState startup{};
};

} // namespace veltrane
