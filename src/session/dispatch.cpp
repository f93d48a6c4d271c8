// dispatch_key and the ModeKeyTables. The handlers belong to cursor
// movement (editing/cursor_keys), to the mode loops and, for 0x1A, the file
// macro of text editing, to the merge (files/merge).
#include "session/dispatch.hpp"

#include "data_area.hpp"
#include "editing/cursor_keys.hpp"
#include "files/merge.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "session/text_modes.hpp"

namespace veltrane {

namespace {

// The scroll keys 0x0B..0x12 act the same in the text, prefix-area and
// command-line modes.
constexpr void add_scroll_keys(ModeKeyTable& table)
{
    table[0x0B] = key_shift_left;
    table[0x0C] = key_shift_right;
    table[0x0D] = key_scroll_back;
    table[0x0E] = key_scroll_forward;
    table[0x0F] = key_top;
    table[0x10] = key_bottom;
    table[0x11] = key_set_mark;
    table[0x12] = key_swap_mark;
}

constexpr ModeKeyTable make_text_table()
{
    ModeKeyTable table{};
    table[0x00] = key_next_line;
    table[0x01] = key_text_left;
    table[0x02] = key_text_right;
    table[0x03] = key_cursor_up;
    table[0x04] = key_cursor_down;
    add_scroll_keys(table);
    table[0x17] = key_restore_line;
    table[0x1A] = key_file_macro;
    return table;
}

constexpr ModeKeyTable make_prefix_table()
{
    ModeKeyTable table{};
    table[0x00] = key_next_line;
    table[0x01] = key_prefix_left;
    table[0x02] = key_prefix_right;
    table[0x03] = key_cursor_up;
    table[0x04] = key_cursor_down;
    add_scroll_keys(table);
    return table;
}

constexpr ModeKeyTable make_input_table()
{
    ModeKeyTable table{};
    table[0x00] = key_input_enter;
    table[0x01] = key_input_shift_left;
    table[0x02] = key_input_shift_right;
    table[0x03] = key_input_up;
    table[0x04] = key_input_down;
    table[0x0B] = key_input_shift_left;
    table[0x0C] = key_input_shift_right;
    return table;
}

constexpr ModeKeyTable make_command_table()
{
    ModeKeyTable table{};
    add_scroll_keys(table);
    return table;
}

} // namespace

constexpr ModeKeyTable text_key_table = make_text_table();
constexpr ModeKeyTable input_key_table = make_input_table();
constexpr ModeKeyTable prefix_key_table = make_prefix_table();
constexpr ModeKeyTable command_key_table = make_command_table();

static_assert(input_key_table[0x1A] == nullptr && command_key_table[0x00] == nullptr);
static_assert(prefix_key_table[0x1A] == nullptr && command_key_table[0x1A] == nullptr);
static_assert(input_key_table[0x0D] == nullptr && input_key_table[0x17] == nullptr);

std::uint8_t dispatch_key(DataArea& data, KeyCode key, const ModeKeyTable& table)
{
    if (key >= KeyCode::FirstSlot) {
        std::uint8_t result = 0;
        (void)run_key_action(data, slot_of(key), result);
        return result;
    }
    const auto index = std::size_t(key);
    if (index >= table.size() || table[index] == nullptr) {
        play(data, Service::ClickLow);
        return 0;
    }
    return table[index](data);
}

} // namespace veltrane
