#pragma once
// The short names of the host drives: which host names are 8.3 names, the
// stable aliases of those that are not, the names of devices, the checks on
// a control block's name, wild-card matching and DOS's name parser (29h).
// Pure routines over names; they touch no file.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.hpp"

namespace veltrane {

// A name as a control block holds it: 8 name bytes, then 3 extension bytes,
// upper case, blank padded.
using ShortName = std::array<std::uint8_t, 11>;

// Letters, digits and $ % ' - _ @ ~ ` ! ( ) { } ^ # &.
bool is_short_name_char(std::uint8_t c);
// CON, NUL, PRN, AUX, COM1-4 and LPT1-3, with any extension.
bool is_device_name(const ShortName& name);
// The short form of a host name that is itself a valid 8.3 name (in any
// case, not a device); false for every other host name.
bool short_form_of(std::string_view host, ShortName& form);
// The host name the editor gives a new file: lower case, "name.ext".
std::string host_name_for(const ShortName& form);
// "NAME.EXT" for messages and tests.
std::string display_name(const ShortName& form);

// The name field of a control block, with a to z upper-cased.
ShortName short_name_of(const FileControlBlock& fcb);
enum class NameCheck : std::uint8_t { Single, Pattern, Invalid };
// Single: one file's name. Pattern: a valid name with "?". Invalid: a
// blank name, a blank inside a part, or a byte no short name holds.
NameCheck check_short_name(const ShortName& name);
// "?" in the pattern stands for any byte, the blank padding included.
bool matches_pattern(const ShortName& pattern, const ShortName& form);

// What the drive remembers of each host name it has shown: its short form,
// and whether the file is there. The forms of files that went away stay
// reserved, so that their names come back when the editor makes them
// again (the rename of name.TMP back to an input shown under an alias).
struct NameRecord {
    ShortName form{};
    std::uint64_t last_seen = 0;  // the listing that last had it
};

struct NameMemory {
    std::unordered_map<std::string, ShortName> listed;  // the names of the last listing
    std::unordered_map<std::string, NameRecord> gone;   // names not in it, the newest kept
    std::uint64_t clock = 0;  // counts the listings
    // The host name of a file that went away while shown under form, or
    // nullptr.
    const std::string* vacated_host(const ShortName& form) const;
};

// At most this many gone names keep their forms; the oldest go first.
constexpr std::size_t gone_names_kept = 64;

struct ListedName {
    std::string host;
    ShortName form{};
};

// Gives every host name of a directory its short form. A name the memory
// knows keeps its form; a valid 8.3 name not yet known takes its own form
// when free; every other name gets NAME~N.EXT, N the lowest free number,
// in byte order of the host names. So a fresh memory gives the same forms
// for the same directory content, and a form never moves to another file
// while the memory lives. Updates the memory. The listing is in byte
// order of the host names.
std::vector<ListedName> assign_short_names(std::vector<std::string> hosts, NameMemory& memory);

// The listing after one change of the directory: the host name gone (or
// none) leaves it, the name added (or none) comes in. The same listing and
// memory as assign_short_names gives for the names after the change,
// without naming every name again.
void rename_after_change(std::vector<ListedName>& listed, const std::string& gone,
                         const std::string& added, NameMemory& memory);

// The entry of a listing that has that short name, or null.
const ListedName* find_name(const std::vector<ListedName>& listed, const ShortName& form);

// DOS 29h: parses a name from text into the block under the control bits
// (1 skip leading separators, 2 keep the drive, 4 keep the name, 8 keep the
// extension when the text gives none). Returns 0, 1 when "?" or "*" was
// seen, 0xFF for a drive letter beyond drive_count; consumed is the count
// of bytes used.
std::uint8_t parse_fcb_name(std::span<const std::uint8_t> text, FileControlBlock& fcb,
                            std::uint8_t control, std::size_t& consumed, std::uint8_t drive_count);

} // namespace veltrane
