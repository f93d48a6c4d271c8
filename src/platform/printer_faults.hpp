#pragma once
// The injected printer faults (--fault prn:...) as a printer device meets
// them: each is in force from its K-th byte and, with *N, over after N failed
// calls. Both hosts' printers ask it before every byte.
#include <cstdint>

#include "platform/host_faults.hpp"
#include "platform/printer.hpp"

namespace veltrane {

struct PrinterFaultClock {
    PrinterFaults faults{};            // copied from the host file system; *N counts down here
    std::uint32_t bytes_printed = 0;   // bytes that reached the printer so far

    // The status of a failed call when a fault is in force for the next byte
    // (the byte is then not printed), 0 when the byte may go. The first
    // fault in force, in the order given, decides.
    std::uint8_t failure()
    {
        for (std::uint8_t i = 0; i < faults.count; ++i) {
            PrinterFault& fault = faults.faults[i];
            if (fault.failures == 0 || bytes_printed + 1 < fault.start_byte)
                continue;
            if (fault.failures > 0)
                --fault.failures;
            return status_of(fault.kind);
        }
        return 0;
    }

    // The status bits a PC printer port shows for each condition.
    static constexpr std::uint8_t status_of(PrinterFaultKind kind)
    {
        using namespace printer_status;
        switch (kind) {
        case PrinterFaultKind::Paper:
            return std::uint8_t(out_of_paper | io_error | selected);
        case PrinterFaultKind::Timeout:
            return std::uint8_t(timeout | selected);
        case PrinterFaultKind::Offline:
            break;
        }
        return io_error;  // not selected, with an I/O error
    }
};

} // namespace veltrane
