#pragma once
// The line commands' records: the pending commands typed in the prefix area,
// their pairing state and the block operation handed to a handler. The line
// offsets of pending commands live in BufferMarks::block_marks (slots 0 to 2)
// so that every change of the buffer carries them along.
#include <array>
#include <cstdint>

namespace veltrane {

struct LineCommandRow;

// Bits of LineCommandState::state.
namespace line_state {
constexpr std::uint8_t pending = 0x80;      // commands are pending; CANCEL is enabled
constexpr std::uint8_t first_mark = 0x40;   // the first-mark record is in use
constexpr std::uint8_t second_mark = 0x20;  // the second-mark record is in use
constexpr std::uint8_t destination = 0x10;  // the destination record is in use
constexpr std::uint8_t minus_count = 0x04;  // the single-line count had a minus sign
constexpr std::uint8_t all_count = 0x02;    // the single-line count was "*"
} // namespace line_state

// Indexes of the three pending records, also their block_marks slots.
enum class PendingSlot : std::uint8_t { First = 0, Second = 1, Destination = 2 };

struct PendingLineCommand {
    std::uint8_t mask = 0;                   // the record's own state bit
    std::array<std::uint8_t, 8> text{};      // the prefix field as typed
    std::uint8_t text_length = 0;            // always 8 while in use
    const LineCommandRow* row = nullptr;     // the LineCommandTable row
    std::uint16_t line_length = 0;           // bytes with the 0x0A; 0 for END OF TEXT
    std::uint16_t count = 0;                 // 1 unless given; 0 for block marks
    std::uint8_t screen_row = 0;             // the row it was typed on
};

// Bits of BlockOperation::flags.
constexpr std::uint8_t destination_before_block = 0x80;

struct BlockOperation {
    std::uint8_t flags = 0;            // destination_before_block
    std::uint16_t block_start = 0;     // first byte of the first line
    std::uint16_t block_end = 0;       // the 0x0A of the last line
    std::uint16_t destination = 0;     // where lines go in; 0 when there is none
    std::uint16_t block_length = 0;    // block_end - block_start + 1
    std::uint16_t count = 0;           // the first mark's count
    std::uint16_t window_line = 0;     // the line to show after a rebuild
    std::uint8_t window_row = 0;       // its screen row
};

// Results of a line-command handler.
namespace line_result {
constexpr std::uint8_t finished = 0x01;  // drop every pending command
constexpr std::uint8_t rebuild = 0x02;   // rebuild the window around the window line
} // namespace line_result

struct LineCommandState {
    std::uint8_t state = 0;                          // line_state bits
    std::array<PendingLineCommand, 3> pending{};     // by PendingSlot
    BlockOperation block{};
    std::uint8_t justify_side = 0;  // bit 0: justification widens from the right
};

} // namespace veltrane
