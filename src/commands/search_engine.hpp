#pragma once
// The search and change engine behind SEARCH, CHANGE and their repeat keys: scans of the
// buffer in either direction with counts and column limits, the replacement of occurrences,
// the found text shown highlighted, and the enabling of the repeat keys.
#include <cstdint>

#include "screen/display.hpp"

namespace veltrane {

struct DataArea;

enum class ScanStart : std::uint8_t {
    Cursor,  // at the character under the text cursor
    Edge,    // at the start of the text (down) or its end (up)
    Given,   // at a position the change engine names
};

// The scans: count 1 or more, 65535 all. Found or not; the result is shown unless a change
// is in progress.
bool search_down(DataArea& data, ScanStart start, std::uint16_t count, std::uint16_t from = 0);
bool search_up(DataArea& data, ScanStart start, std::uint16_t count, std::uint16_t from = 0);
// The changes: start Cursor or Edge; count as for the scans.
void change_down(DataArea& data, ScanStart start, std::uint16_t count);
void change_up(DataArea& data, ScanStart start, std::uint16_t count);

// The text just found, highlighted again over the window the command line draws after the
// command or key that found it; once only, so that the next key's redraw ends it.
void redraw_found_text(DataArea& data);

// The repeat keys: the search keys while a search argument is defined; the change keys while
// both arguments are, the buffer is not below its minimum free space and the input is not
// READ ONLY.
void enable_search_keys(DataArea& data);
void enable_change_keys(DataArea& data);
void disable_search_keys(DataArea& data);
void disable_change_keys(DataArea& data);
// Both sets as the state allows: after INPUT mode and when a file's keys are set up.
void enable_repeat_keys(DataArea& data);

// The engine's messages, byte exact.
enum class SearchMessage : std::uint8_t {
    SearchNotDefined,
    ChangeNotDefined,
    SearchInvalid,
    SearchTooLong,
    ChangeNotFound,
    ChangeTooLong,
    InvalidLeft,
    InvalidRight,
    Overlap,
    BufferEmpty,
    AtEnd,
    AtStart,
    BelowMinimum,
    NotFound,
    Occurrences,
    NoChanges,
    ChangesMade,
};

MessageString search_message(SearchMessage message);

} // namespace veltrane
