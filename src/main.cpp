// The program: reads the command line, starts the host it asks for and
// hands the machine to the editor.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/headless/headless_host.hpp"
#include "platform/host_options.hpp"
#include "platform/terminal/terminal_host.hpp"
#include "session/entry.hpp"

namespace {
constexpr std::uint16_t terminal_logo_pause_ms = 2000;  // a key ends it sooner
} // namespace

// Returns 0 after help or version and 2 for a bad command line; when a host fails to start, it
// returns the status filled in by that start call.
int main(int argc, char** argv)
{
    using namespace veltrane;
    HostOptions options;
    std::string error;
    switch (parse_host_options(argc, argv, options, error)) {
    case OptionsOutcome::Help:
        std::fputs(usage_text, stdout);
        return 0;
    case OptionsOutcome::Version:
        std::printf("veltrane %s\n", VELTRANE_VERSION);
        return 0;
    case OptionsOutcome::Error:
        std::fprintf(stderr, "veltrane: %s\n%s", error.c_str(), usage_text);
        return 2;
    case OptionsOutcome::Run:
        break;
    }
    int status = 0;
    // Tested before the keys script, so when both are given the key display wins and neither host
    // below is started.
    if (options.show_keys)
        return run_show_keys(options);
    if (!options.keys_script.empty()) {
        // Static, so the host and its platform record outlive this block and stay off main's
        // stack.
        static HeadlessHost host;
        if (!host.start(options, error, status)) {
            std::fprintf(stderr, "veltrane: %s\n", error.c_str());
            return status;
        }
        // Initialised when control first gets here, so the record is taken from a host that has
        // already started.
        static Platform platform = host.platform();
        platform.process.show_logo = !options.no_logo;  // the headless host never pauses
        platform.process.edit_at_once = options.edit;
        program_entry(platform);
    }
    Platform* platform = nullptr;
    if (!start_terminal_host(options, platform, error, status)) {
        std::fprintf(stderr, "veltrane: %s\n", error.c_str());
        return status;
    }
    // The pointer starts out null and is followed only once the start has succeeded.
    platform->process.show_logo = !options.no_logo;
    platform->process.edit_at_once = options.edit;
    platform->process.logo_pause_ms = options.no_logo ? 0 : terminal_logo_pause_ms;
    program_entry(*platform);
}
