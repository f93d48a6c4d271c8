// The host-independent part of the video device: mode changes, the cursor
// visibility rule of the 6845, teletype output.
#include "platform/video.hpp"

namespace veltrane {

bool VideoDevice::cursor_visible() const
{
    const unsigned start = shape_in_force >> 8;
    const unsigned last_line = bios_mode_in_force == 7 ? 13 : 7;
    if ((start & 0x60) == 0x20)
        return false;  // blink bits "no cursor"
    return (start & 0x1F) <= last_line;
}

bool VideoDevice::set_mode(std::uint8_t bios_mode)
{
    if (bios_mode != 2 && bios_mode != 3 && bios_mode != 7)
        return false;
    bios_mode_in_force = bios_mode;
    cells.fill(Cell{0x20, 0x07});
    cursor_cell = 0;
    shape_in_force = bios_mode == 7 ? 0x0B0C : 0x0607;
    return true;
}

void VideoDevice::teletype(std::uint8_t character)
{
    if (character == 0x07)
        ring_bell();
}

} // namespace veltrane
