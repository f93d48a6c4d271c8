#pragma once
// The line commands: the LineCommandTable, their messages, parsing and
// pairing of what is typed in the prefix area, and the handlers that run
// once a set is complete.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "buffer/records.hpp"
#include "commands/tokenize.hpp"
#include "editing/pending_marks.hpp"
#include "linecmds/formatting.hpp"
#include "linecmds/linecmds_state.hpp"
#include "screen/display.hpp"
#include "screen/shared_messages.hpp"

namespace veltrane {

struct DataArea;

// Bits of LineCommandRow::flags.
namespace line_form {
constexpr std::uint8_t single = 0x80;         // one line, with a count where allowed
constexpr std::uint8_t block = 0x40;          // two marks
constexpr std::uint8_t destination = 0x20;    // A or B
constexpr std::uint8_t needs_target = 0x10;   // waits for a destination
constexpr std::uint8_t count_allowed = 0x08;
} // namespace line_form

using LineHandler = std::uint8_t (*)(DataArea&);

// A line command: its name, the forms it may take and its handler.
struct LineCommandRow {
    std::string_view name;  // upper case, 8 bytes at most
    std::uint8_t flags;     // line_form bits
    RowKind kind;           // RowKind::LineCommand in every row
    LineHandler run;        // none for the destinations
};

// Each handler works on data.linecmds.block and returns line_result bits.
std::uint8_t line_copy(DataArea& data);
std::uint8_t line_repeat_copy(DataArea& data);
std::uint8_t line_move(DataArea& data);
std::uint8_t line_delete(DataArea& data);
std::uint8_t line_gather(DataArea& data);
std::uint8_t line_lower(DataArea& data);
std::uint8_t line_upper(DataArea& data);
// Prints the block's lines; a cancel at the printer stops the rest.
std::uint8_t line_print(DataArea& data);
// Appends the block's lines to the open extract file; the text stays.
std::uint8_t line_extract(DataArea& data);
// COLUMN: the scale line takes the cursor's row, as the COLUMN command does.
std::uint8_t line_column(DataArea& data);

// The first row whose name begins with the typed verb wins, so order is
// behaviour and the table is never sorted: C above CC makes C mean copy,
// and CO reaches COLUMN past C, CC, CR and CCR.
constexpr std::array<LineCommandRow, 29> line_command_table{{
    {"A", 0x20, RowKind::LineCommand, nullptr},
    {"B", 0x20, RowKind::LineCommand, nullptr},
    {"C", 0x98, RowKind::LineCommand, line_copy},
    {"CC", 0x50, RowKind::LineCommand, line_copy},
    {"CR", 0x98, RowKind::LineCommand, line_repeat_copy},
    {"CCR", 0x50, RowKind::LineCommand, line_repeat_copy},
    {"COLUMN", 0x80, RowKind::LineCommand, line_column},
    {"D", 0x88, RowKind::LineCommand, line_delete},
    {"DD", 0x40, RowKind::LineCommand, line_delete},
    {"E", 0x88, RowKind::LineCommand, line_extract},
    {"EE", 0x40, RowKind::LineCommand, line_extract},
    {"F", 0x88, RowKind::LineCommand, line_fill},
    {"FF", 0x40, RowKind::LineCommand, line_fill},
    {"G", 0x88, RowKind::LineCommand, line_gather},
    {"GG", 0x40, RowKind::LineCommand, line_gather},
    {"J", 0x88, RowKind::LineCommand, line_justify},
    {"JJ", 0x40, RowKind::LineCommand, line_justify},
    {"K", 0x88, RowKind::LineCommand, line_centre},
    {"KK", 0x40, RowKind::LineCommand, line_centre},
    {"L", 0x88, RowKind::LineCommand, line_lower},
    {"LL", 0x40, RowKind::LineCommand, line_lower},
    {"M", 0x98, RowKind::LineCommand, line_move},
    {"MM", 0x50, RowKind::LineCommand, line_move},
    {"P", 0x88, RowKind::LineCommand, line_print},
    {"PP", 0x40, RowKind::LineCommand, line_print},
    {"T", 0x88, RowKind::LineCommand, line_tabs},
    {"TT", 0x40, RowKind::LineCommand, line_tabs},
    {"U", 0x88, RowKind::LineCommand, line_upper},
    {"UU", 0x40, RowKind::LineCommand, line_upper},
}};
static_assert(names_fit(line_command_table, 8));
// Every row has exactly one form.
static_assert(std::ranges::all_of(line_command_table, [](const LineCommandRow& r) {
    const int forms = (r.flags & line_form::single ? 1 : 0) + (r.flags & line_form::block ? 1 : 0) +
                      (r.flags & line_form::destination ? 1 : 0);
    return forms == 1;
}));

enum class LineMessage : std::uint8_t {
    NotRecognized,
    NotAllowedHere,
    AlreadyDefined,
    DestinationNotAllowed,
    CountNotAllowed,
    VerbConflicts,
    SourceOverlap,
    DestinationDefined,
    InvalidCount,
    PastEnd,
    PastStart,
    DestinationOverlaps,
    MarksOverlap,
    NoSpace,
    GatherTooLong,
};

constexpr std::array<MessageString, 15> line_message_texts{{
    "Line command NOT recognized.\n",
    shared_text::not_allowed_on_line,
    "Sub-command ALREADY defined.\n",
    "Destination NOT allowed with this line command.\n",
    "Count NOT allowed with this sub-command.\n",
    "Sub-command verb CONFLICTS with existing command.\n",
    "Source and destination OVERLAP.\n",
    "Destination is ALREADY defined.\n",
    shared_text::invalid_count,
    "Block boundary extends past end of text.\n",
    "Block boundary extends past start of text.\n",
    "Destination OVERLAPS data block.\n",
    "Block sub-commands OVERLAP.\n",
    "NOT enough free space for this operation. Request cancelled.\n",
    "GATHER will exceed maximum line length. Request cancelled.\n",
}};
static_assert(line_message_texts.size() == std::size_t(LineMessage::GatherTooLong) + 1);

void show_line_error(DataArea& data, LineMessage message);

// Parses the prefix field typed on the row and stores it as a pending
// command; runs the set when it is complete. False when the field was
// empty or a message was shown; the pending commands are then unchanged.
[[nodiscard]] bool parse_line_command(DataArea& data, const LineRecord& prefix, int row);
// Works out the block of the complete set and calls its handler.
void run_line_command(DataArea& data);
// The 0x0A that ends the line at offset, or the last byte of the text.
std::uint16_t line_end(const TextBuffer& text, std::uint16_t offset);

} // namespace veltrane
