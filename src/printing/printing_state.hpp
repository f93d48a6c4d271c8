#pragma once
// The printer's records: whether the set-up line has gone out, and the form
// feeds of the line being printed.
#include <array>
#include <cstdint>

namespace veltrane {

struct PrintState {
    // The PrinterSetup line has been sent, and which one to which printer: a
    // set-up or unit changed since (SET WIDTH, LPI, UNIT, the options
    // screens) is sent again before the next line.
    bool setup_sent = false;
    std::array<std::uint8_t, 4> sent_setup{};
    std::uint16_t sent_unit = 0;
    std::uint8_t form_feeds = 0;  // form feeds sent during the current print_line
};

} // namespace veltrane
