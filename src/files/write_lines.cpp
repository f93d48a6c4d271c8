// write_lines and QUIT's ending of the file. Reads the text from its start,
// removes what was written; touches the OUTPUT slot, or INPUT in place.
#include "files/write_lines.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "buffer/journal.hpp"
#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "platform/byte_search.hpp"
#include "screen/change_guard.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

bool in_place_on(const DataArea& data)
{
    return (data.options.file_switches & file_switch::edit_in_place) != 0;
}

enum class Place : std::uint8_t { Placed, Refused, Failed };

// One byte into the write buffer; a full buffer is written first. Refused
// when the in-place guard keeps the full buffer.
Place place(DataArea& data, FileSlot*& slot, std::uint8_t byte)
{
    if (slot->write_free == 0) {
        if (!write_text_block(data, slot))
            return Place::Failed;
        if (slot->write_free == 0)
            return Place::Refused;
    }
    slot->write_area[slot->write_cursor++] = byte;
    --slot->write_free;
    return Place::Placed;
}

// Up to sixty-four bytes of the text from `start` into a CR LF file's write
// buffer, a CR before each line end, as many as the buffer takes with each
// line end whole; returns how many. The moves go sixty-four bytes at a
// time from anywhere in the block, into room for them all: near the end of
// the text or of the buffer through copies.
std::uint16_t copy_with_crs(const TextBuffer& text, std::uint16_t start, std::uint16_t end,
                            FileSlot& slot)
{
    constexpr unsigned block = 64;
    const unsigned room = slot.write_free;
    const auto size = unsigned(std::min<std::size_t>({block, std::size_t(end - start), room}));
    std::array<std::uint8_t, 2 * block> copied;
    const std::uint8_t* from = text.bytes.data() + start;
    if (std::size_t(start) + 2 * block > text.bytes.size()) {
        copied.fill(0);
        from = static_cast<const std::uint8_t*>(std::memcpy(copied.data(), from, size));
    }
    std::array<std::uint8_t, 3 * block> placing;
    std::uint8_t* const area = slot.write_area.data() + slot.write_cursor;
    const bool straight = std::size_t(slot.write_cursor) + 3 * block <= slot.write_area.size();
    std::uint8_t* const to = straight ? area : placing.data();
    const std::uint64_t in_block = bits_below(size);
    unsigned moved = 0;   // of the text
    unsigned placed = 0;  // of the buffer
    unsigned line_end = size;  // the first one that does not fit, if any
    for (std::uint64_t ends = stop_mask_of_64<false, 0x0A>(from) & in_block; ends != 0;
         ends &= ends - 1) {
        const auto lf_at = unsigned(std::countr_zero(ends));
        if (placed + (lf_at - moved) + 2 > room) {
            line_end = lf_at;
            break;
        }
        std::memcpy(to + placed, from + moved, block);
        placed += lf_at - moved;
        to[placed++] = 0x0D;
        to[placed++] = 0x0A;
        moved = lf_at + 1;
    }
    const unsigned rest = std::min(line_end - moved, room - placed);  // characters alone
    std::memcpy(to + placed, from + moved, block);
    placed += rest;
    moved += rest;
    if (!straight)
        std::memcpy(area, placing.data(), placed);
    slot.write_cursor = std::uint16_t(slot.write_cursor + placed);
    slot.write_free = std::uint16_t(slot.write_free - placed);
    return std::uint16_t(moved);
}

// Copies bytes of the text from `start` on; returns the offset it got to.
// A line end is taken only when all its bytes are placed: 0x0A, after a
// 0x0D in a CR LF file.
std::uint16_t copy_text(DataArea& data, FileSlot*& slot, std::uint16_t start, std::uint16_t end,
                        bool& failed)
{
    const TextBuffer& text = data.buffer.text;
    const bool crlf = slot->format.line_end == LineEnd::CrLf;
    std::uint16_t taken = start;
    while (taken < end) {
        const std::uint8_t b = text.bytes[taken];
        if (!crlf && slot->write_free != 0 && (text.flags & buffer_flag::put_overlap) == 0) {
            // An LF file's lines are the text's bytes: as many as the buffer takes, in one move.
            const auto run = std::uint16_t(std::min<std::size_t>(end - taken, slot->write_free));
            std::memcpy(slot->write_area.data() + slot->write_cursor, text.bytes.data() + taken, run);
            slot->write_cursor = std::uint16_t(slot->write_cursor + run);
            slot->write_free = std::uint16_t(slot->write_free - run);
            taken = std::uint16_t(taken + run);
            continue;
        }
        if (crlf && slot->write_free >= 2 && (text.flags & buffer_flag::put_overlap) == 0) {
            taken = std::uint16_t(taken + copy_with_crs(text, taken, end, *slot));
            continue;
        }
        if (b != 0x0A && slot->write_free != 0) {
            // The characters up to the line end, as many as the buffer takes, in one move.
            const std::size_t limit = std::min<std::size_t>(end - taken, slot->write_free);
            const std::uint8_t* from = text.bytes.data() + taken;
            const void* line_end = std::memchr(from, 0x0A, limit);
            const std::size_t run =
                line_end ? std::size_t(static_cast<const std::uint8_t*>(line_end) - from) : limit;
            std::memcpy(slot->write_area.data() + slot->write_cursor, from, run);
            slot->write_cursor = std::uint16_t(slot->write_cursor + run);
            slot->write_free = std::uint16_t(slot->write_free - run);
            taken = std::uint16_t(taken + run);
            continue;
        }
        if (b == 0x0A && slot->write_free >= (crlf ? 2 : 1)) {
            // A line end that fits goes in at once, all its bytes.
            if (crlf)
                slot->write_area[slot->write_cursor++] = 0x0D;
            slot->write_area[slot->write_cursor++] = 0x0A;
            slot->write_free = std::uint16_t(slot->write_free - (crlf ? 2 : 1));
            ++taken;
            if ((data.buffer.text.flags & buffer_flag::put_overlap) != 0)
                break;
            continue;
        }
        if (b != 0x0A) {
            const Place p = place(data, slot, b);
            failed = p == Place::Failed;
            if (p != Place::Placed)
                break;
            ++taken;
            continue;
        }
        Place p = crlf ? place(data, slot, 0x0D) : Place::Placed;
        if (p == Place::Placed && !crlf) {
            p = place(data, slot, 0x0A);
        } else if (p == Place::Placed) {
            p = place(data, slot, 0x0A);
            if (p != Place::Placed) {
                --slot->write_cursor;  // the 0x0D waits with its line end
                ++slot->write_free;
            }
        }
        failed = p == Place::Failed;
        if (p != Place::Placed)
            break;
        ++taken;
        if ((data.buffer.text.flags & buffer_flag::put_overlap) != 0)
            break;
    }
    return taken;
}

// Where in the text the slot's bytes since its last commit begin, counted
// back from `taken`, where its written and waiting bytes end (a CR LF line
// end is two bytes in the file, one in the text); 0 when they begin before
// the text.
std::uint16_t uncommitted_start(const DataArea& data, const FileSlot& slot, std::uint16_t taken)
{
    const TextBuffer& text = data.buffer.text;
    const bool crlf = slot.format.line_end == LineEnd::CrLf;
    // Those that waited at the commit are not in the text.
    std::uint64_t bytes = std::uint64_t(slot.write_position) + pending_bytes(slot).size() -
                          std::min(slot.committed, slot.write_position);
    bytes -= std::min<std::uint64_t>(bytes, slot.waiting_at_commit_size);
    // Mostly they are all of the text taken and more: no need to count back.
    const std::size_t line_ends = crlf ? count_byte(std::span(text.bytes).first(taken), 0x0A) : 0;
    if (bytes >= taken + line_ends)
        return 0;
    std::uint16_t at = taken;
    while (bytes > 0 && at > 0) {
        const std::uint64_t size = crlf && text.bytes[at - 1u] == 0x0A ? 2 : 1;
        if (size > bytes)
            break;  // the file's part begins with a line end's 0x0A: it goes again whole
        bytes -= size;
        --at;
    }
    return at;
}

} // namespace

bool write_lines(DataArea& data, std::uint16_t end_offset)
{
    const bool in_place = in_place_on(data);
    FileSlot* slot = &slot_of(data.files, in_place ? SlotId::Input : SlotId::Output);
    data.files.write_outcome = {};
    TextBuffer& text = data.buffer.text;
    if (in_place && (text.flags & buffer_flag::put_overlap) != 0)
        return true;
    // The segment commands leave the output open for the next one; END's
    // pass closes it once the text is out, and ends it.
    if (text.end == text.start)
        return data.files.hold_open ? flush_and_close(data, *slot) : flush_slot(data, *slot);
    if (!reopen_slot(data, *slot))
        return false;
    const std::uint16_t end = end_offset == 0 || end_offset > text.end ? text.end : end_offset;
    // The lines leave the buffer only once a commit has their bytes on the
    // disk; after a commit that failed they are written again from the last
    // one, into the file the disk-full dialog chose. END's pass of the
    // unread input commits only at its end: what a failed commit takes back
    // from there END reads again from the input. In place the blocks go
    // over the input as the guard lets them, and a failed commit writes them
    // again over the same place (the input stays open).
    WriteOutcome& outcome = data.files.write_outcome;
    bool in_input = data.files.passing_input;  // the output's last commit was at pass_input_at
    std::uint16_t from = 0;
    std::uint16_t taken = 0;
    bool failed = false;
    for (;;) {
        const std::uint8_t moves = data.files.output_moves;
        taken = copy_text(data, slot, from, end, failed);
        if (moves != data.files.output_moves && !outcome.write_again)
            in_input = false;  // the full file was committed: the new one begins in this text
        if (!failed && in_input)
            break;
        // In place a part block waits for the next text or the close.
        if (!failed && (slot->status & slot_status::in_place) == 0)
            failed = !write_text_block(data, slot);
        if (failed && outcome.write_again && !in_input) {
            outcome.write_again = false;
            failed = false;
            continue;  // into the new file, from the full one's last commit
        }
        // On a failure only the text that a commit has on a disk leaves the
        // buffer (the start of a text that a full disk moved on); the file
        // goes back to that commit and is closed without another try.
        if (failed) {
            taken = outcome.write_again ? from : uncommitted_start(data, *slot, taken);
            if (!outcome.write_again)
                back_to_commit(data, *slot);
            if ((slot->status & slot_status::in_place) == 0)
                close_slot(data, *slot);
            break;
        }
        const std::uint16_t point = uncommitted_start(data, *slot, taken);
        const CommitOutcome committed = commit_text(data, slot);
        if (committed == CommitOutcome::Failed) {
            taken = point;
            failed = true;
            if ((slot->status & slot_status::in_place) == 0)
                close_slot(data, *slot);
            break;
        }
        if (committed == CommitOutcome::WriteAgain) {
            outcome.write_again = false;
            from = point;
            continue;
        }
        const FileSlot& input = slot_of(data.files, SlotId::Input);
        data.files.pass_input_at = input.read_position - input.read_count;
        break;
    }
    close_gap(data.buffer, taken, taken);
    check_free_space(data.buffer);
    // The steps refer to text that is no longer here. The keys follow at the
    // next step boundary: the hangup path writes and leaves without one.
    if (taken != 0)
        restart_journal(data.journal, data.buffer.text);
    if (failed)
        return false;  // in place the input stays open, its text since the commit here
    return data.files.hold_open || flush_slot(data, *slot);
}

bool take_back_waiting_text(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    const std::span<const std::uint8_t> waiting = pending_bytes(input);
    if ((input.status & slot_status::in_place) == 0 || waiting.empty())
        return true;
    // A CR LF file's line end is one 0x0A in the buffer.
    const bool crlf = input.format.line_end == LineEnd::CrLf;
    const auto carriage_return_of_line_end = [&](std::size_t i) {
        return crlf && waiting[i] == 0x0D && i + 1 < waiting.size() && waiting[i + 1] == 0x0A;
    };
    std::uint16_t size = 0;
    for (std::size_t i = 0; i < waiting.size(); ++i)
        size = std::uint16_t(size + (carriage_return_of_line_end(i) ? 0 : 1));
    TextBuffer& text = data.buffer.text;
    const std::uint16_t at = text.start;
    if (!open_gap(data.buffer, at, size))
        return false;
    std::uint16_t to = at;
    for (std::size_t i = 0; i < waiting.size(); ++i)
        if (!carriage_return_of_line_end(i))
            text.bytes[to++] = waiting[i];
    input.write_cursor = 0;
    input.write_free = input.write_size;
    input.waiting_at_commit_size = 0;  // in the text again
    check_free_space(data.buffer);
    restart_journal(data.journal, data.buffer.text);
    return true;
}

bool quit_possible(const DataArea& data)
{
    return !slot_of(data.files, SlotId::Input).written_into;
}

bool quit_file(DataArea& data, bool ask)
{
    (void)commit_rows(data.buffer);
    const bool read_only = is_read_only(data.options);
    FileSlot& input = slot_of(data.files, SlotId::Input);
    FileSlot& output = slot_of(data.files, SlotId::Output);
    if (!read_only) {
        if (!quit_possible(data)) {
            show_error(data, message_text(FileMessage::QuitImpossible));
            return false;
        }
        if (ask && (data.buffer.text.flags & buffer_flag::modified) != 0) {
            std::uint8_t reply = 0;
            while (reply != 'Y' && reply != 'N')
                reply = ask_reply(data, message_text(FileMessage::QuitAsk));
            if (reply == 'N')
                return false;
        }
    }
    close_slot(data, slot_of(data.files, SlotId::Merge));
    FileSlot& extract = slot_of(data.files, SlotId::Extract);
    if ((extract.status & slot_status::defined) != 0) {
        if (reopen_slot(data, extract))
            (void)close_final(data, extract);
        extract.status = 0;
    }
    close_slot(data, input);
    if (!in_place_on(data) && !read_only && (output.status & slot_status::defined) != 0) {
        close_slot(data, output);  // its buffer is dropped with the file
        begin_dos_call(data, output);
        (void)data.platform.files.remove(output.fcb);
        (void)took_pending_error(data);
    }
    data.session.edit_mode = EditMode::FileEnded;
    return true;
}

void rebuild_window_from_top(DataArea& data)
{
    release_rows(data.buffer, 1, window_rows);
    fill_rows(data.buffer, data.options, 1, data.buffer.text.start, window_rows);
    redraw_rows(data, 1, window_rows);
}

} // namespace veltrane
