// Writing the window back: the changed line records go into the buffer in
// one pass, with one block move of the text after the last changed line.
// Touches the TextBuffer, the line records of the rows and the marks.
//
// A buffer line whose tab layout needed more than 139 positions is shown as
// two or more rows, each a record of a piece; all but the last piece
// "continue" and sit in the buffer without a 0x0A. Such a piece is written
// back without one for as long as the row after it still holds the rest of
// its line (or the window ends there, with the rest below it untouched), so
// a rewrite never splits or shortens the line. When the rest is erased or a
// new line is put in between, the piece ends its line with a 0x0A.
#include <array>
#include <cstdint>

#include "buffer/line_store.hpp"
#include "options/line_limits.hpp"

namespace veltrane {
namespace {

struct RowPlan {
    LineRecord* line = nullptr;  // a text line of the window; null for markers and empty rows
    bool joined = false;         // written without a 0x0A: the rest of its line follows
    std::uint16_t size = 0;      // bytes it takes in the buffer after the commit
};

using WindowPlan = std::array<RowPlan, window_rows>;

bool is_text_line(const LineRecord* record)
{
    return record != nullptr && (record->entry_options & entry_option::fixed) == 0;
}

std::uint16_t characters(const LineRecord& record)
{
    return record.length > 1 ? std::uint16_t(record.length - 1) : 0;
}

// Whether the record of row index i still runs on into the next record's
// bytes. The next row that counts is a text line or the end marker; the
// scale line and empty rows are passed over.
bool stays_joined(const RowTable& rows, std::size_t i)
{
    const LineRecord& piece = *rows[i].line;
    if (!piece.continues || (piece.flags & (line_flag::is_new | line_flag::erase)) != 0)
        return false;
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
        const LineRecord* next = rows[j].line;
        if (next == nullptr || (!is_text_line(next) &&
                                (next->entry_options & entry_option::end_marker) == 0))
            continue;
        return is_text_line(next) && (next->flags & (line_flag::is_new | line_flag::erase)) == 0 &&
               next->buffer_offset == piece.buffer_offset + piece.stored_length;
    }
    return true;  // the rest lies below the window and is not rewritten
}

WindowPlan plan_window(const RowTable& rows)
{
    WindowPlan plan{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LineRecord* line = rows[i].line;
        if (!is_text_line(line))
            continue;
        RowPlan& row = plan[i];
        row.line = line;
        row.joined = stays_joined(rows, i);
        if ((line->flags & line_flag::erase) == 0)
            row.size = std::uint16_t(characters(*line) + (row.joined ? 0 : 1));
    }
    return plan;
}

bool needs_writing(const RowPlan& row)
{
    constexpr std::uint8_t pending = line_flag::changed | line_flag::is_new;
    return row.line != nullptr &&
           ((row.line->flags & pending) != 0 || row.size != row.line->stored_length);
}

// Moves the marks that lie after a line by its size change, comparing the
// offsets as they were before the commit. A new line goes in front of the
// line at its offset, so a mark on that line moves too.
void shift_marks(const BufferMarks& before, BufferMarks& after, const LineRecord& line, int change)
{
    const bool is_new = (line.flags & line_flag::is_new) != 0;
    auto shift = [&](const TrackedOffset& old_mark, TrackedOffset& mark) {
        if (old_mark.set && (old_mark.offset > line.buffer_offset ||
                             (is_new && old_mark.offset == line.buffer_offset)))
            mark.offset = std::uint16_t(mark.offset + change);
    };
    shift(before.position_mark, after.position_mark);
    for (std::size_t k = 0; k < before.block_marks.size(); ++k)
        shift(before.block_marks[k], after.block_marks[k]);
}

void write_rows(BufferState& buffer, const WindowPlan& plan, std::size_t first)
{
    std::uint16_t at = plan[first].line->buffer_offset;
    for (std::size_t i = first; i < plan.size(); ++i) {
        LineRecord* line = plan[i].line;
        if (line == nullptr)
            continue;
        line->buffer_offset = at;
        if ((line->flags & line_flag::erase) != 0) {
            // Gone from the text; the erase flag stays so that a second commit
            // before the row is emptied leaves the text alone.
            line->flags = line_flag::erase;
            line->stored_length = 0;
            line->continues = false;
            continue;
        }
        line->continues = plan[i].joined;
        line->stored_length = std::uint8_t(plan[i].size);
        line->flags = 0;
        at = store_line(buffer.text, *line, at);
    }
}

} // namespace

std::uint16_t stored_size(const LineRecord& record)
{
    return std::uint16_t(characters(record) + (record.continues ? 0 : 1));
}

std::uint16_t store_line(TextBuffer& text, const LineRecord& record, std::uint16_t offset)
{
    return store_line_into(std::span(text.bytes).first(text.end), record, offset);
}

std::uint16_t store_line_into(std::span<std::uint8_t> bytes, const LineRecord& record,
                              std::uint16_t offset)
{
    // Writes stop at the end of the span; the count stays what the record needs.
    const std::size_t limit = bytes.size();
    std::uint8_t* out = bytes.data();
    std::size_t at = offset;
    const std::uint16_t wanted = characters(record);
    std::uint16_t written = 0;
    for (std::size_t position = 0; written < wanted && position < record.text.size(); ++position) {
        const std::uint8_t byte = record.text[position];
        if (byte == tab_filler)
            continue;
        if (at < limit)
            out[at] = byte;
        ++at;
        ++written;
    }
    // A length beyond the text area is a caller's fault: blanks keep the count.
    for (; written < wanted; ++written, ++at) {
        if (at < limit)
            out[at] = ' ';
    }
    if (!record.continues) {
        if (at < limit)
            out[at] = line_end_byte;
        ++at;
    }
    return std::uint16_t(at);
}

bool commit_rows(BufferState& buffer)
{
    const WindowPlan plan = plan_window(buffer.rows);
    std::size_t first = 0;
    while (first < plan.size() && !needs_writing(plan[first]))
        ++first;
    if (first == plan.size())
        return true;

    BufferMarks marks = buffer.marks;
    int growth = 0;
    std::uint16_t last_end = 0;  // end of the last changed line, as it is now
    for (std::size_t i = first; i < plan.size(); ++i) {
        if (!needs_writing(plan[i]))
            continue;
        const LineRecord& line = *plan[i].line;
        const int change = int(plan[i].size) - int(line.stored_length);
        growth += change;
        shift_marks(buffer.marks, marks, line, change);
        last_end = std::uint16_t(line.buffer_offset + line.stored_length);
    }

    // The gap comes first: when it does not fit, nothing has changed yet.
    if (growth > 0 && !move_text_up(buffer, last_end, std::uint16_t(growth)))
        return false;
    if (growth < 0)
        move_text_down(buffer, last_end, std::uint16_t(-growth));
    buffer.marks = marks;
    mark_modified(buffer.text);
    write_rows(buffer, plan, first);
    return true;
}

void for_each_committed_run(const BufferState& buffer, void (*settle)(LineRecord&),
                            CommittedRuns& runs)
{
    // The changed rows are settled on copies, as leaving the line would settle them.
    std::array<LineRecord, window_rows> copies{};
    RowTable rows = buffer.rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LineRecord* line = rows[i].line;
        if (is_text_line(line) && (line->flags & line_flag::changed) != 0) {
            copies[i] = *line;
            settle(copies[i]);
            rows[i].line = &copies[i];
        }
    }
    const TextBuffer& text = buffer.text;
    const auto bytes = std::span(text.bytes);
    const WindowPlan plan = plan_window(rows);
    std::size_t first = 0;
    while (first < plan.size() && !needs_writing(plan[first]))
        ++first;
    if (first == plan.size()) {
        runs.put(runs.context, bytes.first(text.end));
        return;
    }
    // As write_rows rewrites them: every row from the first changed one, then
    // the text after the last row as it stands.
    std::uint16_t tail = plan[first].line->buffer_offset;
    runs.put(runs.context, bytes.first(tail));
    for (std::size_t i = first; i < plan.size(); ++i) {
        const RowPlan& row = plan[i];
        if (row.line == nullptr)
            continue;
        tail = std::uint16_t(row.line->buffer_offset + row.line->stored_length);
        if ((row.line->flags & line_flag::erase) != 0)
            continue;
        LineRecord piece = *row.line;
        piece.continues = row.joined;
        std::array<std::uint8_t, line_text_size + 1> line{};
        const std::uint16_t size = store_line_into(line, piece, 0);
        runs.put(runs.context, std::span(line).first(size));
    }
    runs.put(runs.context, bytes.subspan(tail, text.end - tail));
}

} // namespace veltrane
