// The bell, the printer sink and the process services of the terminal host.
#include "platform/terminal/terminal_devices.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace veltrane {

// Carries out the editor's tones, printing and program end on a terminal. A tone is logged, then
// may ring the bell and sleep; a printed byte is logged, written to the opened stream and answered
// with a status drawn from the stream and the failure flag. Ending the process gives the terminal
// back first, then closes the printer and the log.
void TerminalSound::tone(std::uint16_t divisor, std::uint8_t units)
{
    log.tone(divisor, units);
    // Divisor 512 for one unit is silent; 2048 for one unit, or 512 for four, rings.
    const bool high_click = units <= 1 && divisor < 1024;
    if (session.quiet || high_click || units == 0)
        return;
    video.present();  // a PC shows what was written before the tone sounds
    ring_terminal_bell(session);
    const unsigned ms = tone_unit_ms * std::min<unsigned>(units, 2);
    timespec length{0, long(ms) * 1000000L};
    // nanosleep stores the time left in length, so a signal resumes the wait instead of restarting
    // it.
    while (nanosleep(&length, &length) != 0 && errno == EINTR) {
    }
}

bool TerminalPrinter::open(const std::string& destination, std::string& error)
{
    if (destination.empty())
        return true;
    // Kept for close, because a popen stream must be ended with pclose.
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
    log.printed(unit, byte);
    // Flushing each byte lets a write error show in this call's status, not a later one.
    if (std::fputc(byte, output) == EOF || std::fflush(output) != 0)
        failed = true;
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
    // Without a '$' the text runs to its zero byte.
    const char* end = std::strchr(text, '$');
    write_plain(std::string_view(text, end ? std::size_t(end - text) : std::strlen(text)));
    write_plain("\n");
}

void TerminalProcess::end_process(int)
{
    leave_terminal();
    // Closed explicitly because terminate goes on to _Exit, which runs no destructors; for a pipe,
    // pclose waits until the command ends.
    printer.close();
    log.close();
}

} // namespace veltrane
