#pragma once
// The headless host: keys from a script, the screen into a dump, tones and
// printer bytes into the log. Tests and outside tools drive the editor
// through it; the program runs exactly as at a terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/event_log.hpp"
#include "platform/headless/key_script.hpp"
#include "platform/host_files.hpp"
#include "platform/host_options.hpp"
#include "platform/platform.hpp"
#include "platform/printer_faults.hpp"

namespace veltrane {

class HeadlessHost;

class HeadlessKeyboard final : public KeyboardDevice {
public:
    explicit HeadlessKeyboard(HeadlessHost& owner) : host(owner) {}
    bool key_waiting(BiosKey& key) override;
    BiosKey read_key() override;
    void wait_for_input(std::uint8_t known_shift) override;
    // Script keys come without pauses: the time never runs out while keys
    // are left. A lock key returns false with the shift state changed.
    bool wait_for_key_or_time(std::uint16_t milliseconds) override;

    std::vector<ScriptKey> script;

private:
    HeadlessHost& host;
    std::size_t next = 0;
    bool have_waiting = false;
    BiosKey waiting{};
};

class HeadlessSound final : public SoundDevice {
public:
    explicit HeadlessSound(EventLog& event_log) : log(event_log) {}
    void tone(std::uint16_t divisor, std::uint8_t units) override { log.tone(divisor, units); }

private:
    EventLog& log;
};

class HeadlessProcess final : public ProcessServices {
public:
    explicit HeadlessProcess(HeadlessHost& owner) : host(owner) {}
    void print_dollar_string(const char* text) override;

protected:
    void end_process(int status) override;

private:
    HeadlessHost& host;
};

class HeadlessPrinter final : public PrinterDevice {
public:
    explicit HeadlessPrinter(EventLog& event_log) : log(event_log) {}
    std::uint8_t print_byte(std::uint8_t unit, std::uint8_t byte) override;
    std::uint8_t initialise(std::uint8_t unit) override;
    std::uint8_t status(std::uint8_t unit) override;
    std::FILE* output = nullptr;
    PrinterFaultClock fault_clock;  // the --fault prn:... faults

private:
    EventLog& log;
};

class HeadlessHost {
public:
    // Reads the script and opens the dump and log. On failure false, with
    // the message and the exit status to use.
    bool start(const HostOptions& options, std::string& error, int& status);
    Platform platform() { return {video, keyboard, sound, process, files, printer}; }
    // Writes the dump of the screen as it is and ends the process.
    [[noreturn]] void finish(int status);

    VideoDevice video;
    EventLog log;
    HeadlessKeyboard keyboard{*this};
    HeadlessSound sound{log};
    HeadlessProcess process{*this};
    HostFileSystem files;
    HeadlessPrinter printer{log};

private:
    std::FILE* dump = nullptr;  // null: standard output
};

} // namespace veltrane
