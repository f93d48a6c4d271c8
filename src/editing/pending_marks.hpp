#pragma once
// The pending line commands as marks on lines: up to three records (first
// mark, second mark, destination) whose offsets the buffer carries along.
// The editing of lines meets them when a line is deleted, so their release
// sits below both the line actions and the line commands.
#include <array>
#include <cstddef>
#include <cstdint>

#include "buffer/records.hpp"
#include "data_area.hpp"

namespace veltrane {

// CANCEL, F7 of key set 0: enabled while a line command is pending.
constexpr int cancel_slot = 7;
constexpr std::array<std::uint8_t, 3> slot_bits{
    line_state::first_mark, line_state::second_mark, line_state::destination};
constexpr std::uint8_t in_use =
    line_state::first_mark | line_state::second_mark | line_state::destination;

inline std::size_t pending_index(PendingSlot slot)
{
    return std::size_t(slot);
}

inline TrackedOffset& pending_mark(DataArea& data, PendingSlot slot)
{
    return data.buffer.marks.block_marks[pending_index(slot)];
}

inline bool pending_used(const DataArea& data, PendingSlot slot)
{
    return (data.linecmds.state & slot_bits[pending_index(slot)]) != 0;
}

inline PendingLineCommand& pending_record(DataArea& data, PendingSlot slot)
{
    return data.linecmds.pending[pending_index(slot)];
}

// The idle field: seven dots and the separator, flags and length 0.
void reset_prefix(LineRecord& prefix, std::uint8_t selector);
// The pending record whose line is at the offset, if any.
[[nodiscard]] bool pending_at(const DataArea& data, std::uint16_t offset, PendingSlot& slot);
// The offset a command typed on the row names: a text line's first byte, the
// end of the text for END OF TEXT; false for any other row.
[[nodiscard]] bool row_line_offset(BufferState& buffer, int row, std::uint16_t& offset);
// Drops one pending record, its field back to the dots unless the user is
// typing over it.
void release_pending(DataArea& data, PendingSlot slot, bool reset_field = true);
// Drops every pending command (CANCEL, END, QUIT).
void cancel_line_commands(DataArea& data);
// The line at offset is being deleted (DELETE): a command pending on it goes
// with it instead of passing to the next line.
void line_deleted(DataArea& data, std::uint16_t offset);
// Drops every pending line command without drawing: they belong to the file
// that has just ended.
void forget_line_commands(DataArea& data);

} // namespace veltrane
