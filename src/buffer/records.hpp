#pragma once
// The records of the text buffer: the buffer block and its accounting, the
// line record in which all editing happens, the two record pools, the row
// table of the window and the marks that follow the text as it moves.
#include <array>
#include <cstddef>
#include <cstdint>

#include "options/line_limits.hpp"

namespace veltrane {

// Bits of TextBuffer::flags.
namespace buffer_flag {
constexpr std::uint8_t below_minimum = 0x80;
constexpr std::uint8_t put_overlap = 0x40;
constexpr std::uint8_t modified = 0x20;
constexpr std::uint8_t unjournalled = 0x02;  // changed since the last step boundary of the journal
constexpr std::uint8_t next_in_progress = 0x01;
} // namespace buffer_flag

constexpr std::uint16_t buffer_block_size = 65535;
constexpr std::uint16_t minimum_free = 2000;

struct TextBuffer {
    std::array<std::uint8_t, buffer_block_size> bytes;  // the text: lines ended by 0x0A
    std::uint16_t start = 0;       // always 0
    std::uint16_t end = 0;         // just past the last byte; start = end is empty
    std::uint16_t capacity = 0;    // usable size, at most 65,535 (tests set less)
    std::uint16_t free = 0;        // capacity - end
    std::uint16_t load_limit = 0;  // capacity - RESERVE x 1024
    std::uint8_t flags = 0;        // buffer_flag bits
};

// The free space has fallen below its minimum: only changes that give
// space back are taken.
constexpr bool is_below_minimum(const TextBuffer& text)
{
    return (text.flags & buffer_flag::below_minimum) != 0;
}

// Bits of LineRecord::flags.
namespace line_flag {
constexpr std::uint8_t changed = 0x80;
constexpr std::uint8_t is_new = 0x40;
constexpr std::uint8_t erase = 0x20;
constexpr std::uint8_t relayout_tabs = 0x10;
} // namespace line_flag

// Bits of LineRecord::entry_options.
namespace entry_option {
constexpr std::uint8_t fixed = 0x80;
constexpr std::uint8_t undeletable = 0x40;
constexpr std::uint8_t start_marker = 0x20;
constexpr std::uint8_t end_marker = 0x10;
constexpr std::uint8_t no_offset = 0x08;
constexpr std::uint8_t macro_text_allowed = 0x04;
constexpr std::uint8_t fold_upper = 0x02;
constexpr std::uint8_t plain_tab = 0x01;
} // namespace entry_option

constexpr std::uint8_t prefix_text_size = 8;
constexpr std::uint8_t tab_filler = 0xFF;

// The work form of one editable line. Text lines, prefix areas, the command
// line and every options-screen field are line records.
struct LineRecord {
    std::uint8_t flags = 0;                  // line_flag bits
    std::uint8_t entry_options = 0;          // entry_option bits
    std::uint8_t maximum_length = 0;         // size of the text area in use: 140, 8, 70, ...
    std::uint8_t screen_column_offset = 0;   // screen column of position 1 at offset 0
    std::uint8_t selector = 0;               // AttributeSelector of the text
    std::uint16_t pool_link = 0;             // next free record + 1 while pooled, 0 ends the chain
    std::uint16_t work_count = 0;            // scratch of paragraph formatting
    std::uint16_t buffer_offset = 0;         // first byte of the line in the buffer
    std::uint8_t stored_length = 0;          // length in the buffer, 0x0A included; 0 when new
    std::uint8_t length = 0;                 // current length, 0x0A included, fillers not counted
    // The buffer line goes on after this record's bytes: its tab layout needed
    // more than 139 positions, so the rest is loaded as the next row. Its
    // bytes in the buffer then have no 0x0A, and writing it back keeps it so
    // while the rest follows it. Only a record loaded from the buffer has it.
    bool continues = false;
    std::array<std::uint8_t, line_text_size> text{};  // position p is text[p - 1]
};

constexpr std::size_t pool_records = 30;

struct RecordPool {
    std::array<LineRecord, pool_records> records;
    std::uint16_t head = 0;  // first free record + 1, 0 when the pool is empty
};

constexpr int window_rows = 24;

struct RowEntry {
    LineRecord* line = nullptr;    // a pool record, a marker, the scale line, or none
    LineRecord* prefix = nullptr;  // the prefix record of the row
    LineRecord* third = nullptr;   // stays empty; released with the row when set
};

using RowTable = std::array<RowEntry, window_rows>;  // entry k - 1 for row k

// An offset in the buffer that moves with the text: the position mark and
// the pending block line commands keep theirs here so that every change of
// the buffer can shift them.
struct TrackedOffset {
    std::uint16_t offset = 0;
    bool set = false;
};

constexpr std::size_t block_mark_slots = 8;

struct BufferMarks {
    TrackedOffset position_mark;                             // the mark of SET MARK / SWAP MARK
    std::array<TrackedOffset, block_mark_slots> block_marks; // pending block line commands
    // The prefix field a pending line command shows on its line: a row made
    // for a line at a set block mark shows this text with selector 5.
    std::array<std::array<std::uint8_t, prefix_text_size>, block_mark_slots> block_texts{};
};

// The SP field of the command row as the buffer keeps it: the command row
// shows these five digits with this selector (7 while below the minimum).
struct FreeSpaceField {
    std::uint8_t selector = 1;
    std::array<std::uint8_t, 5> digits{' ', ' ', ' ', ' ', '0'};
};

struct BufferState {
    TextBuffer text;
    RecordPool line_pool;
    RecordPool prefix_pool;
    RowTable rows;
    LineRecord start_marker;
    LineRecord end_marker;
    BufferMarks marks;
    FreeSpaceField free_space;
};

} // namespace veltrane
