// The terminal host: one of each device, set up in an order that lets every
// problem with the files be reported on the plain terminal before curses
// mode starts. The speaker, the printer and the process services live here;
// the screen, the keys and curses mode have files of their own.
#include "platform/terminal/terminal_host.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "platform/event_log.hpp"
#include "platform/host_files.hpp"
#include "platform/printer_faults.hpp"
#include "platform/terminal/terminal_keys.hpp"
#include "platform/terminal/terminal_screen.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace veltrane {

namespace {

// The bell has neither pitch nor length. It rings for the long tones (the
// information and error tones) and for the low click of a refused key; the
// high click that confirms a toggle or a finished command stays silent, as
// it would ring on nearly every action. Nothing waits for a tone: a tone
// that comes while the last one would still sound (two tone units at most)
// rings no second bell, so that tones never run together, and the keys and
// the screen keep their pace.
class TerminalSound final : public SoundDevice {
public:
    TerminalSound(TerminalSession& terminal, TerminalVideo& screen, EventLog& event_log)
        : session(terminal), video(screen), log(event_log)
    {
    }
    void tone(std::uint16_t divisor, std::uint8_t units) override;

private:
    TerminalSession& session;
    TerminalVideo& video;
    EventLog& log;
    timespec sounding_until{};  // when the last tone is over (CLOCK_MONOTONIC)
};

// --printer FILE, or '|command' to pipe the bytes into a command. Without a
// printer the status is "not selected" with a time-out, as a PC shows for a
// port with nothing on it.
class TerminalPrinter final : public PrinterDevice {
public:
    explicit TerminalPrinter(EventLog& event_log) : log(event_log) {}
    bool open(const std::string& destination, std::string& error);
    void close();
    std::uint8_t print_byte(std::uint8_t unit, std::uint8_t byte) override;
    std::uint8_t initialise(std::uint8_t unit) override;
    std::uint8_t status(std::uint8_t unit) override;
    PrinterFaultClock fault_clock;  // the --fault prn:... faults

private:
    EventLog& log;
    std::FILE* output = nullptr;
    bool is_pipe = false;
    bool failed = false;  // the last write failed: the printer reports an I/O error
};

class TerminalProcess final : public ProcessServices {
public:
    TerminalProcess(EventLog& event_log, TerminalPrinter& printer_device,
                    HostFileSystem& file_system)
        : log(event_log), printer(printer_device), files(file_system)
    {
    }
    // Leaves curses (the text must stay on the shell's screen) and writes.
    void print_dollar_string(const char* text) override;
    void print_error_line(std::string_view text) override;

protected:
    void end_process(int status) override;

private:
    EventLog& log;
    TerminalPrinter& printer;
    HostFileSystem& files;
};

void TerminalSound::tone(std::uint16_t divisor, std::uint8_t units)
{
    log.tone(divisor, units);
    const bool high_click = units <= 1 && divisor < 1024;
    if (session.quiet || high_click || units == 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const bool still_sounding = now.tv_sec < sounding_until.tv_sec ||
                                (now.tv_sec == sounding_until.tv_sec && now.tv_nsec < sounding_until.tv_nsec);
    if (still_sounding)
        return;
    video.present();  // a PC shows what was written before the tone sounds
    ring_terminal_bell(session);
    const long ms = long(tone_unit_ms * std::min<unsigned>(units, 2));
    sounding_until = now;
    sounding_until.tv_nsec += ms * 1000000L;
    if (sounding_until.tv_nsec >= 1000000000L) {
        sounding_until.tv_sec += 1;
        sounding_until.tv_nsec -= 1000000000L;
    }
}

bool TerminalPrinter::open(const std::string& destination, std::string& error)
{
    if (destination.empty())
        return true;
    is_pipe = destination[0] == '|';
    // The command is the user's own, from the command line, as with a shell.
    output = is_pipe ? popen(destination.c_str() + 1, "w") : std::fopen(destination.c_str(), "wb");
    if (!output) {
        error = "cannot open the printer " + destination + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void TerminalPrinter::close()
{
    if (!output)
        return;
    if (is_pipe)
        pclose(output);
    else
        std::fclose(output);
    output = nullptr;
}

std::uint8_t TerminalPrinter::print_byte(std::uint8_t unit, std::uint8_t byte)
{
    if (!output)
        return printer_status::timeout;
    // A fault in force keeps the byte from the printer and the log.
    if (const std::uint8_t failed_call = fault_clock.failure(); failed_call != 0)
        return failed_call;
    ++fault_clock.bytes_printed;
    log.printed(unit, byte);
    // A failed write reports an I/O error for this byte; a retry writes again.
    failed = std::fputc(byte, output) == EOF || std::fflush(output) != 0;
    if (failed)
        std::clearerr(output);
    return status(unit);
}

std::uint8_t TerminalPrinter::initialise(std::uint8_t unit)
{
    return status(unit);
}

std::uint8_t TerminalPrinter::status(std::uint8_t)
{
    if (!output)
        return printer_status::timeout;
    if (failed)
        return printer_status::selected | printer_status::io_error;
    return printer_status::selected | printer_status::not_busy;
}

void TerminalProcess::print_dollar_string(const char* text)
{
    leave_terminal();
    const char* end = std::strchr(text, '$');
    write_plain(std::string_view(text, end ? std::size_t(end - text) : std::strlen(text)));
    write_plain("\n");
}

void TerminalProcess::print_error_line(std::string_view text)
{
    leave_terminal();
    ProcessServices::print_error_line(text);
}

void TerminalProcess::end_process(int)
{
    leave_terminal();
    if (!files.flush_all())
        write_plain("veltrane: a file could not be written in full\n");
    printer.close();
    log.close();
}

struct TerminalHost {
    TerminalSession session;
    EventLog log;
    TerminalVideo video{session};
    TerminalKeyboard keyboard{session, video};
    TerminalSound sound{session, video, log};
    TerminalPrinter printer{log};
    HostFileSystem files;
    TerminalProcess process{log, printer, files};
    Platform platform{video, keyboard, sound, process, files, printer};
};

bool open_host_files(TerminalHost& host, const HostOptions& options, std::string& error, int& status)
{
    status = 1;
    if (!options.log_file.empty() && !host.log.open(options.log_file.c_str())) {
        error = "cannot write the log file " + options.log_file + ": " + std::strerror(errno);
        return false;
    }
    // A printer command starts here, before curses changes the signal
    // settings, so it runs with the shell's.
    if (!host.printer.open(options.printer, error))
        return false;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
        error = std::string("cannot read the current directory: ") + std::strerror(errno);
        return false;
    }
    host.files.set_dos_text(options.dos);
    if (!host.files.configure(options.drive_dirs, cwd, options.faults, host.log, host.process, error)) {
        status = 2;
        return false;
    }
    host.printer.fault_clock.faults = host.files.printer_faults();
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
    host.keyboard.files = &host.files;
    // The BIOS equipment word names the adapter of the start mode.
    const std::uint16_t adapter_bits = host.video.mode() == 7 ? 0x30 : 0x20;
    host.process.equipment_word = std::uint16_t((host.process.equipment_word & 0xFFCF) | adapter_bits);
    platform = &host.platform;
    return true;
}

} // namespace veltrane
