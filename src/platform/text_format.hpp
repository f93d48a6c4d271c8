#pragma once
// The format of a text file on the host, decided from the whole file when it
// is opened: its line ends, its end mark, its characters, and whether the
// editor's byte rules change any of its bytes on loading. The editor keeps
// CP437 bytes and 0x0A line ends inside; what goes back to the file follows
// this record, so that a file comes back as it was apart from the edit.
#include <cstdint>
#include <span>

namespace veltrane {

enum class LineEnd : std::uint8_t { Lf, CrLf };

// How the bytes of the file become the editor's CP437 bytes.
enum class TextEncoding : std::uint8_t {
    Bytes,  // byte for byte, as CP437
    Utf8,   // UTF-8 whose characters all exist in CP437: read and written as UTF-8
};

struct TextFormat {
    LineEnd line_end = LineEnd::Lf;         // the first line end decides; none at all: LF
    bool end_mark = false;                  // the file ends with 0x1A: one is written at the end
    TextEncoding encoding = TextEncoding::Bytes;
    bool changed_bytes = false;             // loading drops or changes bytes (see below)
    bool unread_after_mark = false;         // a CR LF file goes on after its end mark
    std::uint32_t longest_line = 0;         // characters of the longest line
    bool utf8_as_bytes = false;             // valid UTF-8 with characters beyond CP437: byte for byte
    std::uint64_t text_size = 0;            // Utf8: the file's characters, its size as read
    bool beyond_ascii = false;              // a byte 0x80 or above: ASCII alone is both kinds
    std::uint64_t lines_end = 0;            // just past the text's last line end, as read; 0: none
    std::uint64_t lines_end_on_disk = 0;    // the same in the file's bytes (Utf8: more)

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// A text of ASCII alone is either kind, its bytes the same: it is UTF-8,
// so that a character typed into it goes to disk as UTF-8, unless DOS text
// is asked for (--dos), where it stays CP437 bytes.
constexpr TextEncoding ascii_text_encoding(bool dos_text)
{
    return dos_text ? TextEncoding::Bytes : TextEncoding::Utf8;
}

// The format of a text that is made new: UTF-8 with LF, or DOS text (CP437
// bytes, CR LF, a closing 0x1A).
constexpr TextFormat new_text_format(bool dos_text)
{
    TextFormat format;
    format.encoding = ascii_text_encoding(dos_text);
    if (dos_text) {
        format.line_end = LineEnd::CrLf;
        format.end_mark = true;
    }
    return format;
}

// A scanned file of ASCII alone takes the kind of new texts.
constexpr void settle_ascii_text(TextFormat& format, bool dos_text)
{
    if (!format.beyond_ascii)
        format.encoding = ascii_text_encoding(dos_text);
}

// The scan of a file front to back, fed in pieces of any size. The bytes
// that loading changes: NUL and a CR that does not end a line (dropped),
// 0xFF (a blank), a line end of the other kind than the first (written back
// as the first kind), and in a CR LF file everything after its first 0x1A
// (not read). In an LF file 0x1A is a character, but as the last byte it is
// the end mark.
struct ScanCounts {
    bool odd_byte = false;          // NUL or 0xFF
    bool lone_cr = false;           // a CR not followed by LF
    bool pending_cr = false;        // the last byte taken was CR
    bool lf_end = false;            // a line ended by LF alone
    bool crlf_end = false;          // a line ended by CR LF
    std::uint32_t longest = 0;      // of the lines ended so far
    std::uint32_t line = 0;         // bytes of the line not yet ended
    std::uint32_t line_tails = 0;   // of them, UTF-8 continuation bytes
    std::uint32_t longest_chars = 0; // of the lines ended so far, as UTF-8 characters
    std::uint64_t lines_end = 0;    // just past the last line end so far
    std::uint64_t tails_before_lines_end = 0;  // UTF-8 continuation bytes before it
};

// UTF-8 seen so far: whether the file is valid UTF-8, and whether it has
// characters beyond ASCII, and beyond CP437.
struct Utf8Scan {
    bool invalid = false;
    bool non_ascii = false;
    bool beyond_cp437 = false;
    std::uint8_t pending = 0;       // continuation bytes still due
    char32_t code = 0;              // the character so far
    char32_t least = 0;             // the least character of its length (no overlong forms)
};

struct FormatScan {
    Utf8Scan utf8;
    ScanCounts counts;               // the whole file so far
    ScanCounts before_mark;          // up to the first 0x1A, once there is one
    bool mark_seen = false;
    std::uint64_t first_mark = 0;    // offset of the first 0x1A
    std::uint64_t size = 0;          // bytes taken
    std::uint64_t tails = 0;         // of them, UTF-8 continuation bytes
    bool beyond_ascii = false;       // a byte 0x80 or above
    std::uint8_t first_end = 0;      // 0 none yet, else the LineEnd of the first line end + 1
    std::uint8_t last_byte = 0;
};

void scan_text(FormatScan& scan, std::span<const std::uint8_t> bytes);
// Makes `scan` the scan of its bytes followed by those of `rest`, a scan
// begun anew after them, so that the parts of a file can be scanned apart.
// Only after a line end (or none at all) is the state of a scan as fresh:
// no line, CR or UTF-8 character goes on. False, and nothing joined, when
// scan's bytes end elsewhere.
bool join_scans(FormatScan& scan, const FormatScan& rest);
TextFormat finish_scan(const FormatScan& scan);

} // namespace veltrane
