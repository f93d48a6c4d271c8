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

// What a lead byte of UTF-8 says: the bytes of its character (0: no lead
// byte), their first bits, and the least character of that length (no
// overlong forms).
struct Utf8Lead {
    unsigned length = 0;
    char32_t bits = 0;
    char32_t least = 0;
};

constexpr Utf8Lead utf8_lead(std::uint8_t b)
{
    if (b < 0xC2 || b > 0xF4)
        return {};
    if (b < 0xE0)
        return {2, char32_t(b & 0x1F), 0x80};
    if (b < 0xF0)
        return {3, char32_t(b & 0x0F), 0x800};
    return {4, char32_t(b & 0x07), 0x10000};
}

// A whole character: valid unless overlong, a surrogate or past U+10FFFF.
// A valid one is beyond ASCII, and beyond CP437 unless the PC set has it.
bool take_whole_character(Utf8Scan& u, char32_t code, char32_t least)
{
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return false;
    u.non_ascii = true;
    // A glyph of a control byte (◙ is 0x0A) would be a control in the text,
    // and the no-break space, the PC set's 0xFF, a blank.
    const auto byte = cp437_byte_of_glyph(code);
    if (!byte || *byte < 0x80 || *byte == 0xFF)
        u.beyond_cp437 = true;
    return true;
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
        const Utf8Lead lead = utf8_lead(b);
        u.invalid = lead.length == 0;
        u.pending = std::uint8_t(lead.length == 0 ? 0 : lead.length - 1);
        u.code = lead.bits;
        u.least = lead.least;
        return;
    }
    if ((b & 0xC0) != 0x80) {
        u.invalid = true;
        return;
    }
    u.code = (u.code << 6) | (b & 0x3F);
    if (--u.pending == 0 && !take_whole_character(u, u.code, u.least))
        u.invalid = true;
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

// The set bits of a mask, without the processor's own count (not in the
// base instruction set).
constexpr unsigned bits_set(std::uint64_t m)
{
    m = m - ((m >> 1) & 0x5555555555555555u);
    m = (m & 0x3333333333333333u) + ((m >> 2) & 0x3333333333333333u);
    m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return unsigned((m * 0x0101010101010101u) >> 56);
}

// The UTF-8 characters beyond ASCII in a block of a file UTF-8 so far,
// each checked as take_utf8 checks it byte by byte. Cuts `size` back to
// the first character that goes on past the block and gives the
// continuation bytes before it; false for anything that is no UTF-8 (the
// bytes one by one then say so).
bool take_characters(Utf8Scan& u, const std::uint8_t* at, std::uint64_t high, unsigned& size,
                     std::uint64_t& tails)
{
    const std::uint64_t continuations = signed_below_mask_of_64(at, -64);
    std::uint64_t expected = 0;
    for (std::uint64_t leads = high & ~continuations; leads != 0; leads &= leads - 1) {
        const auto lead_at = unsigned(std::countr_zero(leads));
        const Utf8Lead lead = utf8_lead(at[lead_at]);
        if (lead.length == 0)
            return false;
        if (lead_at + lead.length > 64) {
            size = lead_at;
            break;
        }
        char32_t code = lead.bits;
        for (unsigned i = 1; i < lead.length; ++i)
            code = (code << 6) | (at[lead_at + i] & 0x3F);
        if (!take_whole_character(u, code, lead.least))
            return false;
        expected |= bits_below(lead.length - 1) << (lead_at + 1);
    }
    // Every continuation byte is one of a character's, and each of theirs is one.
    tails = continuations & bits_below(size);
    return tails == expected;
}

// Sixty-four bytes with neither NUL nor 0x1A nor a lone CR, the common
// case, taken at once from their masks of line ends, CRs and bytes beyond
// ASCII: those of UTF-8 characters while the file is UTF-8 (the block cut
// back to the start of one that goes on past it), any but 0xFF once it is
// no UTF-8. Any other block (or one inside a UTF-8 character) goes byte by
// byte. Returns the bytes taken: none, or the block up to such a character.
unsigned scan_plain_block(FormatScan& scan, const std::uint8_t* at, std::uint64_t offset)
{
    Utf8Scan& u = scan.utf8;
    const std::uint64_t odd = u.invalid ? stop_mask_of_64<false, 0x00, mark, 0xFF>(at)
                                        : stop_mask_of_64<true, 0x00, mark>(at);
    if (u.pending != 0 || (odd != 0 && u.invalid))
        return 0;
    unsigned size = 64;
    std::uint64_t tails = 0;  // the continuation bytes of UTF-8 characters
    if (odd != 0) {
        // Beyond ASCII in a file UTF-8 so far: characters, or the bytes one by one.
        const std::uint64_t high = signed_below_mask_of_64(at, 0);
        if ((odd & ~high) != 0 || !take_characters(u, at, high, size, tails) || size == 0)
            return 0;
        scan.beyond_ascii = true;
    }
    const std::uint64_t in_block = bits_below(size);
    ScanCounts& c = scan.counts;
    const std::uint64_t lfs = stop_mask_of_64<false, lf>(at) & in_block;
    const std::uint64_t crs = stop_mask_of_64<false, cr>(at) & in_block;
    // Bit i: the byte before byte i is a CR. Each is followed by an LF,
    // and the line's bytes leave out the one before each LF in the block.
    const std::uint64_t after_cr = (crs << 1) | (c.pending_cr ? 1u : 0u);
    if ((after_cr & ~lfs & in_block) != 0)
        return 0;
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
        if (tails != 0)
            line_tails += bits_set(tails & bits_below(lf_at) & ~bits_below(from));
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
    c.pending_cr = (crs >> (size - 1) & 1) != 0;
    c.line = line + size - from - (c.pending_cr ? 1u : 0u);
    c.line_tails = line_tails + (tails != 0 ? bits_set(tails & ~bits_below(from)) : 0u);
    c.longest = longest;
    c.longest_chars = longest_chars;
    if (lfs != 0) {
        const unsigned lines_end = 64 - unsigned(std::countl_zero(lfs));
        c.lines_end = offset + lines_end;
        c.tails_before_lines_end = scan.tails + bits_set(tails & bits_below(lines_end));
    }
    scan.tails += bits_set(tails);
    return size;
}

// The counts of bytes followed by those of `rest`, counted anew after a
// line end: its offsets and continuation bytes go on from the first part's.
ScanCounts joined_counts(const ScanCounts& first, const ScanCounts& rest, std::uint64_t offset,
                         std::uint64_t tails)
{
    ScanCounts c = rest;
    c.odd_byte = first.odd_byte || rest.odd_byte;
    c.lone_cr = first.lone_cr || rest.lone_cr;
    c.lf_end = first.lf_end || rest.lf_end;
    c.crlf_end = first.crlf_end || rest.crlf_end;
    c.longest = std::max(first.longest, rest.longest);
    c.longest_chars = std::max(first.longest_chars, rest.longest_chars);
    c.lines_end = rest.lines_end != 0 ? offset + rest.lines_end : first.lines_end;
    c.tails_before_lines_end =
        rest.lines_end != 0 ? tails + rest.tails_before_lines_end : first.tails_before_lines_end;
    return c;
}

} // namespace

void scan_text(FormatScan& scan, std::span<const std::uint8_t> bytes)
{
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    while (end - at >= 64) {
        const std::uint64_t offset = scan.size + std::uint64_t(at - bytes.data());
        unsigned taken = scan_plain_block(scan, at, offset);
        if (taken == 0) {
            scan_bytes(scan, at, at + 64, offset);
            taken = 64;
        }
        at += taken;
    }
    scan_bytes(scan, at, end, scan.size + std::uint64_t(at - bytes.data()));
    if (!bytes.empty())
        scan.last_byte = bytes.back();
    scan.size += bytes.size();
}

bool join_scans(FormatScan& scan, const FormatScan& rest)
{
    if (scan.size != 0 && scan.last_byte != lf)
        return false;
    if (rest.size == 0)
        return true;
    if (!scan.mark_seen && rest.mark_seen) {
        scan.before_mark = joined_counts(scan.counts, rest.before_mark, scan.size, scan.tails);
        scan.mark_seen = true;
        scan.first_mark = scan.size + rest.first_mark;
    }
    scan.counts = joined_counts(scan.counts, rest.counts, scan.size, scan.tails);
    // Once no UTF-8, never UTF-8: the rest's characters no longer count.
    if (!scan.utf8.invalid) {
        const Utf8Scan first = scan.utf8;
        scan.utf8 = rest.utf8;
        scan.utf8.non_ascii = first.non_ascii || rest.utf8.non_ascii;
        scan.utf8.beyond_cp437 = first.beyond_cp437 || rest.utf8.beyond_cp437;
    }
    scan.size += rest.size;
    scan.tails += rest.tails;
    scan.beyond_ascii = scan.beyond_ascii || rest.beyond_ascii;
    if (scan.first_end == 0)
        scan.first_end = rest.first_end;
    scan.last_byte = rest.last_byte;
    return true;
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
