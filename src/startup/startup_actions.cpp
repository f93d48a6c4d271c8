// The options-screen actions: KEYS, PRIME, OPTION, TABS, RESETP, EDIT and
// RETURN. Each returns what the field loop does next: 0 stay on the field,
// 1 move on as for Enter, 2 leave the field loop (the screen number says
// which screen runs next, 0 none).
#include "startup/startup_actions.hpp"

#include <algorithm>
#include <cstring>

#include "data_area.hpp"
#include "screen/key_tables.hpp"
#include "session/session_state.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

constexpr std::uint8_t leave_loop = 2;

std::uint8_t go_to_screen(DataArea& data, ScreenNumber screen)
{
    data.startup.screen = screen;
    return leave_loop;
}

} // namespace

// Row order is StartupActionId order; every action starts disabled.
constexpr StartupActionTable startup_action_table{{
    {0x00, next_key_set, " KEYS "},
    {0x00, next_key_set, " KEYS "},
    {0x00, next_key_set, " KEYS "},
    {0x00, next_key_set, " KEYS "},
    {0x00, key_prime, "PRIME "},
    {0x00, key_option, "OPTION"},
    {0x00, key_tabs, " TABS "},
    {0x00, key_resetp, "RESETP"},
    {0x00, begin_editing, " EDIT "},
    {0x00, key_return, "RETURN"},
}};
static_assert(std::ranges::none_of(startup_action_table, [](const KeyAction& a) {
    return a.label.size() != 6 || (a.flags & key_flag::enabled) != 0;
}));

std::uint8_t key_prime(DataArea& data)
{
    return go_to_screen(data, ScreenNumber::Primary);
}

std::uint8_t key_option(DataArea& data)
{
    return go_to_screen(data, ScreenNumber::Profile);
}

std::uint8_t key_tabs(DataArea& data)
{
    return go_to_screen(data, ScreenNumber::TabsMask);
}

std::uint8_t key_return(DataArea& data)
{
    data.session.edit_mode = EditMode::Leave;
    return go_to_screen(data, ScreenNumber::None);
}

void reset_to_default_options(DataArea& data)
{
    static_assert(sizeof(ProfileOptions) == profile_full_size);
    std::memset(&data.options, 0, sizeof data.options);
    std::memcpy(&data.options, data.startup.default_options.data(),
                data.startup.default_options.size());
}

// The screen number stays, so the field loop ends and the same screen is
// drawn again with the options in force.
std::uint8_t key_resetp(DataArea& data)
{
    reset_to_default_options(data);
    check_conflicts(data);
    return leave_loop;
}

} // namespace veltrane
