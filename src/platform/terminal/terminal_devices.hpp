#pragma once
// The terminal host's other devices: the speaker as the terminal bell, the
// process services that leave curses before they write or end, and a
// printer that is a file or a command's input.
#include <cstdio>
#include <string>

#include "platform/event_log.hpp"
#include "platform/printer.hpp"
#include "platform/process.hpp"
#include "platform/sound.hpp"
#include "platform/terminal/terminal_screen.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace veltrane {

// The bell has neither pitch nor length. It rings for the long tones (the
// information and error tones) and for the low click of a refused key; the
// high click that confirms a toggle or a finished command stays silent, as
// it would ring on nearly every action. A ringing tone is waited for by
// sleeping, at most two tone units, so that the editor keeps its pace.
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

private:
    EventLog& log;
    std::FILE* output = nullptr;
    bool is_pipe = false;
    bool failed = false;  // a write failed: the printer reports an I/O error
};

class TerminalProcess final : public ProcessServices {
public:
    TerminalProcess(EventLog& event_log, TerminalPrinter& printer_device)
        : log(event_log), printer(printer_device)
    {
    }
    // Leaves curses (the text must stay on the shell's screen) and writes.
    void print_dollar_string(const char* text) override;

protected:
    void end_process(int status) override;

private:
    EventLog& log;
    TerminalPrinter& printer;
};

} // namespace veltrane
