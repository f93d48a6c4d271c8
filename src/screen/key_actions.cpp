// The editing actions of the function keys. To give an action its handler,
// point its row here at the handler declared in key_actions.hpp; nothing
// else changes. Until then the row refuses the key with key_not_ready.
#include "screen/key_actions.hpp"

#include <algorithm>

#include "data_area.hpp"
#include "screen/key_tables.hpp"

namespace veltrane {

std::uint8_t key_not_ready(DataArea& data)
{
    play(data, Service::ClickLow);
    return 0;
}

// Row order is KeyActionId order. The KEYS entries start with flags 0xC0;
// the enabled bit comes from the KeyList when the slots are assigned.
constexpr KeyActionTable key_action_table{{
    {0x00, key_not_ready, " SWAP "},  // key_swap
    {0x00, key_not_ready, " LINE "},  // key_line
    {0x00, key_not_ready, "RECALL"},  // key_recall
    {0x00, key_not_ready, "INSERT"},  // key_insert
    {0x00, key_not_ready, "DELETE"},  // key_delete
    {0x00, key_not_ready, "SRCH U"},  // key_search_up
    {0x00, key_not_ready, "CHNG U"},  // key_change_up
    {0x00, key_not_ready, "SRCH D"},  // key_search_down
    {0x00, key_not_ready, "CHNG D"},  // key_change_down
    {0x00, key_not_ready, "SRCH F"},  // key_search_first
    {0x00, key_not_ready, "SRCH L"},  // key_search_last
    {0x00, key_not_ready, "CHNG F"},  // key_change_first
    {0x00, key_not_ready, "CHNG L"},  // key_change_last
    {0x00, key_end, " END  "},
    {0x00, key_quit, " QUIT "},
    {0x00, key_not_ready, " MASK "},  // key_mask
    {0x00, key_not_ready, "SCROLL"},  // key_scroll
    {0x00, key_not_ready, "INDENT"},  // key_indent
    {0x00, key_not_ready, "CANCEL"},  // key_cancel
    {0x00, key_not_ready, "SPLIT "},  // key_split
    {0x00, key_not_ready, "PRINTS"},  // key_prints
    {0x00, key_not_ready, "SPACE "},  // key_space
    {0x00, key_not_ready, "EJECT "},  // key_eject
    {0x00, key_not_ready, "UNDELE"},  // key_undelete
    {0x00, key_not_ready, " WRAP "},  // key_wrap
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
