#pragma once
// The journal of changes to the text, for UNDO and REDO. A step is one
// replacement: at an offset, the bytes it took out and the bytes it put in.
// It is found by comparing the text with a copy of it taken at the last step
// boundary, so every way of changing the buffer is caught, whichever routine
// wrote the bytes. Fixed size: the oldest steps drop out when a new one does
// not fit, and a step larger than the whole journal clears it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "buffer/records.hpp"

namespace veltrane {

// The removed and inserted bytes of the steps. A step takes at most twice the
// buffer (128 KB), so at full size every step fits; tests use less.
constexpr std::size_t journal_bytes = 256 * 1024;
constexpr std::size_t journal_steps = 4096;        // steps kept at most, however small

struct JournalStep {
    std::uint64_t data = 0;        // ring position of its bytes: the removed, then the inserted
    std::uint16_t offset = 0;      // where the step changed the text
    std::uint16_t removed = 0;     // bytes it took out there
    std::uint16_t inserted = 0;    // bytes it put in their place
    std::uint8_t row = 0;          // the cursor row as the step began
};

struct UndoJournal {
    std::array<std::uint8_t, buffer_block_size> copy{};  // the text as of the last step boundary
    std::uint16_t copy_end = 0;                          // its length
    std::array<std::uint8_t, journal_bytes> ring{};      // step bytes, positions modulo the capacity
    std::uint32_t capacity = journal_bytes;              // bytes of the ring in use, at most its size
    std::array<JournalStep, journal_steps> steps{};      // step n at index n modulo the count
    std::uint32_t first = 0;    // the oldest step kept
    std::uint32_t applied = 0;  // steps first..applied-1 are in the text
    std::uint32_t last = 0;     // steps applied..last-1 were undone and can be redone
    std::uint64_t data_start = 0;  // ring position of the oldest step's bytes
    std::uint64_t data_end = 0;    // ring position just past the newest step's bytes
    std::uint32_t clean = 0;       // the value of applied at which the text is unmodified
    bool clean_known = false;      // false once that state cannot be reached again
    std::uint8_t row = 0;          // the cursor row at the last boundary
};

enum class StepRecord : std::uint8_t { None, Recorded, TooLarge };
enum class StepApply : std::uint8_t { Done, Nothing, NoRoom };

// Where an undone or redone step leaves the cursor: the changed offset and
// the row the cursor had when the step was made.
struct StepPlace {
    std::uint16_t offset = 0;
    std::uint8_t row = 0;
};

// Forgets every step and takes the text as it is: a file was begun, or text
// left the buffer for the output. The text is unmodified again here when
// its modified bit is clear.
void restart_journal(UndoJournal& journal, TextBuffer& text);
// Takes the text as it is without recording a step: lines were read in at
// its end, which no step can have touched.
void follow_text(UndoJournal& journal, TextBuffer& text);
// A step boundary: whatever changed the text since the last one becomes a
// step (none when the buffer says nothing changed). row is the cursor row.
StepRecord record_step(UndoJournal& journal, TextBuffer& text, std::uint8_t row);

[[nodiscard]] bool can_undo(const UndoJournal& journal);
[[nodiscard]] bool can_redo(const UndoJournal& journal);
// Takes back the newest step in the text / makes the newest undone step
// again; the marks follow the text through the gaps. NoRoom when the text
// has grown since (GET) so that the bytes no longer fit.
StepApply undo_step(UndoJournal& journal, BufferState& buffer, StepPlace& place);
StepApply redo_step(UndoJournal& journal, BufferState& buffer, StepPlace& place);

} // namespace veltrane
