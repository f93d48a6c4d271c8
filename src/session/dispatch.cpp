// dispatch_key and the ModeKeyTables. The handlers belong to cursor
// movement (editing/cursor_keys), to the mode loops and, for FileMacro in
// text editing, to the merge (files/merge).
#include "session/dispatch.hpp"

#include "data_area.hpp"
#include "editing/cursor_keys.hpp"
#include "files/merge.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "session/paste.hpp"
#include "session/text_modes.hpp"

namespace veltrane {

namespace {

// The tables are built as constants, so a KeyCode beyond the last entry of a ModeKeyTable stops
// the build instead of writing past the array.
constexpr std::size_t at(KeyCode key)
{
    return std::size_t(key);
}

// The scroll keys ShiftLeft..SwapMark act the same in the text, prefix-area and
// command-line modes.
constexpr void add_scroll_keys(ModeKeyTable& table)
{
    table[at(KeyCode::ShiftLeft)] = key_shift_left;
    table[at(KeyCode::ShiftRight)] = key_shift_right;
    table[at(KeyCode::ScrollBack)] = key_scroll_back;
    table[at(KeyCode::ScrollForward)] = key_scroll_forward;
    table[at(KeyCode::Top)] = key_top;
    table[at(KeyCode::Bottom)] = key_bottom;
    table[at(KeyCode::SetMark)] = key_set_mark;
    table[at(KeyCode::SwapMark)] = key_swap_mark;
}

// The empty braces set every entry to null, so a key left unassigned here is one that dispatch_key
// answers with a click.
constexpr ModeKeyTable make_text_table()
{
    ModeKeyTable table{};
    table[at(KeyCode::Enter)] = key_next_line;
    table[at(KeyCode::Left)] = key_text_left;
    table[at(KeyCode::Right)] = key_text_right;
    table[at(KeyCode::Up)] = key_cursor_up;
    table[at(KeyCode::Down)] = key_cursor_down;
    add_scroll_keys(table);
    table[at(KeyCode::Paste)] = key_paste_text;
    table[at(KeyCode::CtrlEnd)] = key_restore_line;
    table[at(KeyCode::FileMacro)] = key_file_macro;
    return table;
}

// Shares the vertical cursor keys and Enter with the text table but has its own Left and Right.
// Paste, CtrlEnd and FileMacro stay null.
constexpr ModeKeyTable make_prefix_table()
{
    ModeKeyTable table{};
    table[at(KeyCode::Enter)] = key_next_line;
    table[at(KeyCode::Left)] = key_prefix_left;
    table[at(KeyCode::Right)] = key_prefix_right;
    table[at(KeyCode::Up)] = key_cursor_up;
    table[at(KeyCode::Down)] = key_cursor_down;
    add_scroll_keys(table);
    return table;
}

// Left and ShiftLeft share one handler, as do Right and ShiftRight. add_scroll_keys is not used:
// it would fill the scroll and mark entries and, called last, replace both shift handlers.
constexpr ModeKeyTable make_input_table()
{
    ModeKeyTable table{};
    table[at(KeyCode::Enter)] = key_input_enter;
    table[at(KeyCode::Left)] = key_input_shift_left;
    table[at(KeyCode::Right)] = key_input_shift_right;
    table[at(KeyCode::Up)] = key_input_up;
    table[at(KeyCode::Down)] = key_input_down;
    table[at(KeyCode::ShiftLeft)] = key_input_shift_left;
    table[at(KeyCode::ShiftRight)] = key_input_shift_right;
    return table;
}

constexpr ModeKeyTable make_command_table()
{
    ModeKeyTable table{};
    add_scroll_keys(table);
    return table;
}

} // namespace

// The extern declarations in dispatch.hpp give these constants external linkage. Without them
// constexpr would make each table local to this file and the mode loops could not link to it.
constexpr ModeKeyTable text_key_table = make_text_table();
constexpr ModeKeyTable input_key_table = make_input_table();
constexpr ModeKeyTable prefix_key_table = make_prefix_table();
constexpr ModeKeyTable command_key_table = make_command_table();

static_assert(input_key_table[at(KeyCode::FileMacro)] == nullptr &&
              command_key_table[at(KeyCode::Enter)] == nullptr);
// With the check above, this keeps FileMacro to the text table alone.
static_assert(prefix_key_table[at(KeyCode::FileMacro)] == nullptr &&
              command_key_table[at(KeyCode::FileMacro)] == nullptr);
static_assert(input_key_table[at(KeyCode::ScrollBack)] == nullptr &&
              input_key_table[at(KeyCode::CtrlEnd)] == nullptr);

KeyResult dispatch_key(DataArea& data, KeyCode key, const ModeKeyTable& table)
{
    // Function keys are taken out first and never consult the table, so they take the same path in
    // every mode.
    if (key >= KeyCode::FirstSlot) {
        // Done stands unless run_key_action changes it; its return value is not used.
        KeyResult result = KeyResult::Done;
        (void)run_key_action(data, slot_of(key), result);
        return result;
    }
    const auto index = std::size_t(key);
    // The size test must stay first: for an index of 0x1C or more it stops table[index] from
    // reading past the 28 entries.
    if (index >= table.size() || table[index] == nullptr) {
        play(data, Service::ClickLow);
        return KeyResult::Done;
    }
    // The result matters to the caller: type_line in INPUT mode stays on its line only for Again.
    return table[index](data);
}

} // namespace veltrane
