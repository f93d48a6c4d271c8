// Parses the --fault specifications and keeps the state of each fault: when
// it begins, how many failures are left, the space left on a full drive.
#include "platform/host_faults.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

namespace veltrane {

namespace {

// Turns fault specifications into records and answers, call by call, whether a drive operation is
// to fail now. FaultTable::add splits the text, checks the kind against a name table and stores
// the fault with the drives' or the printer's. The drive queries then search the stored faults in
// the order they were added, passing over those that are used up or whose start the drive's count
// of opens, kept by note_open, has not reached. A full drive also carries a balance of free units:
// space_end reads it, resize changes it, and note_disk_full uses up one failure.
struct KindName {
    std::string_view name;
    DriveFaultKind kind;
    bool takes_value;  // "=N" is required
};

constexpr std::array<KindName, 9> drive_kind_names{{
    {"full", DriveFaultKind::Full, true},
    {"protect", DriveFaultKind::Protect, false},
    {"notready", DriveFaultKind::NotReady, false},
    {"dirfull", DriveFaultKind::DirFull, false},
    {"readerror", DriveFaultKind::ReadError, true},
    {"syncfail", DriveFaultKind::SyncFail, false},
    {"syncfull", DriveFaultKind::SyncFull, false},
    {"heldfull", DriveFaultKind::HeldFull, false},
    {"dirsyncfail", DriveFaultKind::DirSyncFail, false},
}};

struct PrinterKindName {
    std::string_view name;
    PrinterFaultKind kind;
};

constexpr std::array<PrinterKindName, 3> printer_kind_names{{
    {"offline", PrinterFaultKind::Offline},
    {"paper", PrinterFaultKind::Paper},
    {"timeout", PrinterFaultKind::Timeout},
}};

std::string lower(std::string_view text)
{
    // tolower takes the value of an unsigned char, so a plain char that may be negative is cast
    // first.
    std::string out(text);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A decimal number of at most 18 digits; false for anything else.
bool parse_decimal(std::string_view text, std::uint64_t& value)
{
    // Eighteen digits stay below 2^63, so neither the sum here nor a later cast to a signed 64-bit
    // type can overflow.
    if (text.empty() || text.size() > 18)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return true;
}

// The parts of "KIND[=N][@K][*N]" after the colon.
struct SpecParts {
    std::string kind;
    bool has_value = false;
    std::uint64_t value = 0;
    // 0 means that no @K was given; split_spec refuses a written 0.
    std::uint64_t start_at = 0;
    // -1 means no limit: only a count above 0 is ever lowered.
    std::int64_t failures = -1;
};

// Cuts the text at each mark: "full=4096@3*2" gives kind "full", value 4096, start 3 and 2
// failures. The value must come before the other two, which may stand in either order, and none
// may come twice.
bool split_spec(std::string_view rest, SpecParts& parts, std::string& reason)
{
    const std::size_t kind_end = std::min(rest.find_first_of("=@*"), rest.size());
    parts.kind = lower(rest.substr(0, kind_end));
    std::string_view tail = rest.substr(kind_end);
    bool seen_start = false;
    bool seen_count = false;
    while (!tail.empty()) {
        const char mark = tail[0];
        // The search starts after the mark itself; with no further mark, npos is cut down to the
        // end of the text.
        const std::size_t end = std::min(tail.find_first_of("=@*", 1), tail.size());
        std::uint64_t number = 0;
        if (!parse_decimal(tail.substr(1, end - 1), number)) {
            reason = std::string("'") + mark + "' wants a number";
            return false;
        }
        if (mark == '=' && !parts.has_value && !seen_start && !seen_count) {
            parts.has_value = true;
            // The limit of 1000000 lets the callers narrow start and count to 32 bits without
            // loss.
            parts.value = number;
        } else if (mark == '@' && !seen_start && number >= 1 && number <= 1000000) {
            seen_start = true;
            parts.start_at = number;
        } else if (mark == '*' && !seen_count && number >= 1 && number <= 1000000) {
            seen_count = true;
            parts.failures = std::int64_t(number);
        } else {
            reason = std::string("misplaced or out-of-range '") + mark + "'";
            return false;
        }
        tail = tail.substr(end);
    }
    return true;
}

bool add_printer_fault(const SpecParts& parts, PrinterFaults& faults, std::string& reason)
{
    const auto row = std::find_if(printer_kind_names.begin(), printer_kind_names.end(),
                                  [&](const PrinterKindName& r) { return r.name == parts.kind; });
    if (row == printer_kind_names.end() || parts.has_value) {
        reason = "the printer faults are offline, paper and timeout";
        return false;
    }
    // Checked before a slot is taken, so a refused fault leaves the table as it was.
    if (faults.count == faults.faults.size()) {
        reason = "too many printer faults";
        return false;
    }
    PrinterFault& fault = faults.faults[faults.count++];
    fault.kind = row->kind;
    // Bytes count from 1, so a fault with no @K is in place from the first one.
    fault.start_byte = parts.start_at == 0 ? 1 : std::uint32_t(parts.start_at);
    fault.failures = std::int32_t(parts.failures);
    return true;
}

} // namespace

// Stores a fault only when the whole specification is good; otherwise error holds the text and the
// reason from the step that refused it.
bool FaultTable::add(std::string_view spec, std::string& error)
{
    std::string reason = "it is X:KIND or prn:KIND, with =N, @K and *N as the kind needs";
    const std::size_t colon = spec.find(':');
    SpecParts parts;
    bool good =
        colon != std::string_view::npos && split_spec(spec.substr(colon + 1), parts, reason);
    const std::string device = good ? lower(spec.substr(0, colon)) : "";
    if (good && device == "prn") {
        good = add_printer_fault(parts, printer_faults, reason);
    } else if (good && device.size() == 1 && device[0] >= 'a' && device[0] <= 'd') {
        const auto row = std::find_if(drive_kind_names.begin(), drive_kind_names.end(),
                                      [&](const KindName& r) { return r.name == parts.kind; });
        // A value must be there exactly when the kind needs one: "a:full" and "a:protect=5" are
        // both refused.
        good = row != drive_kind_names.end() && row->takes_value == parts.has_value;
        if (good) {
            DriveFault fault;
            fault.kind = row->kind;
            fault.drive = std::uint8_t(device[0] - 'a');
            fault.value = parts.value;
            fault.start_at = std::uint32_t(parts.start_at);
            fault.failures_left = std::int32_t(parts.failures);
            drive_faults.push_back(fault);
        } else {
            reason = "the drive faults are full=N, protect, notready, dirfull, readerror=N, "
                     "syncfail, syncfull, heldfull and dirsyncfail";
        }
    } else if (good) {
        good = false;
        reason = "the fault is on a drive A to D or on prn";
    }
    if (!good)
        error = "bad --fault " + std::string(spec) + ": " + reason;
    return good;
}

void FaultTable::note_open(std::uint8_t drive)
{
    // The count stops at its maximum: wrapping to 0 would put faults that have begun out of force
    // again.
    if (drive < opens.size() && opens[drive] < std::numeric_limits<std::uint32_t>::max())
        ++opens[drive];
}

// The first fault of this kind that has begun and has failures left, or null. A later one of the
// same kind takes over once the earlier is used up.
DriveFault* FaultTable::in_force(std::uint8_t drive, DriveFaultKind kind)
{
    for (DriveFault& fault : drive_faults) {
        if (fault.drive != drive || fault.kind != kind || fault.failures_left == 0)
            continue;
        if (fault.start_at != 0 && opens[drive] < fault.start_at)
            continue;
        // The free space is set when the fault is first found in force, not when it is parsed, so
        // earlier growth of files takes nothing from it. A part of a unit is dropped.
        if (kind == DriveFaultKind::Full && !fault.started) {
            fault.started = true;
            fault.free_units = std::int64_t(fault.value / allocation_unit);
        }
        return &fault;
    }
    return nullptr;
}

// Counts faults that are used up or have not begun as well.
bool FaultTable::any_on(std::uint8_t drive) const
{
    return std::any_of(drive_faults.begin(), drive_faults.end(),
                       [&](const DriveFault& fault) { return fault.drive == drive; });
}

// Asking uses up a failure: with *2 the first two calls in force return true and the third false.
bool FaultTable::fails(std::uint8_t drive, DriveFaultKind kind)
{
    DriveFault* fault = in_force(drive, kind);
    if (!fault)
        return false;
    if (fault->failures_left > 0)
        --fault->failures_left;
    return true;
}

// The range leaves out its end: with readerror=512 a read of 0 to 512 passes and one of 512 to
// 1024 fails. The search goes on past a fault outside the range, so one drive can have several bad
// places.
bool FaultTable::read_fails(std::uint8_t drive, std::uint64_t first, std::uint64_t end)
{
    for (DriveFault& fault : drive_faults) {
        if (fault.drive != drive || fault.kind != DriveFaultKind::ReadError ||
            fault.failures_left == 0 || (fault.start_at != 0 && opens[drive] < fault.start_at))
            continue;
        if (fault.value >= first && fault.value < end) {
            if (fault.failures_left > 0)
                --fault.failures_left;
            return true;
        }
    }
    return false;
}

// The size a file may grow to: the units it holds plus those free. With 2 held and 3 free it ends
// at 5 units. With no fault in force the maximum stands for no limit.
std::uint64_t FaultTable::space_end(std::uint8_t drive, std::uint64_t old_size)
{
    const DriveFault* fault = in_force(drive, DriveFaultKind::Full);
    if (!fault)
        return std::numeric_limits<std::uint64_t>::max();
    // resize can take the balance below zero, which counts as nothing free.
    const std::uint64_t free_units = fault->free_units > 0 ? std::uint64_t(fault->free_units) : 0;
    return (units_for(old_size) + free_units) * allocation_unit;
}

void FaultTable::resize(std::uint8_t drive, std::uint64_t old_size, std::uint64_t new_size)
{
    DriveFault* fault = in_force(drive, DriveFaultKind::Full);
    // The signed difference lets a shrinking file give units back: from 5 units to 2 adds 3.
    if (fault)
        fault->free_units -= std::int64_t(units_for(new_size)) - std::int64_t(units_for(old_size));
}

// space_end uses up no failure, so the count drops here. At 0 the fault is out of force and no
// longer limits the drive.
void FaultTable::note_disk_full(std::uint8_t drive)
{
    DriveFault* fault = in_force(drive, DriveFaultKind::Full);
    if (fault && fault->failures_left > 0)
        --fault->failures_left;
}

} // namespace veltrane
