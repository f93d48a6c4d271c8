#pragma once
// The editing actions of the function keys and the two KeyLists that put
// them on the slots. The handlers belong to the subsystems that own the
// actions and are declared in their headers; this table, at the top, names
// them all.
#include <algorithm>
#include <array>
#include <cstdint>

#include "commands/command_handlers.hpp"
#include "editing/line_actions.hpp"
#include "editing/undo.hpp"
#include "files/file_commands.hpp"
#include "printing/print_line.hpp"
#include "screen/screen_state.hpp"
#include "session/command_line.hpp"
#include "session/mode_actions.hpp"
#include "session/prefix_area.hpp"

namespace veltrane {

// The rows of key_action_table, in table order.
enum class KeyActionId : std::uint8_t {
    Swap, Line, Recall, Insert, Delete,
    SearchUp, ChangeUp, SearchDown, ChangeDown, SearchFirst, SearchLast, ChangeFirst, ChangeLast,
    End, Quit, Mask, Scroll, Indent, Cancel, Split, Prints, Space, Eject, Undelete, Wrap,
    Undo, Redo,
    Keys0, Keys1, Keys2, Keys3,  // one KEYS entry per key set
    Count,
};
static_assert(std::size_t(KeyActionId::Count) == key_action_count);

constexpr std::uint8_t action_index(KeyActionId id)
{
    return std::uint8_t(id);
}

KeyAction& key_action(ScreenState& screen, KeyActionId id);

// Stands in for a handler that is not built yet: the key is refused with
// ClickLow and the result is Done.
KeyResult key_not_ready(DataArea& data);

namespace key_list_detail {
constexpr KeyListRow row(std::uint8_t slot, std::uint8_t enable, KeyActionId id)
{
    return {slot, enable, action_index(id)};
}
using enum KeyActionId;
} // namespace key_list_detail

// The list used unless READ ONLY is on. Slots 22 and 35 to 40 stay empty.
inline constexpr std::array<KeyListRow, 34> normal_key_list = [] {
    using namespace key_list_detail;
    return std::array<KeyListRow, 34>{{
        row(1, 1, Keys0),       row(2, 1, Swap),        row(3, 1, Line),
        row(4, 0, Recall),      row(5, 1, Insert),      row(6, 1, Delete),
        row(7, 0, Cancel),      row(undo_slot, 0, Undo), row(9, 0, SearchDown),
        row(10, 0, ChangeDown), row(11, 1, Keys1),      row(redo_slot, 0, Redo),
        row(13, 1, End),        row(14, 1, Quit),
        row(15, 1, Wrap),       row(16, 0, Undelete),   row(17, 0, Split),
        row(18, 1, Mask),       row(19, 1, Scroll),     row(20, 1, Indent),
        row(21, 1, Keys2),      row(23, 0, SearchUp),   row(24, 0, SearchFirst),
        row(25, 0, SearchDown), row(26, 0, SearchLast), row(27, 0, ChangeUp),
        row(28, 0, ChangeFirst), row(29, 0, ChangeDown), row(30, 0, ChangeLast),
        row(31, 1, Keys3),      row(32, 1, Prints),     row(33, 1, Space),
        row(34, 1, Eject),      {0, 0, 0},
    }};
}();

// With READ ONLY on: these rows of the normal list, unchanged, so that no
// key can change the text.
inline constexpr std::array<std::uint8_t, 16> read_only_slots{1,  2,  4,  9,  11, 14, 19, 21,
                                                              23, 24, 25, 26, 31, 32, 33, 34};

inline constexpr std::array<KeyListRow, 17> read_only_key_list = [] {
    std::array<KeyListRow, 17> list{};
    std::size_t count = 0;
    for (const KeyListRow& r : normal_key_list)
        if (std::ranges::find(read_only_slots, r.slot) != read_only_slots.end())
            list[count++] = r;
    return list;
}();

static_assert(normal_key_list.back() == KeyListRow{0, 0, 0});
static_assert(read_only_key_list[15].slot == 34);
static_assert(read_only_key_list.back() == KeyListRow{0, 0, 0});

} // namespace veltrane
