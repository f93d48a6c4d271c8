// MERGE and the file macros: a whole file read into a gap after the cursor
// line, with the loader's byte rules, and the window redone from the first
// row that changed. Reads the MERGE slot and the shared TokenList; writes the
// buffer only through open_gap and close_gap, so the marks move with it.
#include "files/merge.hpp"

#include <algorithm>

#include "buffer/line_store.hpp"
#include "commands/parse_values.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "editing/line_actions.hpp"
#include "files/file_commands.hpp"
#include "files/file_format.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "files/load_lines.hpp"
#include "screen/change_guard.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr std::uint8_t text_end = 0x1A;
// A split adds a byte the gap was not opened for; the gap grows by at least
// this much at a time so that a file of long lines moves the text rarely.
constexpr std::uint16_t gap_growth = 512;

enum class CopyEnd : std::uint8_t { Done, ReadFailed, NoRoom };

// One merge: where the gap lies and how far it is filled.
struct MergeCopy {
    std::uint16_t insertion;  // first byte of the gap
    std::uint32_t gap_end;    // just past the gap
    std::uint32_t store;      // where the next byte goes
    std::uint16_t piece = 0;  // characters in the current line
    std::uint16_t splits = 0;
};

void clear_block(FileSlot& slot)
{
    slot.fcb = FileControlBlock{};
    slot.fcb.name.fill(' ');
    slot.fcb.extension.fill(' ');
    slot.status = 0;
}

// DOS 23h with a record size of 1: the size in bytes, false when not found.
bool merge_size(DataArea& data, FileSlot& slot, std::uint32_t& size)
{
    begin_dos_call(data, slot);
    set_record_size_1(slot.fcb);
    const std::uint8_t result = data.platform.files.file_size(slot.fcb);
    const auto& r = slot.fcb.random_record;
    size = std::uint32_t(r[0]) | std::uint32_t(r[1]) << 8 | std::uint32_t(r[2]) << 16 |
           std::uint32_t(r[3]) << 24;
    slot.fcb.random_record = {};
    if (took_pending_error(data))
        return false;
    if (result != 0) {
        show_error(data, message_text(FileMessage::FileNotFound));
        return false;
    }
    return true;
}

// A merged file holds fewer characters than this.
constexpr std::uint32_t merge_limit = 65536;
// The most bytes one character of the PC set takes in a UTF-8 file.
constexpr std::uint32_t longest_utf8_character = 3;

bool size_fits(DataArea& data, std::uint32_t size)
{
    const TextBuffer& text = data.buffer.text;
    FileMessage refusal{};
    if (size >= merge_limit)
        refusal = FileMessage::MergeOver64K;
    else if (std::int64_t(size) >= std::int64_t(text.capacity) - minimum_free)
        refusal = FileMessage::MergeOverMemory;
    else if (size >= text.free)
        refusal = FileMessage::MergeNoRoom;
    else
        return true;
    show_error(data, message_text(refusal));
    return false;
}

// The buffer offset the merged lines go to, from the line on the current
// row; a special line other than the markers leaves the window first.
bool insertion_point(DataArea& data, std::uint16_t& offset)
{
    BufferState& buffer = data.buffer;
    const int row = current_row(data.session);
    for (int tries = 0; tries < window_rows; ++tries) {
        LineRecord* line = row_line(buffer, row);
        if (line == nullptr)
            break;
        if (line == &buffer.start_marker) {
            offset = buffer.text.start;
            return true;
        }
        if (line == &buffer.end_marker) {
            offset = buffer.text.end;
            return true;
        }
        if ((line->entry_options & entry_option::fixed) == 0) {
            (void)lines_forward(buffer.text, line->buffer_offset, 1, offset);
            return true;
        }
        delete_line(data);
        if (row_line(buffer, row) == line)
            break;  // it would not go: nothing to merge after
    }
    show_error(data, message_text(FileMessage::NotAllowedHere));
    return false;
}

// Room for n more bytes in the gap, growing it from the free space when the
// splits have used up what the file's size gave.
bool make_room(BufferState& buffer, MergeCopy& c, std::uint32_t n)
{
    if (c.store + n <= c.gap_end)
        return true;
    const std::uint32_t wanted = std::max<std::uint32_t>(n, gap_growth);
    const std::uint16_t grow = std::uint16_t(std::min<std::uint32_t>(wanted, buffer.text.free));
    if (c.store + n > c.gap_end + grow || !open_gap(buffer, std::uint16_t(c.gap_end), grow))
        return false;
    c.gap_end += grow;
    return true;
}

// The loader's byte rules (load_byte) into the gap, the room made first
// (0x1A is the copy's).
bool store_byte(BufferState& buffer, MergeCopy& c, std::uint8_t b, bool utf8_bytes = false)
{
    const LoadedByte loaded = load_byte(b, c.piece);
    if (loaded.count != 0 && !make_room(buffer, c, loaded.count))
        return false;
    store_loaded(buffer.text.bytes.data(), c.store, c.piece, c.splits, loaded, utf8_bytes);
    return true;
}

CopyEnd copy_file(DataArea& data, FileSlot& slot, MergeCopy& c)
{
    for (;;) {
        if (!read_block(data, slot))
            return (slot.status & slot_status::at_eof) != 0 ? CopyEnd::Done : CopyEnd::ReadFailed;
        const std::uint16_t count = slot.read_count;
        const std::uint32_t first = slot.read_position - count;
        slot.read_count = 0;
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint8_t b = slot.read_area[i];
            if (b == text_end && ends_text(slot, first + i))
                return CopyEnd::Done;
            if (!store_byte(data.buffer, c, b, slot.format.utf8_as_bytes))
                return CopyEnd::NoRoom;
        }
    }
}

// Rows from the first one that changed to row 24, filled from the insertion point.
void redo_window(DataArea& data, std::uint16_t insertion)
{
    BufferState& buffer = data.buffer;
    const int row = current_row(data.session);
    int first = row + 1;
    if (insertion == buffer.text.start) {
        first = 1;
    } else if (row_line(buffer, row) == &buffer.end_marker) {
        first = row;
    } else {
        // Rows that show the rest of a line too wide for one row stay.
        while (first <= window_rows) {
            const LineRecord* line = row_line(buffer, first);
            if (line == nullptr || (line->entry_options & entry_option::fixed) != 0 ||
                line->buffer_offset >= insertion)
                break;
            ++first;
        }
    }
    if (first > window_rows)
        return;
    const int count = window_rows - first + 1;
    release_rows(buffer, first, count);
    fill_rows(buffer, data.options, first, insertion, count);
    redraw_rows(data, first, count);
}

} // namespace

bool merge_allowed(DataArea& data)
{
    const bool committed = commit_rows(data.buffer);
    if (!may_change_text(data, ChangeCheck::ReadOnly))
        return false;
    // A window that cannot be written back has no room left either; the
    // merge would move the text under its changed lines.
    if (!committed || is_below_minimum(data.buffer.text)) {
        show_error(data, message_text(FileMessage::BelowMinimum));
        return false;
    }
    return true;
}

bool merge_file(DataArea& data, std::span<const std::uint8_t> name)
{
    FileSlot& slot = slot_of(data.files, SlotId::Merge);
    close_slot(data, slot);  // a merge that stopped at 0x1A left it open
    clear_block(slot);
    const FileSpecResult parsed = parse_file_spec(name, slot.fcb);
    if (parsed != FileSpecResult::Ok) {
        show_error(data, message_text(file_spec_message(parsed)));
        return false;
    }
    std::uint32_t size = 0;
    std::uint16_t insertion = 0;
    // The size that counts is the open file's: a UTF-8 file's characters,
    // fewer than its bytes. A file too large even for that is not opened.
    if (!merge_size(data, slot, size) ||
        (size / longest_utf8_character >= merge_limit && !size_fits(data, size)))
        return false;
    slot.status = slot_status::defined;
    if (!open_slot_to_read(data, slot))
        return false;
    size = block_file_size(slot.fcb);
    if (!size_fits(data, size) || !insertion_point(data, insertion)) {
        close_slot(data, slot);
        return false;
    }
    // The merged characters go out as the text writes its own: a DOS
    // file's into UTF-8 as their UTF-8, a UTF-8 file's into DOS text as
    // their CP437 bytes. The bytes of UTF-8 shown byte by byte are no
    // characters of their own: they go into no UTF-8 text, and such a text
    // takes no other bytes beyond ASCII, which would not be UTF-8 on disk.
    // A file of ASCII edited in place takes nothing beyond ASCII.
    if (slot.format.beyond_ascii) {
        const TextFormat& text = slot_of(data.files, SlotId::Input).format;
        const bool in_place = ascii_in_place(data.files);
        const bool kinds_differ = text.utf8_as_bytes
                                      ? !slot.format.utf8_as_bytes
                                      : text_is_utf8(data.files) && slot.format.utf8_as_bytes;
        if (kinds_differ || in_place) {
            close_slot(data, slot);
            show_error(data, message_text(in_place ? FileMessage::MergeBeyondAscii
                                                   : FileMessage::MergeKinds));
            return false;
        }
    }
    BufferState& buffer = data.buffer;
    if (!open_gap(buffer, insertion, std::uint16_t(size))) {
        close_slot(data, slot);
        show_error(data, message_text(FileMessage::MergeNoRoom));
        return false;
    }
    MergeCopy c{insertion, insertion + size, insertion};
    CopyEnd end = copy_file(data, slot, c);
    close_slot(data, slot);
    // A last line without its line end gets one, so that it does not run
    // into the line after the merged text.
    if (end == CopyEnd::Done && c.store > insertion && buffer.text.bytes[c.store - 1] != line_end_byte)
        end = store_byte(buffer, c, line_end_byte) ? CopyEnd::Done : CopyEnd::NoRoom;
    if (end != CopyEnd::Done) {
        // Half a file is no merge: the text goes back to what it was.
        close_gap(buffer, std::uint16_t(c.gap_end), std::uint16_t(c.gap_end - insertion));
        if (end == CopyEnd::NoRoom)
            show_error(data, message_text(FileMessage::MergeNoRoom));
        return false;
    }
    close_gap(buffer, std::uint16_t(c.gap_end), std::uint16_t(c.gap_end - c.store));
    mark_modified(buffer.text);
    check_free_space(buffer);
    redo_window(data, insertion);
    report_splits(data, c.splits);
    return true;
}

CommandResult cmd_merge(DataArea& data)
{
    if (!merge_allowed(data))
        return CommandResult::Done;
    const TokenList& tokens = data.commands.tokens;
    if (tokens.count < 2) {
        show_error(data, message_text(FileMessage::FileNameRequired));
    } else if (tokens.count > 2) {
        show_error(data, message_text(CommandMessage::TooManyParameters));
    } else {
        const std::span<const std::uint8_t> line(data.commands.command_line.text);
        (void)merge_file(data, token_word(line, tokens, 2));
    }
    return CommandResult::Done;
}

KeyResult key_file_macro(DataArea& data)
{
    const std::uint8_t number = data.screen.keys.current_macro;
    if (number >= data.options.macros.size()) {
        play(data, Service::ClickLow);
        return KeyResult::Done;
    }
    const auto& bytes = data.options.macros[number].bytes;
    const std::size_t length = std::min<std::size_t>(
        bytes[macro_byte::length] | (bytes[macro_byte::length + 1] << 8), longest_macro_text);
    const std::uint8_t kind = macro_type::defined | macro_type::kind_bits;
    if ((bytes[macro_byte::type] & kind) != macro_type::file || length == 0) {
        play(data, Service::ClickLow);
        return KeyResult::Done;
    }
    if (merge_allowed(data))
        (void)merge_file(data, std::span(bytes).subspan(macro_byte::text, length));
    return KeyResult::Done;
}

} // namespace veltrane
