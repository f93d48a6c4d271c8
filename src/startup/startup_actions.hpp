#pragma once
// The options-screen actions of the function keys and the start-up KeyList
// that puts them on their slots, all disabled: each screen enables its own
// slots while it is shown; EDIT follows the conflict check.
#include <array>
#include <cstdint>

#include "screen/screen_state.hpp"

namespace veltrane {

struct DataArea;

// The rows of the start-up action table, in table order.
enum class StartupActionId : std::uint8_t {
    Keys0, Keys1, Keys2, Keys3,  // one KEYS entry per key set
    Prime, Option, Tabs, ResetP, Edit, Return,
    Count,
};
constexpr std::size_t startup_action_count = std::size_t(StartupActionId::Count);
using StartupActionTable = std::array<KeyAction, startup_action_count>;

extern const StartupActionTable startup_action_table;

namespace startup_list_detail {
constexpr KeyListRow row(std::uint8_t slot, StartupActionId id)
{
    return {slot, 0, std::uint8_t(id)};
}
using enum StartupActionId;
} // namespace startup_list_detail

inline constexpr std::array<KeyListRow, 11> startup_key_list = [] {
    using namespace startup_list_detail;
    return std::array<KeyListRow, 11>{{
        row(1, Keys0), row(3, Prime), row(4, Option), row(5, Tabs), row(8, ResetP),
        row(9, Edit), row(10, Return), row(11, Keys1), row(21, Keys2), row(31, Keys3),
        {0, 0, 0},
    }};
}();

constexpr int edit_slot = 9;

KeyResult key_prime(DataArea& data);
KeyResult key_option(DataArea& data);
KeyResult key_tabs(DataArea& data);
KeyResult key_resetp(DataArea& data);
KeyResult key_return(DataArea& data);

// Puts the built-in options back: the 1,502 bytes a profile can hold are
// cleared (so every macro goes), then the first start's 313 bytes return.
void reset_to_default_options(DataArea& data);

} // namespace veltrane
