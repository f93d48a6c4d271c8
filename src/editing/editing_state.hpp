#pragma once
// The editing records: the undelete stack of removed characters, the word
// carried from one INPUT line to the next, the row of the position mark
// (its offset is a tracked buffer mark), the saved deleted lines and the
// record that takes the typing on a marker row.
#include <array>
#include <cstdint>

#include "buffer/records.hpp"

namespace veltrane {

constexpr std::size_t undelete_capacity = 140;

// The characters most recently removed by Del, Backspace and End. The top
// is the last byte; a push onto a full stack drops the oldest (the first).
struct UndeleteStack {
    std::array<std::uint8_t, undelete_capacity> bytes{};
    std::uint16_t count = 0;
};

// The text word wrapping takes from a finished INPUT line to the next one.
// What does not fit the next line stays here, in order, for the line after.
struct WrapCarry {
    std::array<std::uint8_t, line_text_size> bytes{};
    std::uint8_t count = 0;
};

constexpr std::size_t saved_line_slots = 5;

// Deleted lines, slot 0 the most recent; filled and emptied from slot 0.
using SavedLines = std::array<LineRecord*, saved_line_slots>;

struct EditingState {
    UndeleteStack undelete;
    WrapCarry carry;
    LineRecord* input_record = nullptr;  // the LinePool record INPUT mode holds while it runs
    std::uint8_t mark_row = 0;           // row of the position mark; 0: no mark
    bool mark_on_start = false;          // the mark was set on the START OF TEXT row
    SavedLines saved{};
    // Takes the typing while the cursor stands on a marker row; what is typed
    // there is dropped when the row is drawn again.
    LineRecord dummy{0, 0x08, 2, 9, 1, 0, 0, 0, 0, 0, false, {}};
};

} // namespace veltrane
