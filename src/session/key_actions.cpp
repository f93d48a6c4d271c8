// The editing actions of the function keys. To give an action its handler,
// point its row here at the handler its owner declares; nothing
// else changes. Until then the row refuses the key with key_not_ready.
#include "session/key_actions.hpp"

#include <algorithm>

#include "data_area.hpp"
#include "screen/key_tables.hpp"

namespace veltrane {

KeyResult key_not_ready(DataArea& data)
{
    play(data, Service::ClickLow);
    return KeyResult::Done;
}

// Row order is KeyActionId order. The KEYS entries start with flags 0xC0;
// the enabled bit comes from the KeyList when the slots are assigned.
constexpr KeyActionTable key_action_table{{
    {0x00, key_swap, " SWAP "},
    {0x00, key_line, " LINE "},
    {0x00, key_recall, "RECALL"},
    {0x00, key_insert, "INSERT"},
    {0x00, key_delete, "DELETE"},
    {0x00, key_search_up, "SRCH U"},
    {0x00, key_change_up, "CHNG U"},
    {0x00, key_search_down, "SRCH D"},
    {0x00, key_change_down, "CHNG D"},
    {0x00, key_search_first, "SRCH F"},
    {0x00, key_search_last, "SRCH L"},
    {0x00, key_change_first, "CHNG F"},
    {0x00, key_change_last, "CHNG L"},
    {0x00, key_end, " END  "},
    {0x00, key_quit, " QUIT "},
    {0x00, key_mask, " MASK "},
    {0x00, key_scroll, "SCROLL"},
    {0x00, key_indent, "INDENT"},
    {0x00, key_cancel, "CANCEL"},
    {0x00, key_split, "SPLIT "},
    {0x00, key_prints, "PRINTS"},
    {0x00, key_space, "SPACE "},
    {0x00, key_eject, "EJECT "},
    {0x00, key_undelete, "UNDELE"},
    {0x00, key_wrap, " WRAP "},
    {0x00, key_undo, " UNDO "},
    {0x00, key_redo, " REDO "},
    {0xC0, next_key_set, " KEYS "},
    {0xC0, next_key_set, " KEYS "},
    {0xC0, next_key_set, " KEYS "},
    {0xC0, next_key_set, " KEYS "},
}};

static_assert(std::ranges::none_of(key_action_table, [](const KeyAction& a) {
    return a.label.size() != 6 || (a.flags & key_flag::enabled) != 0;
}));
static_assert(key_action_table[action_index(KeyActionId::Wrap)].label == " WRAP ");
static_assert(key_action_table[action_index(KeyActionId::Keys0)].label == " KEYS ");

KeyAction& key_action(ScreenState& screen, KeyActionId id)
{
    return screen.keys.actions[action_index(id)];
}

} // namespace veltrane
