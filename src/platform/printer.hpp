#pragma once
// The BIOS printer services (INT 17h) for printers 0 to 2: print a byte,
// initialise, read the status byte. Both hosts meet the --fault prn: faults
// through PrinterFaultClock (printer_faults.hpp).
#include <cstdint>

namespace veltrane {

namespace printer_status {
constexpr std::uint8_t timeout = 0x01;
constexpr std::uint8_t io_error = 0x08;
constexpr std::uint8_t selected = 0x10;
constexpr std::uint8_t out_of_paper = 0x20;
constexpr std::uint8_t acknowledge = 0x40;
constexpr std::uint8_t not_busy = 0x80;
} // namespace printer_status

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // INT 17h 00h: returns the status byte after the attempt.
    virtual std::uint8_t print_byte(std::uint8_t unit, std::uint8_t byte) = 0;
    // INT 17h 01h and 02h.
    virtual std::uint8_t initialise(std::uint8_t unit) = 0;
    virtual std::uint8_t status(std::uint8_t unit) = 0;
};

} // namespace veltrane
