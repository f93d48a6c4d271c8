// The loader's byte rules: carriage returns and NUL bytes are dropped, 0xFF
// becomes a blank, a line longer than 139 characters is split into pieces,
// a tab stays one 0x09. 0x1A ends the text of a CR LF file; in an LF file it
// is a character, but for the file's last byte, its end mark. Reads the
// INPUT slot, writes only at the end of the text.
#include "files/load_lines.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/undo.hpp"
#include "files/file_format.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "platform/byte_search.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

using namespace std::string_view_literals;

namespace {

constexpr std::uint8_t text_end = 0x1A;
// What the first byte of a UTF-8 character may need beyond its own: three
// more bytes and the line end of a split inside it.
constexpr std::size_t utf8_room = 4;

constexpr MessageString split_warning =
    "\x1b\x05" "WARNING:" "\x1b\x00"
    " nnnnn lines were SPLIT due to excess length. Press any key to continue.\n"sv;
constexpr std::size_t split_number_at = 13;
static_assert(split_warning.substr(split_number_at, 5) == "nnnnn");

enum class Stop : std::uint8_t { Running, Done, EndOfText, ReadFailed };

struct Loader {
    TextBuffer& text;
    FileSlot& input;
    std::uint16_t count;          // file lines still to read; 0 runs down through 65,535
    std::uint32_t store;          // where the next byte goes
    std::uint16_t piece = 0;      // characters in the current buffer line
    std::uint16_t splits = 0;
    Stop stop = Stop::Running;
    // Where the current file line began: in the buffer, in the file, and the
    // splits before it. A read that fails takes the line back to there.
    std::uint32_t line_store;
    std::uint32_t line_offset;
    std::uint16_t line_splits = 0;
};

std::uint32_t next_file_offset(const FileSlot& in)
{
    return in.read_position - in.read_count;
}

// Bytes that take the loader's slow path: all others are stored as they are.
template <bool from_0x80 = false>
using LoaderStops = StopBytes<from_0x80, 0x00, line_end_byte, 0x0D, text_end, 0xFF>;

const std::uint8_t* next_special(const std::uint8_t* at, const std::uint8_t* end)
{
    return find_stop_byte<false, 0x00, line_end_byte, 0x0D, text_end, 0xFF>(at, end);
}

// Moves a run of plain characters that fits the current piece and leaves
// room for a closing 0x0A.
void take_run(Loader& l)
{
    FileSlot& in = l.input;
    const std::uint8_t* from = in.read_area.data() + in.read_cursor;
    std::size_t limit = std::min<std::size_t>(in.read_count, longest_line - l.piece);
    // UTF-8 kept byte for byte takes its last characters before the
    // capacity one at a time, so that the capacity never cuts one.
    const std::size_t held = in.format.utf8_as_bytes ? utf8_room : 0;
    const std::size_t room = l.text.capacity - l.store;
    limit = std::min(limit, room > held ? room - held - 1 : 0);
    // Sixteen bytes are copied as they are searched; those past the run lie
    // within the limit, in the free room after the text, and go again.
    std::uint8_t* const to = l.text.bytes.data() + l.store;
    std::size_t run = 0;
    for (;;) {
        if (limit - run < 16) {
            const std::size_t copied = run;
            run = std::size_t(next_special(from + run, from + limit) - from);
            std::memcpy(to + copied, from + copied, run - copied);
            break;
        }
        std::memcpy(to + run, from + run, 16);
        const int stop = first_stop_of_16<false, 0x00, line_end_byte, 0x0D, text_end, 0xFF>(from + run);
        run += std::size_t(stop);
        if (stop != 16)
            break;
    }
    if (run == 0)
        return;
    l.store += std::uint32_t(run);
    l.piece = std::uint16_t(l.piece + run);
    in.read_cursor = std::uint16_t(in.read_cursor + run);
    in.read_count = std::uint16_t(in.read_count - run);
}

// Whole lines of plain characters (any byte but NUL, CR, 0x1A and 0xFF),
// each up to its 0x0A with a CR just before it dropped, and none longer
// than a piece: sixty-four bytes of the read buffer a step, moved at once.
// Leaves the rest to the byte rules at a block that holds anything else,
// a line that needs a split, or the end of the room.
void take_plain_lines(Loader& l)
{
    FileSlot& in = l.input;
    if (in.format.utf8_as_bytes)
        return;
    // A block moved with its CRs left out goes in pieces of sixty-four bytes
    // each, from anywhere in it: up to 128 bytes of room are written.
    constexpr unsigned block = 64;
    while (l.stop == Stop::Running && in.read_count != 0 && l.store + 2 * block < l.text.capacity) {
        // The last bytes of the read buffer are a block of their own, padded.
        const unsigned size = std::min<unsigned>(block, in.read_count);
        std::array<std::uint8_t, 2 * block> padded;
        const std::uint8_t* from = in.read_area.data() + in.read_cursor;
        const std::uint64_t in_block = bits_below(size);
        if (size < block) {
            padded.fill(0);
            from = static_cast<const std::uint8_t*>(std::memcpy(padded.data(), from, size));
        }
        const std::uint64_t lfs = stop_mask_of_64<false, line_end_byte>(from) & in_block;
        const std::uint64_t crs = stop_mask_of_64<false, 0x0D>(from) & in_block;
        if ((stop_mask_of_64<false, 0x00, text_end, 0xFF>(from) & in_block) != 0 ||
            (crs & ~(lfs >> 1)) != 0)
            return;
        // The bytes are the text's but for the CRs; those past a stop go again.
        std::uint8_t* const to = l.text.bytes.data() + l.store;
        if (crs == 0) {
            std::memcpy(to, from, size);
        } else {
            // The moves read from the read buffer itself where it holds
            // them all: a copy read back at once would wait for its stores.
            if (from != padded.data() && in.read_cursor + 2u * block > in.read_area.size()) {
                std::memcpy(padded.data(), from, block);
                std::fill_n(padded.begin() + block, block, std::uint8_t(0));
                from = padded.data();
            }
            unsigned moved = 0;
            unsigned placed = 0;
            for (std::uint64_t rest = crs; rest != 0; rest &= rest - 1) {
                const auto cr_at = unsigned(std::countr_zero(rest));
                std::memcpy(to + placed, from + moved, block);
                placed += cr_at - moved;
                moved = cr_at + 1;
            }
            std::memcpy(to + placed, from + moved, block);
        }
        // The line ends, counted in locals (the stores of the moves could
        // alias the records); the last one sets where the next line begins.
        unsigned taken = 0;   // of the block
        unsigned stored = 0;  // of the text
        unsigned piece = l.piece;
        std::uint16_t count = l.count;
        const std::uint32_t store = l.store;
        const std::uint32_t load_limit = l.text.load_limit;
        bool every_line = true;
        bool done = false;
        for (std::uint64_t ends = lfs; ends != 0; ends &= ends - 1) {
            const auto lf_at = unsigned(std::countr_zero(ends));
            const unsigned cr = lf_at != 0 ? unsigned(crs >> (lf_at - 1) & 1) : 0;
            const unsigned characters = lf_at - taken - cr;
            if (piece + characters > longest_line) {
                every_line = false;
                break;
            }
            stored += characters + 1;
            taken = lf_at + 1;
            piece = 0;
            if (--count == 0 || store + stored > load_limit) {
                done = true;
                break;
            }
        }
        if (taken != 0) {
            l.line_store = store + stored;
            l.line_offset = next_file_offset(in) + taken;
            l.line_splits = l.splits;
        }
        l.count = count;
        if (done)
            l.stop = Stop::Done;
        // The line that goes on past the block, when it fits a piece (no CR
        // is in it: each is before an LF of the block).
        const unsigned rest = size - taken;
        if (every_line && !done && piece + rest <= longest_line) {
            stored += rest;
            taken = size;
            piece += rest;
        }
        l.piece = std::uint16_t(piece);
        l.store += stored;
        in.read_cursor = std::uint16_t(in.read_cursor + taken);
        in.read_count = std::uint16_t(in.read_count - taken);
        if (taken != size)
            return;
    }
}

// One byte through the byte rules: a special byte, or a plain one that
// the run could not take (past the piece, or without room).
void take_byte(Loader& l)
{
    FileSlot& in = l.input;
    const std::uint8_t b = in.read_area[in.read_cursor];
    if (b == text_end && ends_text(in, next_file_offset(in))) {
        l.stop = Stop::EndOfText;
        return;
    }
    const LoadedByte loaded = load_byte(b, l.piece);
    // A character needs room for a closing line end after it as well; in
    // UTF-8 kept byte for byte the first byte of a character needs room for
    // the whole character (and a split inside it).
    std::uint32_t needed = loaded.count + (loaded.ends_line ? 0u : 1u);
    if (in.format.utf8_as_bytes && b >= 0xC0)
        needed += (b >= 0xF0 ? 3u : b >= 0xE0 ? 2u : 1u) + 1u;
    if (loaded.count != 0 && l.store + needed > l.text.capacity) {
        l.stop = Stop::Done;  // the byte stays for the next load
        return;
    }
    store_loaded(l.text.bytes.data(), l.store, l.piece, l.splits, loaded, in.format.utf8_as_bytes);
    ++in.read_cursor;
    --in.read_count;
    if (b != line_end_byte)
        return;
    l.line_store = l.store;
    l.line_offset = next_file_offset(in);
    l.line_splits = l.splits;
    if (--l.count == 0 || l.store > l.text.load_limit)
        l.stop = Stop::Done;
}

// Takes bytes from the read buffer until it is used up or the load stops:
// a run, then the bytes after it that the run leaves, each through the
// byte rules, as long as they are special (a CR and its LF, say). Room is
// checked before each character: it and a closing 0x0A (and the 0x0A of a
// split) must fit, so the text never passes the capacity, not even for
// one long line without any line end.
void take_bytes(Loader& l)
{
    FileSlot& in = l.input;
    while (in.read_count != 0 && l.stop == Stop::Running) {
        take_plain_lines(l);
        if (in.read_count == 0 || l.stop != Stop::Running)
            return;
        take_run(l);
        do {
            if (in.read_count == 0)
                return;
            take_byte(l);
        } while (l.stop == Stop::Running && in.read_count != 0 &&
                 LoaderStops<>::table[in.read_area[in.read_cursor]]);
    }
}

void end_of_text(DataArea& data, FileSlot& in)
{
    if ((in.status & slot_status::at_eof) != 0)
        return;
    in.status |= slot_status::at_eof;
    in.status &= std::uint8_t(~(slot_status::buffer_valid | slot_status::last_block));
    in.read_count = 0;
    if ((in.status & slot_status::in_place) == 0)
        close_slot(data, in);
}

void run_loader(DataArea& data, Loader& l)
{
    FileSlot& in = l.input;
    if ((in.status & slot_status::buffer_valid) == 0 && !read_block(data, in))
        l.stop = (in.status & slot_status::at_eof) != 0 ? Stop::EndOfText : Stop::ReadFailed;
    while (l.stop == Stop::Running) {
        take_bytes(l);
        if (l.stop != Stop::Running || in.read_count != 0)
            break;
        if (!read_block(data, in))
            l.stop = (in.status & slot_status::at_eof) != 0 ? Stop::EndOfText : Stop::ReadFailed;
    }
    if (l.stop == Stop::EndOfText) {
        end_of_text(data, in);
    } else if (l.stop == Stop::ReadFailed) {
        // The file line cut by the failed read is read again, whole, next time.
        l.store = l.line_store;
        l.splits = l.line_splits;
        in.read_position = l.line_offset;
        in.read_count = 0;
        in.read_cursor = 0;
        in.status &= std::uint8_t(~slot_status::buffer_valid);
    } else if (in.read_count == 0) {
        in.status &= std::uint8_t(~slot_status::buffer_valid);
    }
}

} // namespace

void show_load_result(DataArea& data, MessageString whole, MessageString part)
{
    const bool at_eof = (slot_of(data.files, SlotId::Input).status & slot_status::at_eof) != 0;
    if (!at_eof && data.files.input_read_failed)
        show_error(data, message_text(FileMessage::ReadStopped));
    else
        show_info(data, load_message(data, at_eof, whole, part));
}

void report_splits(DataArea& data, std::uint16_t splits)
{
    if (splits == 0)
        return;
    std::array<char, split_warning.size()> line{};
    std::copy(split_warning.begin(), split_warning.end(), line.begin());
    std::array<std::uint8_t, 5> digits{};
    format_number5(splits, digits);
    std::copy(digits.begin(), digits.end(), line.begin() + split_number_at);
    (void)ask_reply(data, MessageString(line.data(), line.size()));
}

void load_lines(DataArea& data, std::uint16_t count)
{
    TextBuffer& text = data.buffer.text;
    FileSlot& in = slot_of(data.files, SlotId::Input);
    text.flags &= std::uint8_t(~buffer_flag::put_overlap);
    if ((in.status & slot_status::at_eof) != 0)
        return;
    if (!ensure_input_open(data)) {
        data.files.input_read_failed = true;  // the rest of the input cannot be reached now
        return;
    }
    Loader l{text, in, count, text.end, 0, 0, Stop::Running, text.end, next_file_offset(in)};
    if (text.end <= text.load_limit)
        run_loader(data, l);
    // A line cut by the end of the file, or by the capacity, gets its 0x0A;
    // the cut by the capacity is one more split.
    if (l.store > text.end && text.bytes[l.store - 1] != line_end_byte) {
        text.bytes[l.store++] = line_end_byte;
        if (l.stop == Stop::Done)
            ++l.splits;
    }
    if (l.splits != 0)
        text.flags |= buffer_flag::modified;
    text.end = std::uint16_t(l.store);
    text.free = std::uint16_t(text.capacity - text.end);
    check_free_space(data.buffer);
    follow_new_lines(data);
    report_splits(data, l.splits);
}

} // namespace veltrane
