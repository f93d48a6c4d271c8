// The handlers of the block line commands: copy, repeated copy, move,
// delete, gather and the case changes. Each works on the BlockOperation's
// whole lines in the TextBuffer through the gap primitives, which carry the
// pending marks along; the window is rebuilt by the caller.
#include <algorithm>
#include <cstring>

#include "buffer/line_store.hpp"
#include "commands/command_handlers.hpp"
#include "data_area.hpp"
#include "files/extract.hpp"
#include "linecmds/line_commands.hpp"
#include "options/line_limits.hpp"
#include "printing/print_line.hpp"
#include "screen/change_guard.hpp"

namespace veltrane {
namespace {

constexpr std::uint16_t longest_gather = 140;  // the joined line with its 0x0A

// Copies the block to the destination. A copy that would leave less than
// the minimum free space is refused and nothing changes.
bool copy_block(DataArea& data)
{
    BlockOperation& op = data.linecmds.block;
    TextBuffer& text = data.buffer.text;
    if (!may_change_text(data, ChangeCheck::ReadOnly))
        return false;
    const bool room = !is_below_minimum(text) &&
                      text.free >= minimum_free && text.free - minimum_free >= op.block_length;
    if (!room || !open_gap(data.buffer, op.destination, op.block_length)) {
        show_line_error(data, LineMessage::NoSpace);
        return false;
    }
    if ((op.flags & destination_before_block) != 0) {
        op.block_start = std::uint16_t(op.block_start + op.block_length);
        op.block_end = std::uint16_t(op.block_end + op.block_length);
    }
    std::memmove(text.bytes.data() + op.destination, text.bytes.data() + op.block_start,
                 op.block_length);
    mark_modified(text);
    return true;
}

void remove_block(DataArea& data)
{
    const BlockOperation& op = data.linecmds.block;
    close_gap(data.buffer, std::uint16_t(op.block_end + 1), op.block_length);
    mark_modified(data.buffer.text);
}

template <typename Change>
std::uint8_t change_bytes(DataArea& data, Change change)
{
    const BlockOperation& op = data.linecmds.block;
    auto& bytes = data.buffer.text.bytes;
    for (std::size_t at = op.block_start; at <= op.block_end; ++at)
        bytes[at] = change(bytes[at]);
    mark_modified(data.buffer.text);
    return line_result::finished | line_result::rebuild;
}

} // namespace

std::uint8_t line_copy(DataArea& data)
{
    return copy_block(data) ? line_result::finished | line_result::rebuild
                            : line_result::finished;
}

std::uint8_t line_repeat_copy(DataArea& data)
{
    if (!copy_block(data))
        return line_result::finished;
    // The source marks stay: every further A or B copies the same lines again.
    release_pending(data, PendingSlot::Destination);
    return line_result::rebuild;
}

std::uint8_t line_move(DataArea& data)
{
    if (!copy_block(data))
        return line_result::finished;
    BlockOperation& op = data.linecmds.block;
    remove_block(data);
    // The window shows the moved lines where they are now.
    op.window_line = (op.flags & destination_before_block) != 0
                         ? op.destination
                         : std::uint16_t(op.destination - op.block_length);
    return line_result::finished | line_result::rebuild;
}

std::uint8_t line_delete(DataArea& data)
{
    if (!may_change_text(data, ChangeCheck::ReadOnly))
        return line_result::finished;
    remove_block(data);
    data.linecmds.block.window_line = data.linecmds.block.block_start;
    return line_result::finished | line_result::rebuild;
}

std::uint8_t line_gather(DataArea& data)
{
    const BlockOperation& op = data.linecmds.block;
    if (!may_change_text(data, ChangeCheck::ReadOnly))
        return line_result::finished;
    if (op.block_length > longest_gather) {
        show_line_error(data, LineMessage::GatherTooLong);
        return line_result::finished;
    }
    auto& bytes = data.buffer.text.bytes;
    std::replace(bytes.begin() + op.block_start, bytes.begin() + op.block_end, line_end_byte,
                 std::uint8_t(' '));
    mark_modified(data.buffer.text);
    return line_result::finished | line_result::rebuild;
}

std::uint8_t line_lower(DataArea& data)
{
    return change_bytes(data, [](std::uint8_t b) {
        return b >= 'A' && b <= 'Z' ? std::uint8_t(b + ('a' - 'A')) : b;
    });
}

std::uint8_t line_upper(DataArea& data)
{
    return change_bytes(data, [](std::uint8_t b) {
        return b >= 'a' && b <= 'z' ? std::uint8_t(b - ('a' - 'A')) : b;
    });
}

std::uint8_t line_print(DataArea& data)
{
    const BlockOperation& op = data.linecmds.block;
    const auto& bytes = data.buffer.text.bytes;
    const auto first = bytes.begin() + op.block_start;
    const auto last = bytes.begin() + op.block_end;
    // The last line of the text may have no 0x0A of its own.
    const auto lines = std::count(first, last, line_end_byte) + 1;
    (void)print_lines(data, op.block_start, std::uint16_t(lines));
    return line_result::finished;
}

// The extract routine shows its own refusals ("EXTRACT file is NOT open.
// Request cancelled"); either way the commands are done.
std::uint8_t line_extract(DataArea& data)
{
    const BlockOperation& op = data.linecmds.block;
    (void)extract_lines(data, op.block_start, op.block_length);
    return line_result::finished | line_result::rebuild;
}

std::uint8_t line_column(DataArea& data)
{
    (void)cmd_column(data);
    return line_result::finished;
}

} // namespace veltrane
