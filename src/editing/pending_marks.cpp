// Releasing the pending line commands: one record, those on a deleted line,
// all of them. Touches the LineCommandState, the pending marks of the
// buffer, the rows' prefix fields and the CANCEL key.
#include "editing/pending_marks.hpp"

#include <algorithm>

#include "buffer/line_store.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {
namespace {

// Moves the second mark into the first-mark record.
void second_to_first(DataArea& data)
{
    BufferMarks& marks = data.buffer.marks;
    pending_record(data, PendingSlot::First) = pending_record(data, PendingSlot::Second);
    pending_record(data, PendingSlot::First).mask = line_state::first_mark;
    marks.block_marks[0] = marks.block_marks[1];
    marks.block_texts[0] = marks.block_texts[1];
    pending_record(data, PendingSlot::Second) = {};
    marks.block_marks[1] = {};
    marks.block_texts[1] = {};
    data.linecmds.state = std::uint8_t(
        (data.linecmds.state & ~line_state::second_mark) | line_state::first_mark);
}

} // namespace

bool row_line_offset(BufferState& buffer, int row, std::uint16_t& offset)
{
    const LineRecord* line = row_line(buffer, row);
    if (line == nullptr)
        return false;
    if ((line->entry_options & entry_option::end_marker) != 0) {
        offset = buffer.text.end;
        return true;
    }
    // The rest of a line too long for one row is no line of its own.
    const LineRecord* above = row_line(buffer, row - 1);
    if ((line->entry_options & entry_option::fixed) != 0 || (above != nullptr && above->continues))
        return false;
    offset = line->buffer_offset;
    return true;
}

bool pending_at(const DataArea& data, std::uint16_t offset, PendingSlot& slot)
{
    for (const PendingSlot s : {PendingSlot::First, PendingSlot::Second, PendingSlot::Destination}) {
        const TrackedOffset& m = data.buffer.marks.block_marks[pending_index(s)];
        if (pending_used(data, s) && m.set && m.offset == offset) {
            slot = s;
            return true;
        }
    }
    return false;
}

void release_pending(DataArea& data, PendingSlot slot, bool reset_field)
{
    if (pending_used(data, slot)) {
        const std::uint16_t at = pending_mark(data, slot).offset;
        for (int row = 1; reset_field && row <= window_rows; ++row) {
            std::uint16_t offset = 0;
            LineRecord* prefix = row_prefix(data.buffer, row);
            if (prefix == nullptr || !row_line_offset(data.buffer, row, offset) || offset != at)
                continue;
            reset_prefix(*prefix, row_line(data.buffer, row)->selector != 0 ? 1 : 0);
            redraw_rows(data, row, 1);
            break;
        }
        data.linecmds.state &= std::uint8_t(~slot_bits[pending_index(slot)]);
        pending_record(data, slot) = {};
        pending_mark(data, slot) = {};
        data.buffer.marks.block_texts[pending_index(slot)] = {};
    }
    if ((data.linecmds.state & in_use) == 0) {
        data.linecmds.state &= std::uint8_t(~line_state::pending);
        disable_key(data.screen, cancel_slot);
        redraw_message_line(data);
    } else if (slot == PendingSlot::First && pending_used(data, PendingSlot::Second)) {
        second_to_first(data);
    }
}

void line_deleted(DataArea& data, std::uint16_t offset)
{
    // Releasing the first mark moves the second into its place: look again.
    // The row goes with its line, so its field is left as it is.
    PendingSlot slot{};
    while (pending_at(data, offset, slot))
        release_pending(data, slot, false);
}

void cancel_line_commands(DataArea& data)
{
    if (data.linecmds.state == 0)
        return;
    release_pending(data, PendingSlot::Second);
    release_pending(data, PendingSlot::First);
    release_pending(data, PendingSlot::Destination);
    data.linecmds.state = 0;
}

void forget_line_commands(DataArea& data)
{
    data.linecmds = {};
    disable_key(data.screen, cancel_slot);
    for (std::size_t k = 0; k < slot_bits.size(); ++k) {
        data.buffer.marks.block_marks[k] = {};
        data.buffer.marks.block_texts[k] = {};
    }
}

void reset_prefix(LineRecord& prefix, std::uint8_t selector)
{
    prefix.flags = 0;
    prefix.length = 0;
    prefix.selector = selector;
    std::fill(prefix.text.begin(), prefix.text.end(), std::uint8_t(0));
    std::fill_n(prefix.text.begin(), prefix_text_size - 1, std::uint8_t('.'));
    prefix.text[prefix_text_size - 1] = 0xBA;
}

} // namespace veltrane
