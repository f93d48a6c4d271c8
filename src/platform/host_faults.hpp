#pragma once
// The faults a test can inject into the host drives and the printer
// (--fault SPEC): their parsing, their timing (@K from the K-th open or
// create, *N over after N failed calls) and the space left on a drive that
// fills. The file services ask this table before they touch the host.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

enum class DriveFaultKind : std::uint8_t { Full, Protect, NotReady, DirFull, ReadError, SyncFail,
                                      SyncFull, HeldFull, DirSyncFail };

struct DriveFault {
    DriveFaultKind kind = DriveFaultKind::NotReady;
    std::uint8_t drive = 0;           // 0 = A:
    std::uint64_t value = 0;          // Full: bytes of space; ReadError: the failing byte offset
    std::uint32_t start_at = 0;       // @K: in force from the K-th open or create, 0 from the start
    std::int32_t failures_left = -1;  // *N: failed calls before it ends; -1 never ends
    std::int64_t free_units = 0;      // Full: allocation units left (counted once in force)
    bool started = false;             // Full: the units have been counted out
};

enum class PrinterFaultKind : std::uint8_t { Offline, Paper, Timeout };

struct PrinterFault {
    PrinterFaultKind kind = PrinterFaultKind::Offline;
    std::uint32_t start_byte = 1;  // @K: in force from the K-th byte printed (1 = the first)
    std::int32_t failures = -1;    // *N: over after N failed calls; -1 never
};

// The printer faults as given, for the printer device to act on.
struct PrinterFaults {
    // In the order given; a ninth is refused with an error.
    std::array<PrinterFault, 8> faults{};
    std::uint8_t count = 0;
};

// Disk space is counted in allocation units, as a disk counts sectors: a
// file holds its size rounded up to whole units.
constexpr std::uint64_t allocation_unit = 512;
constexpr std::uint64_t units_for(std::uint64_t size)
{
    return (size + allocation_unit - 1) / allocation_unit;
}

class FaultTable {
public:
    // Takes one --fault SPEC; false with a message when it is not one.
    bool add(std::string_view spec, std::string& error);

    // An open or create on the drive: faults timed with @K may begin.
    void note_open(std::uint8_t drive);
    // True when a fault of the kind is in force on the drive; that call then
    // fails because of it, which counts towards its *N.
    bool fails(std::uint8_t drive, DriveFaultKind kind);
    // A read of the byte range [first, end) meets an injected read error.
    bool read_fails(std::uint8_t drive, std::uint64_t first, std::uint64_t end);

    // The greatest file end a write may reach on the drive for a file that
    // holds old_size bytes now (UINT64_MAX while no Full fault is in force).
    std::uint64_t space_end(std::uint8_t drive, std::uint64_t old_size);
    // A file on the drive went from old_size to new_size bytes: units are
    // taken, or given back.
    void resize(std::uint8_t drive, std::uint64_t old_size, std::uint64_t new_size);
    // A write did not fit: counts towards the Full fault's *N.
    void note_disk_full(std::uint8_t drive);
    // Any fault is given for the drive, in force or still to come.
    bool any_on(std::uint8_t drive) const;

    const PrinterFaults& printer() const { return printer_faults; }

private:
    DriveFault* in_force(std::uint8_t drive, DriveFaultKind kind);
    std::vector<DriveFault> drive_faults;
    std::array<std::uint32_t, 4> opens{};  // opens and creates so far, per drive
    PrinterFaults printer_faults;
};

} // namespace veltrane
