#pragma once
// The terminal host: the 80 x 25 cells drawn through ncursesw, keys decoded
// into BIOS pairs, tones as the terminal bell.
#include <string>

#include "platform/host_options.hpp"
#include "platform/platform.hpp"

namespace veltrane {

// Starts the terminal (curses mode, signal handlers that restore it) and
// gives the platform to run the editor on. On failure false with a message
// and the exit status.
bool start_terminal_host(const HostOptions& options, Platform*& platform, std::string& error, int& status);

// --show-keys: echoes the BIOS pair of every key until Esc is pressed twice.
int run_show_keys(const HostOptions& options);

} // namespace veltrane
