#pragma once
// The function-key slots: forty slots in four key sets of ten, each naming a
// key-action entry or none; enabling and disabling actions, running them,
// stepping the key set, and the labels of row 25 that follow the key set.
#include <cstdint>
#include <span>

#include "screen/screen_state.hpp"

namespace veltrane {

struct KeySlot {
    KeyAction* action;     // none when empty
    std::uint8_t key_set;  // (slot - 1) div 10
    bool empty;
};

// Slots are 1..40; any other number is an empty slot and changes nothing.
KeySlot find_key_slot(const ScreenState& screen, int slot);
void assign_key(ScreenState& screen, int slot, KeyAction& action);
void release_key(ScreenState& screen, int slot);
// Set or clear the enabled flag of the slot's action; relabel row 25's
// text when the slot is in the current key set. Empty slots are ignored.
void enable_key(ScreenState& screen, int slot);
void disable_key(ScreenState& screen, int slot);

// Makes key_set current and writes its digit and labels into the
// KeyLabelLine; the caller redraws row 25 (redraw_message_line).
void draw_key_labels(ScreenState& screen, int key_set);

// An empty slot or a disabled action sounds ClickLow and fails; otherwise
// true with the handler's result.
[[nodiscard]] bool run_key_action(DataArea& data, int slot, KeyResult& result);

// The KEYS action: the next key set (3 goes back to 0), labels redrawn.
KeyResult next_key_set(DataArea& data);

// Assigns the rows of a KeyList up to its zero row, taking the actions from
// the given table and enabling those the row says.
void assign_key_list(ScreenState& screen, std::span<const KeyListRow> list,
                     std::span<KeyAction> actions);
// Releases every slot that the list names.
void release_key_list(ScreenState& screen, std::span<const KeyListRow> list);

} // namespace veltrane
