// The function-key slots and the labels of row 25. Touch only the key state
// and the KeyLabelLine; the handlers run through their table entries.
#include "screen/key_tables.hpp"

#include "data_area.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {

// Keeps the table that maps key slots to actions, and writes the visible key set's labels into the
// key label line. Slots count from 1 and fall into sets; each holds a pointer to a KeyAction or
// null. The enabled bit lives in the action, not the slot, and decides both whether a key runs and
// whether its label shows. Drawing labels changes only the stored line; next_key_set also asks for
// the message line to be redrawn.
constexpr MessageString label_line_text = screen_text(ScreenText::KeyLabelLine);
constexpr std::size_t key_set_digit = byte_of_column(label_line_text, 1);

// The first label byte of key k (1..10); the selector byte stands just before it.
constexpr std::size_t label_byte(int key)
{
    // Labels are seven columns apart, so key 1 starts at column 3 and key 2 at column 10.
    return byte_of_column(label_line_text, 3 + 7 * (key - 1));
}

// draw_key_labels overwrites bytes in place, so these checks stop the build if an edit of the
// line's text shifts an escape pair or a label.
static_assert(label_line_text[key_set_digit - 2] == '\x1b');
static_assert(label_line_text[label_byte(1) - 2] == '\x1b' && label_byte(1) == 8);
static_assert(label_line_text[label_byte(10) - 2] == '\x1b');
static_assert(label_byte(10) + 6 == byte_of_column(label_line_text, 72) - 2);

constexpr bool valid_slot(int slot)
{
    return slot >= 1 && slot <= key_slot_count;
}

constexpr int key_set_of(int slot)
{
    return (slot - 1) / keys_per_set;
}

bool enabled(const KeyAction* action)
{
    return action != nullptr && (action->flags & key_flag::enabled) != 0;
}

// Slots that share one action share its bit, so disabling one disables them all.
void set_enabled(ScreenState& screen, int slot, bool on)
{
    if (!valid_slot(slot))
        return;
    KeyAction* action = screen.keys.slots[std::size_t(slot - 1)];
    if (action == nullptr)
        return;
    if (on)
        action->flags |= key_flag::enabled;
    else
        action->flags &= std::uint8_t(~key_flag::enabled);
    if (key_set_of(slot) == screen.keys.current_key_set)
        draw_key_labels(screen, screen.keys.current_key_set);
}

} // namespace

KeySlot find_key_slot(const ScreenState& screen, int slot)
{
    if (!valid_slot(slot))
        return {nullptr, 0, true};
    KeyAction* action = screen.keys.slots[std::size_t(slot - 1)];
    return {action, std::uint8_t(key_set_of(slot)), action == nullptr};
}

void assign_key(ScreenState& screen, int slot, KeyAction& action)
{
    if (!valid_slot(slot))
        return;
    // Releasing first clears the old action's enabled bit. The new action is not enabled here.
    if (screen.keys.slots[std::size_t(slot - 1)] != nullptr)
        release_key(screen, slot);
    screen.keys.slots[std::size_t(slot - 1)] = &action;
}

void release_key(ScreenState& screen, int slot)
{
    if (!valid_slot(slot) || screen.keys.slots[std::size_t(slot - 1)] == nullptr)
        return;
    // Must come before the slot is emptied: set_enabled ignores an empty slot, so the bit and the
    // label would stay on.
    disable_key(screen, slot);
    screen.keys.slots[std::size_t(slot - 1)] = nullptr;
}

void enable_key(ScreenState& screen, int slot)
{
    set_enabled(screen, slot, true);
}

void disable_key(ScreenState& screen, int slot)
{
    set_enabled(screen, slot, false);
}

void draw_key_labels(ScreenState& screen, int key_set)
{
    // The mask wraps correctly only while key_set_count is a power of two.
    const int set = key_set & (key_set_count - 1);
    screen.keys.current_key_set = std::uint8_t(set);
    auto& line = screen.message.key_label_line;
    line[key_set_digit] = char('0' + set);
    for (int key = 1; key <= keys_per_set; ++key) {
        const KeyAction* action = screen.keys.slots[std::size_t(set * keys_per_set + key - 1)];
        const bool shown = enabled(action);
        const std::size_t at = label_byte(key);
        // Empty and disabled keys get selector 0 and six blanks, which erases the previous set's
        // label.
        line[at - 1] = shown ? '\x05' : '\x00';
        for (std::size_t i = 0; i < 6; ++i)
            line[at + i] = shown && i < action->label.size() ? action->label[i] : ' ';
    }
}

bool run_key_action(DataArea& data, int slot, KeyResult& result)
{
    const KeySlot found = find_key_slot(data.screen, slot);
    // On this path result is left unset, so the caller may read it only after true.
    if (!enabled(found.action)) {
        play(data, Service::ClickLow);
        return false;
    }
    result = found.action->run(data);
    return true;
}

KeyResult next_key_set(DataArea& data)
{
    draw_key_labels(data.screen, (data.screen.keys.current_key_set + 1) % key_set_count);
    redraw_message_line(data);
    return KeyResult::Done;
}

void assign_key_list(ScreenState& screen, std::span<const KeyListRow> list,
                     std::span<KeyAction> actions)
{
    for (const KeyListRow& row : list) {
        if (row.slot == 0)
            break;
        // Skips a row whose action is out of range; its slot keeps what it had.
        if (row.action >= actions.size())
            continue;
        assign_key(screen, row.slot, actions[row.action]);
        // Needs the assignment above, since enabling acts on the slot's action.
        if (row.enable != 0)
            enable_key(screen, row.slot);
    }
}

void release_key_list(ScreenState& screen, std::span<const KeyListRow> list)
{
    for (const KeyListRow& row : list) {
        if (row.slot == 0)
            break;
        release_key(screen, row.slot);
    }
}

} // namespace veltrane
