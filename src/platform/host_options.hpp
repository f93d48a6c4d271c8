#pragma once
// The program's command line: which host runs, and what the hosts are given.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrane {

struct HostOptions {
    std::string keys_script;                   // --keys: run headless from this script
    std::string dump_file;                     // --dump: the screen at the end (stdout when empty)
    std::string log_file;                      // --log: tones, printer bytes, disk errors
    std::array<std::string, 4> drive_dirs;     // --drive X=DIR for A: to D:
    std::vector<std::string> faults;           // --fault SPEC, in the order given
    std::string printer;                       // --printer FILE or '|command'
    std::string file;                          // the file to edit
    bool show_keys = false;                    // --show-keys: echo each key's BIOS pair
    bool no_logo = false;                      // --no-logo
    bool quiet = false;                        // --quiet: no terminal bell
    bool edit = false;                         // --edit: straight to editing the file
    bool dos = false;                          // --dos: new files are DOS text
};

enum class OptionsOutcome : std::uint8_t { Run, Help, Version, Error };

// Reads argv into options; on Error the message for stderr is in error.
OptionsOutcome parse_host_options(int argc, char** argv, HostOptions& options, std::string& error);

extern const char* const usage_text;

} // namespace veltrane
