#pragma once
// The printer's records: whether the set-up line has gone out, and the form
// feeds of the line being printed.
#include <cstdint>

namespace veltrane {

struct PrintState {
    // The PrinterSetup line has been sent. Clear at the start of a run; SET
    // WIDTH, SET LPI and SET UNIT clear it so that the next line sends the
    // changed set-up first.
    bool setup_sent = false;
    std::uint8_t form_feeds = 0;  // form feeds sent during the current print_line
};

} // namespace veltrane
