// The headless host's devices. Keys are typed one at a time: the next script
// key becomes available only when the editor waits, so discarding waiting
// keys never discards script keys.
#include "platform/headless/headless_host.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/hangup.hpp"
#include "platform/headless/dump.hpp"

namespace veltrane {

bool HeadlessKeyboard::key_waiting(BiosKey& key)
{
    if (!have_waiting)
        return false;
    key = waiting;
    return true;
}

BiosKey HeadlessKeyboard::read_key()
{
    while (!have_waiting)
        wait_for_input(shift_state);
    have_waiting = false;
    return waiting;
}

void HeadlessKeyboard::wait_for_input(std::uint8_t known_shift)
{
    if (have_waiting || shift_state != known_shift)
        return;
    (void)host.files.flush_all();  // nothing written waits in memory while the editor waits
    // A character with no PC form is refused here, as a terminal's keyboard
    // refuses it: the reject click, and no key.
    while (next < script.size() && script[next].refused) {
        host.sound.tone(tone_click_low.divisor, tone_click_low.units);
        ++next;
    }
    if (next == script.size())
        host.finish(0);  // the script is used up while the editor waits: the normal way out
    const ScriptKey& item = script[next++];
    if (item.hangup) {
        note_hangup();  // the editor's wait runs the hangup path; the script ends here
        return;
    }
    if (item.lock_bit != 0) {
        shift_state ^= item.lock_bit;
        return;
    }
    if (item.key == paste_key) {
        paste.begin();
        for (std::uint8_t byte : item.pasted)
            paste.add_byte(byte);
        paste.left_out = item.left_out;
    }
    waiting = item.key;
    have_waiting = true;
    note_key_arrived(item.key);
}

bool HeadlessKeyboard::wait_for_key_or_time(std::uint16_t milliseconds)
{
    if (milliseconds != 0 && !have_waiting)
        wait_for_input(shift_state);  // the next script item: a key, a lock key or the end
    return have_waiting;
}

void HeadlessProcess::print_dollar_string(const char* text)
{
    const char* end = std::strchr(text, '$');
    const std::size_t length = end ? std::size_t(end - text) : std::strlen(text);
    std::fwrite(text, 1, length, stderr);
    std::fputc('\n', stderr);
}

void HeadlessProcess::end_process(int status)
{
    host.finish(status);
}

std::uint8_t HeadlessPrinter::print_byte(std::uint8_t unit, std::uint8_t byte)
{
    // A fault in force keeps the byte from the printer, the log and the file.
    if (const std::uint8_t failed = fault_clock.failure(); failed != 0)
        return failed;
    ++fault_clock.bytes_printed;
    log.printed(unit, byte);
    if (output) {
        std::fputc(byte, output);
        std::fflush(output);
    }
    return printer_status::selected | printer_status::not_busy;
}

std::uint8_t HeadlessPrinter::initialise(std::uint8_t)
{
    return printer_status::selected | printer_status::not_busy;
}

std::uint8_t HeadlessPrinter::status(std::uint8_t)
{
    return printer_status::selected | printer_status::not_busy;
}

bool HeadlessHost::start(const HostOptions& options, std::string& error, int& status)
{
    std::ifstream script_file(options.keys_script, std::ios::binary);
    if (!script_file) {
        error = "cannot read the key script " + options.keys_script + ": " + std::strerror(errno);
        status = 1;
        return false;
    }
    std::stringstream text;
    text << script_file.rdbuf();
    std::string script_error;
    if (!parse_key_script(text.str(), keyboard.script, script_error)) {
        error = options.keys_script + ":" + script_error;
        status = 2;
        return false;
    }
    if (!options.dump_file.empty() && !(dump = std::fopen(options.dump_file.c_str(), "w"))) {
        error = "cannot write the dump file " + options.dump_file + ": " + std::strerror(errno);
        status = 1;
        return false;
    }
    if (!options.log_file.empty() && !log.open(options.log_file.c_str())) {
        error = "cannot write the log file " + options.log_file + ": " + std::strerror(errno);
        status = 1;
        return false;
    }
    if (!options.printer.empty() && options.printer[0] != '|' &&
        !(printer.output = std::fopen(options.printer.c_str(), "wb"))) {
        error = "cannot write the printer file " + options.printer + ": " + std::strerror(errno);
        status = 1;
        return false;
    }
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) {
        error = std::string("cannot read the current directory: ") + std::strerror(errno);
        status = 1;
        return false;
    }
    files.set_dos_text(options.dos);
    if (!files.configure(options.drive_dirs, cwd, options.faults, log, process, error)) {
        status = 2;
        return false;
    }
    printer.fault_clock.faults = files.printer_faults();
    if (!options.file.empty() && !files.resolve_command_line_file(options.file, process, error)) {
        status = 1;
        return false;
    }
    install_signal_dispositions(nullptr);
    video.set_mode(3);
    return true;
}

void HeadlessHost::finish(int status)
{
    if (!files.flush_all())
        std::fprintf(stderr, "veltrane: cannot write a file: %s\n", std::strerror(errno));
    const std::string text = format_dump(video);
    std::FILE* out = dump ? dump : stdout;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    log.close();
    if (printer.output)
        std::fclose(printer.output);
    if (!written) {
        std::fprintf(stderr, "veltrane: cannot write the dump: %s\n", std::strerror(errno));
        std::_Exit(1);
    }
    std::_Exit(status);
}

} // namespace veltrane
