#pragma once
// The screen's records: the display state, and (with their routines) the
// message line and the key tables.
#include <cstdint>

#include "screen/display.hpp"

namespace veltrane {

struct ScreenState {
    DisplayState display;
};

} // namespace veltrane
