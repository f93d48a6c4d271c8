// Running a complete set of line commands: the block and destination from
// the pending marks, the handler, and the window rebuilt around the line
// the handler names. Touches the BlockOperation, the rows and EntryPosition.
#include <cstring>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "linecmds/line_commands.hpp"
#include "screen/window.hpp"

namespace veltrane {
namespace {

// The offset comes from the buffer's mark, not from the pending record, and the slot's used flag
// is not looked at, so callers must know the slot is filled. set_complete and the destination bit
// in run_line_command see to that.
std::uint16_t mark_at(const DataArea& data, PendingSlot slot)
{
    return data.buffer.marks.block_marks[std::size_t(slot)].offset;
}

// The last byte of the count lines from offset, or of the text.
std::uint16_t lines_end(const TextBuffer& text, std::uint16_t offset, std::uint16_t count)
{
    // On success next is the start of the line after the range, so one less is its last byte. When
    // the text runs out of lines, the range stops at the last byte instead of being refused.
    std::uint16_t next = 0;
    return lines_forward(text, offset, count, next) ? std::uint16_t(next - 1)
                                                    : std::uint16_t(text.end - 1);
}

bool single_range(DataArea& data, BlockOperation& op)
{
    const TextBuffer& text = data.buffer.text;
    const std::uint16_t at = mark_at(data, PendingSlot::First);
    const std::uint8_t state = data.linecmds.state;
    const bool all = (state & line_state::all_count) != 0;
    if ((state & line_state::minus_count) == 0) {
        if (at >= text.end) {
            show_line_error(data, LineMessage::PastEnd);
            return false;
        }
        op.block_start = at;
        op.block_end = all ? std::uint16_t(text.end - 1) : lines_end(text, at, op.count);
        return true;
    }
    // On the first line a minus count is refused whatever its size.
    if (at == text.start) {
        show_line_error(data, LineMessage::PastStart);
        return false;
    }
    // Counting up from END OF TEXT would name lines it does not stand on.
    if (at >= text.end) {
        show_line_error(data, LineMessage::PastEnd);
        return false;
    }
    op.block_end = line_end(text, at);
    op.block_start = text.start;
    if (!all)
        (void)lines_back(text, at, std::uint16_t(op.count - 1), op.block_start);
    return true;
}

bool block_range(DataArea& data, BlockOperation& op)
{
    const TextBuffer& text = data.buffer.text;
    const std::uint16_t first = mark_at(data, PendingSlot::First);
    // Testing the first mark is enough: store_block keeps it as the one nearer the start, and
    // line_end turns a second mark at the end of the text into the last byte.
    if (first >= text.end) {
        show_line_error(data, LineMessage::PastEnd);
        return false;
    }
    op.block_start = first;
    op.block_end = line_end(text, mark_at(data, PendingSlot::Second));
    return true;
}

// The destination is the offset at which text would be inserted. For a line at offsets 40 to 49, B
// gives 40 and A gives 50; on the end of the text both give text.end.
bool place_destination(DataArea& data, BlockOperation& op)
{
    const TextBuffer& text = data.buffer.text;
    const PendingLineCommand& target = data.linecmds.pending[std::size_t(PendingSlot::Destination)];
    const std::uint16_t at = mark_at(data, PendingSlot::Destination);
    // From here the window follows the destination line and its row, replacing the source line
    // that run_line_command put in.
    op.window_line = at;
    op.window_row = target.screen_row;
    if (at >= text.end)
        op.destination = text.end;
    else
        op.destination = target.row->name == "B" ? at : std::uint16_t(line_end(text, at) + 1);
    // For a block at 100 to 149, a destination of 100 counts as before it, 101 to 149 is refused,
    // and 150 is accepted as after it.
    if (op.destination <= op.block_start) {
        op.flags |= destination_before_block;
    } else if (op.destination <= op.block_end) {
        show_line_error(data, LineMessage::DestinationOverlaps);
        return false;
    }
    return true;
}

// The window again, the window line on its row where the text allows.
void rebuild_window(DataArea& data, const BlockOperation& op)
{
    BufferState& buffer = data.buffer;
    release_rows(buffer, 1, window_rows);
    // The handler may have shortened the text, so the remembered line is held to its end.
    const std::uint16_t line = std::min(op.window_line, buffer.text.end);
    const int row = std::clamp<int>(op.window_row, 1, window_rows);
    std::uint16_t top = buffer.text.start;
    (void)lines_back(buffer.text, line, std::uint16_t(row - 1), top);
    fill_rows(buffer, data.options, 1, top, window_rows);
    redraw_rows(data, 1, window_rows);
    // Near the start of the text the line can land on another row than the one asked for, so it is
    // looked up again. Rows 1 and 2 both give an entry row of 1; if no row shows the line, the
    // entry position stays as it was.
    for (int r = 1; r <= window_rows; ++r) {
        std::uint16_t offset = 0;
        if (row_line_offset(data.buffer, r, offset) && offset == line) {
            data.session.entry = {1, std::uint8_t(r > 1 ? r - 1 : 1)};
            break;
        }
    }
}

} // namespace

void run_line_command(DataArea& data)
{
    LineCommandState& lc = data.linecmds;
    const PendingLineCommand& first = lc.pending[std::size_t(PendingSlot::First)];
    // Every range below ends at text.end - 1 or earlier, which in an empty text would lie before
    // its start. This return and the refusals below leave the set pending.
    if (data.buffer.text.end == data.buffer.text.start) {
        show_line_error(data, LineMessage::PastEnd);
        return;
    }
    // The operation is built locally and copied to lc.block once all checks have passed, so a
    // refused set does not disturb the block stored there.
    BlockOperation op{};
    op.window_line = mark_at(data, PendingSlot::First);
    op.window_row = first.screen_row;
    op.count = first.count;
    const bool ranged = (first.row->flags & line_form::block) != 0 ? block_range(data, op)
                                                                   : single_range(data, op);
    if (!ranged)
        return;
    if ((lc.state & line_state::destination) != 0 && !place_destination(data, op))
        return;
    if (op.block_start > op.block_end) {
        show_line_error(data, LineMessage::MarksOverlap);
        return;
    }
    // Both ends belong to the block: 100 to 149 is 50 bytes.
    op.block_length = std::uint16_t(op.block_end - op.block_start + 1);
    lc.block = op;
    // The handler pointer is not null here: the rows without one are A and B, and
    // store_destination puts those in the destination slot alone.
    const std::uint8_t result = first.row->run(data);
    if ((result & line_result::finished) != 0)
        cancel_line_commands(data);
    // lc.block is passed rather than op because a handler may choose another window line, as
    // format_block does. Cancelling comes first, so the rows are drawn again after the commands
    // are gone.
    if ((result & line_result::rebuild) != 0)
        rebuild_window(data, lc.block);
}

} // namespace veltrane
