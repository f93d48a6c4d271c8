// Placeholder until the terminal host lands: says so and fails cleanly.
#include "platform/terminal/terminal_host.hpp"

namespace veltrane {

bool start_terminal_host(const HostOptions&, Platform*&, std::string& error, int& status)
{
    error = "the terminal host is not available in this build; use --keys";
    status = 1;
    return false;
}

int run_show_keys(const HostOptions&)
{
    return 1;
}

} // namespace veltrane
