#pragma once
// The command recall ring and the preparing of the command field: the parts of the command
// line that only move bytes between the CommandRecall and the CommandLine record. Nothing is
// drawn or sounded here; the results tell the command line what to draw or sound.
#include <cstdint>

#include "buffer/records.hpp"
#include "commands/commands_state.hpp"

namespace veltrane {

enum class RecallStart : std::uint8_t {
    Empty,       // the field is empty and new
    Recalled,    // the field holds the command of the recall position; row 24 needs drawing
    EmptyEntry,  // the recall position named an empty entry: the field is empty, sound ClickLow
};

// Sets the command field up for a new command, or loaded from the recall position.
RecallStart prepare_command_line(CommandRecall& recall, LineRecord& line);

// On Enter: a changed new command becomes entry 1 (the oldest entry drops out); a changed
// recalled command replaces its own entry in place. A field with nothing but blanks (length
// 1 or less) never enters the ring. The recall position becomes 0.
void save_command(CommandRecall& recall, const LineRecord& line);

// The RECALL action's answer: reload the field from the recall position (past the fourth
// entry, empty it), or keep the field as it is.
enum class RecallStep : std::uint8_t { Keep = 0, Reload = 1 };

// Advances the recall position by one. Past entry 4 it returns to 0 (Reload empties the
// field); landing on an empty entry it returns to 0 and keeps the field.
RecallStep step_recall(CommandRecall& recall);

} // namespace veltrane
