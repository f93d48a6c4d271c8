#pragma once
// Key dispatch shared by the four loops of the text area: a KeyCode below
// 0x1B goes through the mode's ModeKeyTable, a function key through its
// slot to the key-action table.
#include <array>
#include <cstdint>

#include "screen/keyboard_input.hpp"
#include "screen/screen_state.hpp"

namespace veltrane {

struct DataArea;

using ModeKeyHandler = KeyHandler;

// Indexed by KeyCode 0x00..0x1B; an empty entry rejects the key.
using ModeKeyTable = std::array<ModeKeyHandler, 0x1C>;

extern const ModeKeyTable text_key_table;     // EditMode::TextEditing
extern const ModeKeyTable input_key_table;    // EditMode::Input
extern const ModeKeyTable prefix_key_table;   // EditMode::PrefixArea
extern const ModeKeyTable command_key_table;  // EditMode::CommandLine

// Runs the key's handler and returns its result (ClickLow and Done for a key
// the table rejects or a function key that is not enabled).
KeyResult dispatch_key(DataArea& data, KeyCode key, const ModeKeyTable& table);

} // namespace veltrane
