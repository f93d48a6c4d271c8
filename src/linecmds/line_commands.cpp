// Parsing and pairing what is typed in the prefix area, storing the pending
// records and working out the block of a complete set before its handler runs.
// Touches the LineCommandState, the pending marks of the buffer, the rows'
// prefix fields and, after a handler, the window.
#include "linecmds/line_commands.hpp"

#include <cstring>
#include <optional>
#include <span>

#include "buffer/line_store.hpp"
#include "commands/parse_values.hpp"
#include "data_area.hpp"
#include "editing/pending_marks.hpp"
#include "options/line_limits.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {
namespace {

bool fail(DataArea& data, LineMessage message)
{
    show_line_error(data, message);
    return false;
}

// The bytes at which a verb typed without a blank gives way to its count, as in D12 or C*. No name
// in line_command_table contains one of them, so the split cannot cut a name short.
bool count_start(std::uint8_t byte)
{
    return (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '+';
}

// Record, mark, typed text and state bit are set together here, and the checks belong to the
// callers, which must finish them first.
void store(DataArea& data, PendingSlot slot, const PendingLineCommand& work, std::uint16_t at)
{
    PendingLineCommand& r = pending_record(data, slot);
    r = work;
    // The mask is set after the copy because work may come from another slot: when store_block
    // moves the first mark to the second slot, the old mask comes along and has to be replaced.
    r.mask = slot_bits[pending_index(slot)];
    pending_mark(data, slot) = {at, true};
    data.buffer.marks.block_texts[pending_index(slot)] = work.text;
    data.linecmds.state |= r.mask;
}

// All refusals come before the first write to the shared state, so a rejected command leaves the
// pending set as it was. The minus and asterisk go into linecmds.state, where single_range reads
// them; the number stays in the record.
bool store_single(DataArea& data, PendingLineCommand& work, std::uint16_t at,
                  std::span<const std::uint8_t> count_word)
{
    const std::uint8_t flags = work.row->flags;
    if (pending_used(data, PendingSlot::First))
        return fail(data, LineMessage::AlreadyDefined);
    // A destination may be typed before its source. After A, the verb M is accepted, while D is
    // refused because it takes no destination.
    if (pending_used(data, PendingSlot::Destination) && (flags & line_form::needs_target) == 0)
        return fail(data, LineMessage::DestinationNotAllowed);
    // A verb without a count means one line.
    work.count = 1;
    std::uint8_t count_bits = 0;
    if (!count_word.empty()) {
        if ((flags & line_form::count_allowed) == 0)
            return fail(data, LineMessage::CountNotAllowed);
        const std::optional<ParsedCount> count = parse_count(count_word);
        // A count of no lines names no block: refused as a count, not run.
        if (!count || (count->value == 0 && !count->asterisk))
            return fail(data, LineMessage::InvalidCount);
        work.count = count->value;
        count_bits = std::uint8_t((count->minus ? line_state::minus_count : 0) |
                                  (count->asterisk ? line_state::all_count : 0));
    }
    // Both count bits are cleared before the new ones go in, so a plain D cannot pick up the
    // direction or the asterisk of an earlier command.
    data.linecmds.state = std::uint8_t(
        (data.linecmds.state & ~(line_state::minus_count | line_state::all_count)) | count_bits);
    store(data, PendingSlot::First, work, at);
    return true;
}

// Takes either mark of a pair, in whichever order they are typed. The first call fills the first
// slot; the second must carry the same verb and stand on another line.
bool store_block(DataArea& data, PendingLineCommand& work, std::uint16_t at, bool has_count)
{
    if (has_count)
        return fail(data, LineMessage::CountNotAllowed);
    const bool first = pending_used(data, PendingSlot::First);
    // Names are compared, not handlers: CC after C conflicts although both run line_copy.
    if (first && pending_record(data, PendingSlot::First).row->name != work.row->name)
        return fail(data, LineMessage::VerbConflicts);
    if (pending_used(data, PendingSlot::Destination) && (work.row->flags & line_form::needs_target) == 0)
        return fail(data, LineMessage::DestinationNotAllowed);
    work.count = 0;
    if (!first) {
        store(data, PendingSlot::First, work, at);
        return true;
    }
    // Both marks are already there, so this would be a third.
    if (pending_used(data, PendingSlot::Second))
        return fail(data, LineMessage::AlreadyDefined);
    const std::uint16_t first_at = pending_mark(data, PendingSlot::First).offset;
    if (first_at == at)
        return fail(data, LineMessage::SourceOverlap);
    // With CC at offset 300 and then CC at 120, the record for 300 moves to the second slot and
    // 120 takes the first. The move must come before the store into the first slot, which
    // overwrites that record, mark and text. block_range relies on this order.
    if (first_at > at) {
        // The first-mark record keeps the mark nearer the start of the text.
        pending_record(data, PendingSlot::Second) = pending_record(data, PendingSlot::First);
        data.buffer.marks.block_marks[1] = data.buffer.marks.block_marks[0];
        data.buffer.marks.block_texts[1] = data.buffer.marks.block_texts[0];
        store(data, PendingSlot::Second, pending_record(data, PendingSlot::Second), first_at);
        store(data, PendingSlot::First, work, at);
    } else {
        store(data, PendingSlot::Second, work, at);
    }
    return true;
}

// A destination may come first and wait; if a source is already pending, its verb must be one that
// takes a destination.
bool store_destination(DataArea& data, const PendingLineCommand& work, std::uint16_t at)
{
    if (pending_used(data, PendingSlot::Destination))
        return fail(data, LineMessage::DestinationDefined);
    if (pending_used(data, PendingSlot::First) &&
        (pending_record(data, PendingSlot::First).row->flags & line_form::needs_target) == 0)
        return fail(data, LineMessage::DestinationNotAllowed);
    store(data, PendingSlot::Destination, work, at);
    return true;
}

// D is complete by itself, DD needs its second mark, C needs a destination, and CC needs both. A
// destination alone does not complete a set.
bool set_complete(DataArea& data)
{
    if (!pending_used(data, PendingSlot::First))
        return false;
    const std::uint8_t flags = pending_record(data, PendingSlot::First).row->flags;
    return (pending_used(data, PendingSlot::Second) || (flags & line_form::single) != 0) &&
           (pending_used(data, PendingSlot::Destination) || (flags & line_form::needs_target) == 0);
}

// The verb's row, and the count word split off its end or taken as word 2.
const LineCommandRow* find_verb(DataArea& data, std::span<const std::uint8_t> field,
                                std::span<const std::uint8_t>& count_word)
{
    // An empty field gives no row and no message, so the caller returns quietly.
    TokenList list;
    if (tokenize(field, list, blank) == 0)
        return nullptr;
    std::span<const std::uint8_t> verb = token_word(field, list, 1);
    // A single word is cut at its first count byte: D12 becomes D and 12, and D leaves the count
    // empty. With two words nothing is cut, so D1 2 looks up D1 and is not recognized. A count
    // alone leaves an empty verb, which is also not recognized.
    if (list.count == 1) {
        std::size_t i = 0;
        while (i < verb.size() && !count_start(verb[i]))
            ++i;
        count_word = verb.subspan(i);
        verb = verb.first(i);
    } else {
        count_word = token_word(field, list, 2);
    }
    // The table's names are upper case, so a folded copy is looked up and the field keeps its
    // typed form for the pending record. The size test keeps the copy inside the array.
    std::array<std::uint8_t, prefix_text_size> folded{};
    const LineCommandRow* row = nullptr;
    if (!verb.empty() && verb.size() <= folded.size()) {
        std::copy(verb.begin(), verb.end(), folded.begin());
        fold_upper(std::span(folded.data(), verb.size()));
        row = find_table_row(line_command_table, RowKind::LineCommand,
                             std::span<const std::uint8_t>(folded.data(), verb.size()));
    }
    if (row == nullptr)
        show_line_error(data, LineMessage::NotRecognized);
    return row;
}

} // namespace

// The result is inclusive, so a line's length is line_end - offset + 1, and a last line without
// 0x0A ends at the last byte. An offset at or past the end gives that byte too. The text must not
// be empty, or the result lies before its start.
std::uint16_t line_end(const TextBuffer& text, std::uint16_t offset)
{
    if (offset < text.end) {
        const void* found = std::memchr(text.bytes.data() + offset, line_end_byte, text.end - offset);
        if (found != nullptr)
            return std::uint16_t(static_cast<const std::uint8_t*>(found) - text.bytes.data());
    }
    return std::uint16_t(text.end - 1);
}

void show_line_error(DataArea& data, LineMessage message)
{
    // The message value is the index, so LineMessage and line_message_texts must keep the same
    // order; the assertion beside them compares just their sizes.
    show_error(data, line_message_texts[std::size_t(message)]);
}

// Looks up the verb, finds the line on the row, then stores by form. True means that the command
// was stored: it is also returned when run_line_command then refuses the completed set.
bool parse_line_command(DataArea& data, const LineRecord& prefix, int row)
{
    const std::span<const std::uint8_t> field(prefix.text.data(), prefix_text_size);
    std::span<const std::uint8_t> count_word;
    PendingLineCommand work;
    work.row = find_verb(data, field, count_word);
    if (work.row == nullptr)
        return false;
    std::copy(field.begin(), field.end(), work.text.begin());
    work.text_length = prefix_text_size;
    work.screen_row = std::uint8_t(row);
    std::uint16_t at = 0;
    if (!row_line_offset(data.buffer, row, at))
        return fail(data, LineMessage::NotAllowedHere);
    // The length includes the 0x0A: a line from 40 with its 0x0A at 49 gives 10. The end of the
    // text has no line and gives 0.
    work.line_length = std::uint16_t(at >= data.buffer.text.end
                                         ? 0
                                         : line_end(data.buffer.text, at) - at + 1);
    // Read before the pending bit is set below, so that the cancel key and the message line are
    // updated when the first command of a set arrives, not again for its later marks.
    const bool was_pending = (data.linecmds.state & line_state::pending) != 0;
    const std::uint8_t flags = work.row->flags;
    bool stored = false;
    // The table's assertion gives each row exactly one form, so what is neither single nor block
    // must be a destination.
    if ((flags & line_form::single) != 0)
        stored = store_single(data, work, at, count_word);
    else if ((flags & line_form::block) != 0)
        stored = store_block(data, work, at, !count_word.empty());
    else
        stored = store_destination(data, work, at);
    if (!stored)
        return false;
    data.linecmds.state |= line_state::pending;
    if (!was_pending) {
        // Also before a complete set runs: a set refused there stays pending.
        enable_key(data.screen, cancel_slot);
        redraw_message_line(data);
    }
    if (set_complete(data))
        run_line_command(data);
    return true;
}

} // namespace veltrane
