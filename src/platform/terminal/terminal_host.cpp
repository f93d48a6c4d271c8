// The terminal host: one of each device, set up in an order that lets every
// problem with the files be reported on the plain terminal before curses
// mode starts.
#include "platform/terminal/terminal_host.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/host_files.hpp"
#include "platform/terminal/terminal_devices.hpp"
#include "platform/terminal/terminal_keys.hpp"

namespace veltrane {

namespace {

struct TerminalHost {
    TerminalSession session;
    EventLog log;
    TerminalVideo video{session};
    TerminalKeyboard keyboard{session, video};
    TerminalSound sound{session, video, log};
    TerminalPrinter printer{log};
    TerminalProcess process{log, printer};
    HostFileSystem files;
    Platform platform{video, keyboard, sound, process, files, printer};
};

bool open_host_files(TerminalHost& host, const HostOptions& options, std::string& error, int& status)
{
    status = 1;
    if (!options.log_file.empty() && !host.log.open(options.log_file.c_str())) {
        error = "cannot write the log file " + options.log_file + ": " + std::strerror(errno);
        return false;
    }
    if (!host.printer.open(options.printer, error))
        return false;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
        error = std::string("cannot read the current directory: ") + std::strerror(errno);
        return false;
    }
    if (!host.files.configure(options.drive_dirs, cwd, options.faults, host.log, host.process, error)) {
        status = 2;
        return false;
    }
    return options.file.empty() || host.files.resolve_command_line_file(options.file, host.process, error);
}

} // namespace

bool start_terminal_host(const HostOptions& options, Platform*& platform, std::string& error, int& status)
{
    static TerminalHost host;
    if (!open_host_files(host, options, error, status))
        return false;
    if (!enter_terminal(host.session, options.quiet, error)) {
        status = 1;
        return false;
    }
    host.video.start();
    host.keyboard.start();
    // The BIOS equipment word names the adapter of the start mode.
    const std::uint16_t adapter_bits = host.video.mode() == 7 ? 0x30 : 0x20;
    host.process.equipment_word = std::uint16_t((host.process.equipment_word & 0xFFCF) | adapter_bits);
    platform = &host.platform;
    return true;
}

} // namespace veltrane
