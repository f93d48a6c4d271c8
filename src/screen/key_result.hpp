#pragma once
// The result of a key handler and the handler's form, shared by the
// function-key slots and the mode key tables.
#include <cstdint>

namespace veltrane {

struct DataArea;

// What a key handler tells the loop that called it.
enum class KeyResult : std::uint8_t {
    Done,   // the key has acted; the loop carries on as the mode says
    Again,  // the loop takes its line or field up again: INPUT mode stays on
            // the line, the command field is reloaded, an options screen
            // moves on to its next field
    Leave,  // the loop ends (the options screens)
};

// A key handler, of a function key or of a ModeKeyTable entry: no
// arguments beyond the data area.
using KeyHandler = KeyResult (*)(DataArea&);

} // namespace veltrane
