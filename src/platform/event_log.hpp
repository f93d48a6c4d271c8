#pragma once
// The host's event log (--log): tones, printer bytes and disk errors, one
// event a line in the order they happened. Without a log file it is silent.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace veltrane {

class EventLog {
public:
    bool open(const char* path);  // false when the file cannot be written
    void close();
    bool active() const { return file != nullptr; }
    void line(std::string_view text);
    // "print N XX XX ...": consecutive bytes to the same printer share a line.
    void printed(std::uint8_t unit, std::uint8_t byte);
    void tone(std::uint16_t divisor, std::uint8_t units);
    void disk_error(std::uint8_t code, char drive, char answer);

private:
    void end_print_line();
    std::FILE* file = nullptr;
    int print_unit = -1;  // the printer whose line is open, -1 none
};

} // namespace veltrane
