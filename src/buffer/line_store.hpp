#pragma once
// The buffer primitives: set-up and accounting, the record pools, the rows
// of the window, writing changed records back, gaps, and moving through and
// searching the text. Results are success or failure; none shows a message.
#include <cstdint>
#include <span>

#include "buffer/records.hpp"
#include "options/profile_options.hpp"

namespace veltrane {

// Empties the buffer and sizes it from the paragraphs up to the top of
// memory (4,096 or more give 65,535 bytes); RESERVE below 3 becomes 4.
void set_up_buffer(BufferState& buffer, ProfileOptions& options, std::uint16_t paragraphs);
// Lays out the START OF TEXT and END OF TEXT records.
void init_markers(BufferState& buffer);

// Rebuilds both pools as chains in memory order, empties the row table and
// lays out the markers.
void reset_pools(BufferState& buffer);
// A record of the pool for size 140 (lines) or 8 (prefixes), cleared; null
// when that pool is empty or the size names neither.
LineRecord* pool_take(BufferState& buffer, std::uint8_t size);
// Back to the pool whose records it lies among; fixed records, records of
// neither pool and records already free are left alone.
void pool_give(BufferState& buffer, LineRecord* record);

// The record of the buffer line at offset, tabs laid out by the tab stops,
// and the offset after the bytes it took. False at the end of the text (or,
// which the pool sizes rule out, with the line pool empty).
bool load_line_record(BufferState& buffer, const ProfileOptions& options, std::uint16_t offset,
                      LineRecord*& record, std::uint16_t& next);
// The prefix area for the row of line; the prefix area code marks pending
// line commands on it afterwards.
LineRecord* new_prefix_record(BufferState& buffer, const LineRecord* line);

// Rows are 1-based, 1..24; rows past 24 are not touched.
void fill_rows(BufferState& buffer, const ProfileOptions& options, int first_row,
               std::uint16_t offset, int count);
void release_rows(BufferState& buffer, int first_row, int count);
LineRecord* row_line(BufferState& buffer, int row);
LineRecord* row_prefix(BufferState& buffer, int row);

// Writes the changed records of the window back into the buffer. When the
// growth does not fit, nothing is written, the records stay changed and the
// result is false.
[[nodiscard]] bool commit_rows(BufferState& buffer);
// The bytes store_line writes for the record: its characters without the
// fillers, and the 0x0A unless the buffer line continues after it.
std::uint16_t stored_size(const LineRecord& record);
std::uint16_t store_line(TextBuffer& text, const LineRecord& record, std::uint16_t offset);
// store_line into any span of bytes (the buffer's text, a line of its own).
std::uint16_t store_line_into(std::span<std::uint8_t> bytes, const LineRecord& record,
                              std::uint16_t offset);
// Where for_each_committed_run hands the text: runs of bytes in order.
struct CommittedRuns {
    void (*put)(void* context, std::span<const std::uint8_t> bytes);
    void* context;
};
// The text as commit_rows would leave it, changing nothing: the buffer's
// bytes with the window's changed rows in their place, each changed row
// settled first on a copy (the line editor's tidy). For a writer that must
// not disturb a line being typed (the recovery image).
void for_each_committed_run(const BufferState& buffer, void (*settle)(LineRecord&),
                            CommittedRuns& runs);

// Every change of the text sets its modified bit through here (the gaps
// mark it too), which also tells the journal that a step is to be recorded.
void mark_modified(TextBuffer& text);

// Gaps that carry the marks along: a mark at or after the gap's place moves
// with the text; a mark in a removed range goes to the start of the removal.
[[nodiscard]] bool open_gap(BufferState& buffer, std::uint16_t offset, std::uint16_t count);
void close_gap(BufferState& buffer, std::uint16_t offset, std::uint16_t count);
// The same block moves without the marks, for commit_rows, which moves the
// marks line by line itself.
[[nodiscard]] bool move_text_up(BufferState& buffer, std::uint16_t offset, std::uint16_t count);
void move_text_down(BufferState& buffer, std::uint16_t offset, std::uint16_t count);

[[nodiscard]] bool lines_forward(const TextBuffer& text, std::uint16_t offset,
                                 std::uint16_t count, std::uint16_t& result);
[[nodiscard]] bool lines_back(const TextBuffer& text, std::uint16_t offset, std::uint16_t count,
                              std::uint16_t& result);
// The first byte of the buffer line that holds the offset.
std::uint16_t line_start(const TextBuffer& text, std::uint16_t at);
[[nodiscard]] bool find_forward(const TextBuffer& text, std::uint16_t offset,
                                std::span<const std::uint8_t> string, std::uint16_t& found);
[[nodiscard]] bool find_back(const TextBuffer& text, std::uint16_t offset,
                             std::span<const std::uint8_t> string, std::uint16_t& found);

// Updates the below-minimum flag and the free-space field from the free
// space. The change keys follow the below-minimum flag; their owner reads it.
void check_free_space(BufferState& buffer);

// Five digits, leading zeros as blanks (at most four): 0 is "    0".
void format_number5(std::uint16_t value, std::span<std::uint8_t, 5> area);

} // namespace veltrane
