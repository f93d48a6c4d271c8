// Writes the log lines of the hosts.
#include "platform/event_log.hpp"

#include "platform/sound.hpp"

namespace veltrane {

// Mode "w" empties an existing log. On failure the file stays null, which turns line, printed and
// close into no-ops.
bool EventLog::open(const char* path)
{
    file = std::fopen(path, "w");
    return file != nullptr;
}

// The open print line is ended first, as that still writes to the file; nulling the pointer makes
// a second close harmless.
void EventLog::close()
{
    if (!file)
        return;
    end_print_line();
    std::fclose(file);
    file = nullptr;
}

// A print_unit of -1 means no print line is open. Callers check the file first, since this writes
// without testing it.
void EventLog::end_print_line()
{
    if (print_unit >= 0) {
        std::fputc('\n', file);
        print_unit = -1;
    }
}

void EventLog::line(std::string_view text)
{
    if (!file)
        return;
    end_print_line();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputc('\n', file);
    std::fflush(file);
}

void EventLog::printed(std::uint8_t unit, std::uint8_t byte)
{
    if (!file)
        return;
    // Bytes for one unit gather on one line: 0x41 then 0x0A for unit 0 give "print 0 41 0A". The
    // newline waits for another unit, a log line or close.
    if (print_unit != unit) {
        end_print_line();
        std::fprintf(file, "print %u", unsigned(unit));
        print_unit = unit;
    }
    std::fprintf(file, " %02X", unsigned(byte));
    std::fflush(file);
}

void EventLog::tone(std::uint16_t divisor, std::uint8_t units)
{
    // Divisor and units must both match for a name; otherwise the two numbers are logged in
    // decimal.
    const auto is = [&](Tone known) { return divisor == known.divisor && units == known.units; };
    const char* name = is(tone_click_high)  ? "ClickHigh"
                       : is(tone_click_low) ? "ClickLow"
                       : is(tone_info)      ? "InfoTone"
                       : is(tone_error)     ? "ErrorTone"
                                            : nullptr;
    char text[48];
    if (name)
        std::snprintf(text, sizeof text, "tone %s", name);
    else
        std::snprintf(text, sizeof text, "tone %u %u", unsigned(divisor), unsigned(units));
    line(text);
}

void EventLog::disk_error(std::uint8_t code, char drive, char answer)
{
    char text[48];
    std::snprintf(text, sizeof text, "disk-error %u %c %c", unsigned(code), drive, answer);
    line(text);
}

} // namespace veltrane
