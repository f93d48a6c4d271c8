#pragma once
// The screen's records: the display state, the window's horizontal place,
// the command-row template, the message line with its key-label line, the
// function-key tables and the keyboard state.
#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/display.hpp"
#include "screen/key_result.hpp"
#include "screen/screen_texts.hpp"

namespace veltrane {

struct DataArea;

// A copy of a fixed text that the editor changes in place.
template <std::size_t N>
constexpr std::array<char, N> text_image(MessageString text)
{
    std::array<char, N> image{};
    for (std::size_t i = 0; i < N && i < text.size(); ++i)
        image[i] = text[i];
    return image;
}

template <std::size_t N>
constexpr MessageString view_of(const std::array<char, N>& image)
{
    return MessageString(image.data(), N);
}

// The window's horizontal place. Written by cursor movement (horizontal
// scrolling); the row drawing reads it. The window's current row is the row
// byte of the session's cursor position.
struct WindowState {
    std::uint16_t horizontal_offset = 0;  // positions hidden to the left, 0..148 - columns (68)
    std::uint8_t first_visible = 1;       // horizontal_offset + 1
    std::uint8_t last_visible = 72;       // horizontal_offset + screen columns - 8
};

constexpr std::size_t command_template_size = screen_text(ScreenText::CommandTemplate).size();
constexpr std::size_t key_label_line_size = screen_text(ScreenText::KeyLabelLine).size();

// Bits of MessageLineState::flags (MessageFlags).
namespace message_flag {
constexpr std::uint8_t showing = 0x80;     // a message stands on row 25 until the next key
constexpr std::uint8_t input_line = 0x40;  // row 25 holds an input line: indicators stay off it
} // namespace message_flag

struct LineRecord;

struct MessageLineState {
    std::uint8_t flags = 0;  // message_flag bits
    // The line that row 25 holds while flag 0x40 is set: drawn again in place of the key
    // labels when a message on it goes away. None outside the line editor of row 25.
    const LineRecord* input_record = nullptr;
    // The KeyLabelLine; its key-set digit, label selectors, labels and
    // indicator characters are written in place.
    std::array<char, key_label_line_size> key_label_line =
        text_image<key_label_line_size>(screen_text(ScreenText::KeyLabelLine));
};

// Bits of KeyAction::flags.
namespace key_flag {
constexpr std::uint8_t enabled = 0x20;  // the other bits are not used by the key mechanism
} // namespace key_flag


// One entry of a key-action table. Slots refer to entries, so two slots that
// name one action are enabled and disabled together.
struct KeyAction {
    std::uint8_t flags;   // key_flag bits
    KeyHandler run;       // the handler of the subsystem that owns the action
    MessageString label;  // six characters, shown on row 25
};

constexpr std::size_t key_action_count = 31;
using KeyActionTable = std::array<KeyAction, key_action_count>;

// The editing actions as a run starts, in KeyActionId order:
// session/key_actions.cpp holds it, at the top where every handler is known.
extern const KeyActionTable key_action_table;

constexpr int key_slot_count = 40;
constexpr int key_set_count = 4;
constexpr int keys_per_set = 10;

// One row of a KeyList: slot 0 ends the list.
struct KeyListRow {
    std::uint8_t slot;    // 1..40
    std::uint8_t enable;  // not 0: the action is enabled when the list is assigned
    std::uint8_t action;  // index of the entry in the action table the list goes with
    friend constexpr bool operator==(const KeyListRow&, const KeyListRow&) = default;
};

constexpr std::uint8_t no_macro = 0xFF;

// A paste being typed: read_key hands out its characters, from the
// keyboard's paste area, before any key.
struct PasteTyping {
    std::uint32_t next = 0;      // the next byte of the paste area
    std::uint32_t end = 0;       // next == end: nothing is being typed
    std::uint32_t refused = 0;   // characters typing would refuse, left out
};

struct KeyState {
    KeyActionTable actions = key_action_table;        // the KeyActionTable with its flags
    std::array<KeyAction*, key_slot_count> slots{};   // KeySlotTable: slot s at index s - 1
    std::uint8_t current_key_set = 0;                 // 0..3: which ten slots F1..F10 reach
    std::uint8_t last_shift = 0;                      // the shift-state byte last seen
    std::uint8_t current_macro = no_macro;            // macro record of the last macro key
    // Once a hangup is noted, what a prompt that is asked gets as its reply
    // ('P' for a disk error, 'Y' while the hangup path runs); 0 runs the
    // hangup path at the key wait instead.
    std::uint8_t hangup_answer = 0;
    PasteTyping paste_typing;
    // The editor's work for an idle moment (the recovery image), run once no
    // key has come for idle_work_delay_ms after a key, or at once after
    // idle_work_keys keys; none outside the editing of a file.
    void (*idle_work)(DataArea& data) = nullptr;
    std::uint16_t keys_since_idle_work = 0;  // keys read since the work last ran
};

constexpr std::uint16_t idle_work_delay_ms = 2000;
constexpr std::uint16_t idle_work_keys = 200;

struct ScreenState {
    DisplayState display;
    WindowState window;
    // The command-row template with its status fields written in place.
    std::array<char, command_template_size> command_template =
        text_image<command_template_size>(screen_text(ScreenText::CommandTemplate));
    MessageLineState message;
    KeyState keys;
};

// The attribute byte of a selector in the display mode in force; drawn
// for every cell, so here, where the drawing inlines it.
inline std::uint8_t attribute_of(const ScreenState& screen, std::uint8_t selector)
{
    const DisplayModeRecord* record = screen.display.current;
    return record ? record->attributes[selector & 7] : 0x07;
}

} // namespace veltrane
