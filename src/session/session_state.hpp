#pragma once
// The session's own records: the mode byte that says which loop handles
// keys, the cursor and entry positions, and what the cycle keeps between files.
#include <cstdint>

#include "platform/process.hpp"

namespace veltrane {

enum class EditMode : std::uint8_t {
    Leave = 0,        // leave the program
    FileEnded = 1,    // start-up, or the file has been ended (END or QUIT)
    TextEditing = 2,
    Input = 3,
    PrefixArea = 4,
    CommandLine = 5,
};

// A 1-based text position in the line and a 1-based window row 1..24.
struct TextPoint {
    std::uint8_t column = 0;
    std::uint8_t row = 0;
};

struct SessionState {
    EditMode edit_mode = EditMode::FileEnded;
    EditMode return_mode = EditMode::CommandLine;  // where INPUT mode goes back to
    TextPoint cursor;                // CursorPosition
    TextPoint entry;                 // EntryPosition: what edit_field handed back last
    std::uint8_t overflow_character = 0;  // pushed off a full line by edit_field, 0 if none
    std::uint8_t startup_reason = 0;      // 0 program start, 1 first start, 2 recycle
    std::uint16_t saved_equipment_word = 0;
    CriticalErrorVector saved_critical_error_vector{};
};

} // namespace veltrane
