// The scan that decides a text file's format: one pass over the bytes, a
// search for the few that matter and a tight loop over the runs between them.
#include "platform/text_format.hpp"

#include <algorithm>
#include <bit>

#include "platform/byte_search.hpp"
#include "platform/cp437.hpp"

namespace veltrane {

namespace {

constexpr std::uint8_t lf = 0x0A;
constexpr std::uint8_t cr = 0x0D;
constexpr std::uint8_t mark = 0x1A;

// The bytes taken one at a time; those beyond ASCII too: they are UTF-8 or not.
const std::uint8_t* next_special(const std::uint8_t* at, const std::uint8_t* end)
{
    return find_stop_byte<true, 0x00, lf, cr, mark>(at, end);
}

// One byte of UTF-8; an ASCII byte while a character is not complete, a
// stray continuation byte, an overlong form, a surrogate or a code past
// U+10FFFF make the file no UTF-8.
void take_utf8(Utf8Scan& u, std::uint8_t b)
{
    if (u.invalid)
        return;
    if (u.pending == 0) {
        if (b < 0x80)
            return;
        if (b < 0xC2 || b > 0xF4) {
            u.invalid = true;
            return;
        }
        u.pending = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        u.code = b & (b < 0xE0 ? 0x1F : b < 0xF0 ? 0x0F : 0x07);
        u.least = b < 0xE0 ? 0x80 : b < 0xF0 ? 0x800 : 0x10000;
        return;
    }
    if ((b & 0xC0) != 0x80) {
        u.invalid = true;
        return;
    }
    u.code = (u.code << 6) | (b & 0x3F);
    if (--u.pending != 0)
        return;
    if (u.code < u.least || (u.code >= 0xD800 && u.code <= 0xDFFF) || u.code > 0x10FFFF) {
        u.invalid = true;
        return;
    }
    u.non_ascii = true;
    // A glyph of a control byte (◙ is 0x0A) would be a control in the text,
    // and the no-break space, the PC set's 0xFF, a blank.
    const auto byte = cp437_byte_of_glyph(u.code);
    if (!byte || *byte < 0x80 || *byte == 0xFF)
        u.beyond_cp437 = true;
}

// A CR waiting for its LF meets something else: it was a lone CR.
void end_pending_cr(ScanCounts& c)
{
    if (c.pending_cr) {
        c.lone_cr = true;
        c.pending_cr = false;
    }
}

void take_special(FormatScan& scan, std::uint8_t b, std::uint64_t offset)
{
    ScanCounts& c = scan.counts;
    if (b >= 0x80 || scan.utf8.pending != 0)  // else UTF-8 has nothing to do
        take_utf8(scan.utf8, b);
    if (b == lf) {
        if (scan.first_end == 0)
            scan.first_end = std::uint8_t(c.pending_cr ? 2 : 1);
        (c.pending_cr ? c.crlf_end : c.lf_end) = true;
        c.pending_cr = false;
        c.longest = std::max(c.longest, c.line);
        c.longest_chars = std::max(c.longest_chars, c.line - c.line_tails);
        c.line = 0;
        c.line_tails = 0;
        c.lines_end = offset + 1;
        c.tails_before_lines_end = scan.tails;
        return;
    }
    if (b == cr) {
        end_pending_cr(c);
        c.pending_cr = true;
        return;
    }
    end_pending_cr(c);
    if (b == mark && !scan.mark_seen) {
        scan.before_mark = c;
        scan.mark_seen = true;
        scan.first_mark = offset;
    }
    if (b == 0x00 || b == 0xFF)
        c.odd_byte = true;
    if (b >= 0x80)
        scan.beyond_ascii = true;
    if ((b & 0xC0) == 0x80) {
        ++c.line_tails;
        ++scan.tails;
    }
    ++c.line;
}

// As UTF-8 a line's characters count, as bytes its bytes.
TextFormat format_of(const ScanCounts& c, std::uint32_t last_line, bool other_ends, bool utf8)
{
    TextFormat format;
    format.longest_line = utf8 ? std::max(c.longest_chars, last_line - c.line_tails)
                               : std::max(c.longest, last_line);
    format.changed_bytes = c.odd_byte || c.lone_cr || c.pending_cr || other_ends;
    format.lines_end_on_disk = c.lines_end;
    format.lines_end = c.lines_end - (utf8 ? c.tails_before_lines_end : 0);
    return format;
}

// The bytes one by one, a run of plain ones at a time.
void scan_bytes(FormatScan& scan, const std::uint8_t* at, const std::uint8_t* const end,
                std::uint64_t offset)
{
    ScanCounts& c = scan.counts;
    const std::uint8_t* const start = at;
    while (at < end) {
        const std::uint8_t* run = next_special(at, end);
        if (run != at) {
            if (scan.utf8.pending != 0)
                take_utf8(scan.utf8, *at);  // ASCII: only a character cut short counts
            end_pending_cr(c);
            c.line += std::uint32_t(run - at);
            at = run;
            if (at == end)
                break;
        }
        take_special(scan, *at, offset + std::uint64_t(at - start));
        ++at;
    }
}

// Sixty-four bytes of ASCII (or of any bytes but 0xFF in a file that is no
// UTF-8) with neither NUL nor 0x1A nor a lone CR, the common case, taken at
// once from their masks of line ends and CRs; any other block (or one inside
// a UTF-8 character) goes byte by byte. Returns whether it was taken.
bool scan_plain_block(FormatScan& scan, const std::uint8_t* at, std::uint64_t offset)
{
    // Once the file is no UTF-8, bytes from 0x80 on count only as bytes of
    // their lines (but 0xFF, which the loader changes).
    const std::uint64_t odd = scan.utf8.invalid ? stop_mask_of_64<false, 0x00, mark, 0xFF>(at)
                                                : stop_mask_of_64<true, 0x00, mark>(at);
    if (scan.utf8.pending != 0 || odd != 0)
        return false;
    ScanCounts& c = scan.counts;
    const std::uint64_t lfs = stop_mask_of_64<false, lf>(at);
    const std::uint64_t crs = stop_mask_of_64<false, cr>(at);
    // Bit i: the byte before byte i is a CR. Each is followed by an LF,
    // and the line's bytes leave out the one before each LF in the block.
    const std::uint64_t after_cr = (crs << 1) | (c.pending_cr ? 1u : 0u);
    if ((after_cr & ~lfs) != 0)
        return false;
    // The counts in locals: the stores through `at` could alias them.
    std::uint32_t line = c.line;
    std::uint32_t line_tails = c.line_tails;
    std::uint32_t longest = c.longest;
    std::uint32_t longest_chars = c.longest_chars;
    unsigned from = 0;  // where the line not yet ended goes on in the block
    for (std::uint64_t ends = lfs; ends != 0; ends &= ends - 1) {
        const auto lf_at = unsigned(std::countr_zero(ends));
        const bool crlf = (after_cr >> lf_at & 1) != 0;
        line += lf_at - from - (crlf && lf_at != 0 ? 1u : 0u);
        longest = std::max(longest, line);
        longest_chars = std::max(longest_chars, line - line_tails);
        line = 0;
        line_tails = 0;
        from = lf_at + 1;
        // The lines within the block are shorter than it: once a line as
        // long has been seen, only the one that goes on past it counts.
        if (longest_chars >= 64) {
            from = 64 - unsigned(std::countl_zero(lfs));
            break;
        }
    }
    if (lfs != 0 && scan.first_end == 0)
        scan.first_end = std::uint8_t((after_cr & lfs & -lfs) != 0 ? 2 : 1);
    c.crlf_end = c.crlf_end || (lfs & after_cr) != 0;
    c.lf_end = c.lf_end || (lfs & ~after_cr) != 0;
    c.pending_cr = (crs >> 63) != 0;
    c.line = line + 64 - from - (c.pending_cr ? 1u : 0u);
    c.line_tails = line_tails;
    c.longest = longest;
    c.longest_chars = longest_chars;
    if (lfs != 0) {
        c.lines_end = offset + 64 - unsigned(std::countl_zero(lfs));
        c.tails_before_lines_end = scan.tails;
    }
    return true;
}

} // namespace

void scan_text(FormatScan& scan, std::span<const std::uint8_t> bytes)
{
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    for (; end - at >= 64; at += 64) {
        const std::uint64_t offset = scan.size + std::uint64_t(at - bytes.data());
        if (!scan_plain_block(scan, at, offset))
            scan_bytes(scan, at, at + 64, offset);
    }
    scan_bytes(scan, at, end, scan.size + std::uint64_t(at - bytes.data()));
    if (!bytes.empty())
        scan.last_byte = bytes.back();
    scan.size += bytes.size();
}

TextFormat finish_scan(const FormatScan& scan)
{
    const bool ends_with_mark = scan.size != 0 && scan.last_byte == mark;
    const Utf8Scan& u = scan.utf8;
    const bool utf8 = !u.invalid && u.pending == 0 && u.non_ascii && !u.beyond_cp437;
    TextFormat format;
    if (scan.first_end == 2) {
        // A CR LF file ends at its first 0x1A, as in DOS.
        const ScanCounts& c = scan.mark_seen ? scan.before_mark : scan.counts;
        format = format_of(c, c.line, c.lf_end, utf8);
        format.line_end = LineEnd::CrLf;
        format.unread_after_mark = scan.mark_seen && scan.first_mark + 1 < scan.size;
        format.changed_bytes = format.changed_bytes || format.unread_after_mark;
    } else {
        const ScanCounts& c = scan.counts;
        // The end mark is no character of the last line.
        format = format_of(c, c.line - (ends_with_mark ? 1 : 0), c.crlf_end, utf8);
        format.line_end = LineEnd::Lf;
    }
    format.end_mark = ends_with_mark;
    format.utf8_as_bytes = !u.invalid && u.pending == 0 && u.beyond_cp437;
    format.beyond_ascii = scan.beyond_ascii;
    if (utf8) {
        format.encoding = TextEncoding::Utf8;
        format.text_size = scan.size - scan.tails;
    }
    return format;
}

} // namespace veltrane
