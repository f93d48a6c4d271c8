// The scans and replacements of SEARCH and CHANGE. The buffer is written back before a scan;
// a change works on the buffer directly through the gap primitives, then the window is built
// again around the last replacement.
#include "commands/search_engine.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/line_actions.hpp"
#include "editing/scrolling.hpp"
#include "options/line_limits.hpp"
#include "screen/change_guard.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "screen/shared_messages.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr std::array<MessageString, 17> search_message_texts{{
    "Search argument is NOT defined.\n",
    "Change argument is NOT defined.\n",
    "Search argument is INVALID.\n",
    "Search argument is TOO LONG.\n",
    "Change argument NOT found.\n",
    "Change argument is TOO LONG\n",
    shared_text::invalid_left_boundary,
    shared_text::invalid_right_boundary,
    shared_text::boundaries_overlap,
    shared_text::buffer_empty,
    "Already at END of text. Request cancelled.\n",
    "Already at START of text. Request cancelled.\n",
    shared_text::below_minimum,
    "Search argument NOT found.\n",
    "      occurrences were found.\n",
    "Search argument NOT found. NO changes made.\n",
    "      Changes were made.\n",
}};
static_assert(search_message_texts.size() == std::size_t(SearchMessage::ChangesMade) + 1);

constexpr std::string_view part_file_suffix = " Only current segment processed.\n";
constexpr std::array<int, 5> search_slots{9, 23, 24, 25, 26};
constexpr std::array<int, 5> change_slots{10, 27, 28, 29, 30};
constexpr std::uint8_t found_selector = 6;
constexpr std::uint8_t no_right_limit = 140;

SearchState& state(DataArea& data)
{
    return data.commands.search;
}

// A result message, with the part-file note when the buffer holds only part of the file;
// a number goes into its first five characters.
void show_result(DataArea& data, SearchMessage message, const std::uint16_t* number = nullptr)
{
    std::array<std::uint8_t, 100> text{};
    const MessageString base = search_message(message);
    std::size_t size = base.size() - 1;
    std::copy(base.begin(), base.end() - 1, text.begin());
    if (number != nullptr)
        format_number5(*number, std::span<std::uint8_t, 5>(text.data(), 5));
    const MessageString end = !buffer_holds_whole_file(data.files, data.options) ? part_file_suffix : MessageString("\n");
    if (end.size() > 1)
        text[size++] = ' ';
    std::copy(end.begin(), end.end(), text.begin() + std::ptrdiff_t(size));
    size += end.size();
    show_info(data, MessageString(reinterpret_cast<const char*>(text.data()), size));
}

// The display columns of the first and the last character of an occurrence.
struct Columns {
    int first = 0;
    int last = 0;
};

Columns columns_of(const DataArea& data, std::uint16_t line, std::uint16_t at, std::uint16_t len)
{
    const TextBuffer& text = data.buffer.text;
    Columns result;
    int column = 1;
    for (std::uint16_t p = line; p < at + len; ++p) {
        if (p == at)
            result.first = column;
        if (p == at + len - 1)
            result.last = column;
        const bool tab = text.bytes[p] == 0x09 && column <= 140;
        column += 1 + (tab ? data.options.tab_fill[std::size_t(column - 1)] : 0);
    }
    return result;
}

bool columns_pass(DataArea& data, std::uint16_t line, std::uint16_t at)
{
    const SearchState& s = state(data);
    const bool given = (s.flags & search_flag::explicit_columns) != 0;
    const int left = given ? s.left_column : data.options.left_bound;
    const int right = given ? s.right_column : data.options.right_bound;
    const Columns c = columns_of(data, line, at, s.search.length);
    if (left >= 2 && c.first < left)
        return false;
    return right == 0 || right == no_right_limit || c.last <= right;
}

bool matches(const DataArea& data, std::uint16_t at)
{
    const TextBuffer& text = data.buffer.text;
    const SearchArgument& arg = data.commands.search.search;
    if (text.bytes[at] == line_end_byte || std::size_t(at) + arg.length > text.end)
        return false;
    return std::equal(arg.text.begin(), arg.text.begin() + arg.length, text.bytes.begin() + at);
}

bool is_special(const DataArea& data, const LineRecord* line)
{
    return (line->entry_options & entry_option::fixed) != 0 &&
           line != &data.buffer.start_marker && line != &data.buffer.end_marker;
}

// The buffer offset of the character under the text cursor: a tab's fill columns are the tab,
// a cursor beyond the line's end is its end; the markers are the start and the end.
std::uint16_t cursor_offset(DataArea& data, bool& start_marker, bool& end_marker)
{
    const TextBuffer& text = data.buffer.text;
    const LineRecord* line = row_line(data.buffer, data.session.cursor.row);
    // A scale line on the cursor's row leaves the window first.
    for (int tries = 0; tries < window_rows && line != nullptr && is_special(data, line); ++tries) {
        delete_line(data);
        if (row_line(data.buffer, data.session.cursor.row) == line)
            break;
        line = row_line(data.buffer, data.session.cursor.row);
    }
    start_marker = line == &data.buffer.start_marker;
    end_marker = line == nullptr || line == &data.buffer.end_marker;
    if (start_marker || end_marker || (line->entry_options & entry_option::fixed) != 0)
        return start_marker ? text.start : text.end;
    int index = 0;
    const int column = std::clamp<int>(data.session.cursor.column, 1, line_text_size);
    for (int p = 1; p < column; ++p)
        if (line->text[std::size_t(p - 1)] != tab_filler)
            ++index;
    if (line->text[std::size_t(column - 1)] == tab_filler)
        --index;
    const int last = std::max(0, int(line->stored_length) - 1);
    return std::uint16_t(line->buffer_offset + std::clamp(index, 0, last));
}

// Where a scan begins, or false with its error shown.
bool scan_start(DataArea& data, ScanStart start, std::uint16_t from, bool up, std::uint16_t& at)
{
    const TextBuffer& text = data.buffer.text;
    SearchState& s = state(data);
    if (start == ScanStart::Given) {
        at = from;
        return true;
    }
    bool at_start = false;
    bool at_end = false;
    int position = 0;
    if (start == ScanStart::Edge) {
        position = up ? text.end - 1 : text.start;
    } else {
        position = cursor_offset(data, at_start, at_end);
        const bool changing = (s.flags & search_flag::changing) != 0;
        const bool on_last = (s.flags & search_flag::last_valid) != 0 &&
                             position == s.last_position && !at_start && !at_end;
        // A search steps one past the occurrence under the cursor; a change
        // steps past the replacement it made there, never into it.
        if (on_last && !changing)
            position += up ? -1 : 1;
        if (on_last && changing && s.last_replaced)
            position += up ? -1 : int(s.change.length);
        if (up && at_end)
            position = text.end - 1;
    }
    if (!up && (at_end || position >= text.end)) {
        show_error(data, search_message(SearchMessage::AtEnd));
        return false;
    }
    if (up && (at_start || position < text.start)) {
        show_error(data, search_message(SearchMessage::AtStart));
        return false;
    }
    at = std::uint16_t(position);
    return true;
}

// The occurrence at which the count runs out, scanning from at; false when there is none.
bool scan(DataArea& data, std::uint16_t at, bool up, std::uint16_t& found)
{
    const TextBuffer& text = data.buffer.text;
    SearchState& s = state(data);
    for (int p = at; up ? p >= text.start : p < text.end; p += up ? -1 : 1) {
        const std::uint16_t here = std::uint16_t(p);
        if (!matches(data, here) || !columns_pass(data, line_start(text, here), here))
            continue;
        ++s.found_count;
        if ((s.flags & search_flag::count_all) == 0 && --s.remaining == 0) {
            found = here;
            return true;
        }
    }
    return false;
}

void set_horizontal(DataArea& data, int column)
{
    WindowState& window = data.screen.window;
    const int step = std::max<int>(data.options.hz_scroll_inc, 1);
    const int visible = data.screen.display.screen_columns - 8;
    int h = window.horizontal_offset;
    while (column <= h && h > 0)
        h = std::max(0, h - step);
    while (column > h + visible && h < 148 - data.screen.display.screen_columns)
        h = std::min<int>(h + step, 148 - data.screen.display.screen_columns);
    window.horizontal_offset = std::uint16_t(h);
    write_window_field(data.screen);
}

// Draws length characters from the record position of the row in the found-text highlight,
// tabs as blanks, up to the last visible column; the cursor stays where it was.
void paint_found(DataArea& data, int row, int first, std::uint16_t length)
{
    const LineRecord* line = row_line(data.buffer, row);
    if (line == nullptr || (line->entry_options & entry_option::fixed) != 0 || length == 0)
        return;
    const int h = data.screen.window.horizontal_offset;
    const int last_visible = h + data.screen.display.screen_columns - 8;
    save_cursor(data);
    set_cursor(data, row, screen_column(*line, TextPosition{first}, h).value);
    int chars = 0;
    for (int p = first; p <= last_visible && p <= line_text_size; ++p) {
        const std::uint8_t byte = line->text[std::size_t(p - 1)];
        if (byte != tab_filler && chars++ == length)
            break;
        const bool blank_cell = byte == 0x09 || byte == tab_filler;
        put_char_attr(data, blank_cell ? std::uint8_t(' ') : byte, found_selector);
    }
    restore_cursor(data);
}

// Puts the cursor on the text at the offset, scrolls it into view, redraws the window and
// shows length characters of it highlighted. The window must hold it on rows 1 to 23.
void show_found(DataArea& data, std::uint16_t at, std::uint16_t length)
{
    const int row = row_of_offset(data.buffer, at);
    if (row == 0)
        return;
    const int first = position_of_offset(*row_line(data.buffer, row), at);
    data.session.cursor = {std::uint8_t(first), std::uint8_t(row)};
    set_horizontal(data, first);
    redraw_rows(data, 1, window_rows);
    // The current line's highlight moves first, so that the found text keeps its own.
    refresh_highlight(data);
    paint_found(data, row, first, length);
    SearchState& s = state(data);
    s.found_row = std::uint8_t(row);
    s.found_position = std::uint8_t(first);
    s.found_length = length;
}

void show_search_result(DataArea& data, std::uint16_t at)
{
    const TextBuffer& text = data.buffer.text;
    const std::uint16_t line = line_start(text, at);
    if (row_of_offset(data.buffer, at) == 0)
        refill_window(data, window_top_above(data.buffer, line));
    if (row_of_offset(data.buffer, at) == 0)
        refill_window(data, text.start);
    show_found(data, at, state(data).search.length);
}

void prepare_scan(DataArea& data, ScanStart start, std::uint16_t count, bool up)
{
    SearchState& s = state(data);
    s.flags &= std::uint8_t(~(search_flag::upward | search_flag::count_all |
                              search_flag::from_cursor));
    if (up)
        s.flags |= search_flag::upward;
    if (start == ScanStart::Cursor)
        s.flags |= search_flag::from_cursor;
    if (count == 65535)
        s.flags |= search_flag::count_all;
    s.remaining = std::max<std::uint16_t>(count, 1);
    s.found_count = 0;
}

// How a scan ended; Refused with its error shown.
enum class ScanResult : std::uint8_t { Found, NotFound, Refused };

ScanResult search(DataArea& data, ScanStart start, std::uint16_t count, std::uint16_t from,
                  bool up)
{
    SearchState& s = state(data);
    const bool changing = (s.flags & search_flag::changing) != 0;
    prepare_scan(data, start, count, up);
    if (!commit_rows(data.buffer))
        return ScanResult::Refused;
    if (data.buffer.text.end == data.buffer.text.start) {
        show_error(data, search_message(SearchMessage::BufferEmpty));
        return ScanResult::Refused;
    }
    std::uint16_t at = 0;
    std::uint16_t found = 0;
    if (!scan_start(data, start, from, up, at))
        return ScanResult::Refused;
    if (!scan(data, at, up, found)) {
        if (changing)
            return ScanResult::NotFound;
        if ((s.flags & search_flag::count_all) != 0)
            show_result(data, SearchMessage::Occurrences, &s.found_count);
        else
            show_result(data, SearchMessage::NotFound);
        return ScanResult::NotFound;
    }
    s.last_line = line_start(data.buffer.text, found);
    s.last_position = found;
    s.last_replaced = false;
    s.flags |= search_flag::last_valid;
    if (!changing)
        show_search_result(data, found);
    return ScanResult::Found;
}

// Whether replacing the occurrence keeps its line within 139 characters.
bool replacement_fits_line(DataArea& data, std::uint16_t at)
{
    const SearchState& s = state(data);
    const TextBuffer& text = data.buffer.text;
    std::uint16_t end = at;
    while (end < text.end && text.bytes[end] != line_end_byte)
        ++end;
    const int length = int(end) - int(line_start(text, at));
    return length + int(s.change.length) - int(s.search.length) <= longest_line;
}

// Replaces the occurrence at the offset; false when the buffer has no room for it.
bool replace_at(DataArea& data, std::uint16_t at, std::uint16_t& top)
{
    const SearchState& s = state(data);
    const int difference = int(s.change.length) - int(s.search.length);
    if (difference > 0 &&
        !open_gap(data.buffer, std::uint16_t(at + s.search.length), std::uint16_t(difference)))
        return false;
    if (difference < 0)
        close_gap(data.buffer, std::uint16_t(at + s.search.length), std::uint16_t(-difference));
    std::copy(s.change.text.begin(), s.change.text.begin() + s.change.length,
              data.buffer.text.bytes.begin() + at);
    if (at < top)
        top = std::uint16_t(top + difference);
    return true;
}

void show_changes(DataArea& data, std::uint16_t top, std::uint16_t at)
{
    SearchState& s = state(data);
    fill_window_holding(data, top, at);
    show_found(data, at, s.change.length);
    check_free_space(data.buffer);
    write_space_field(data.screen, data.buffer);
    mark_modified(data.buffer.text);
    // Below the minimum free space no more changes are offered.
    if (is_below_minimum(data.buffer.text))
        disable_change_keys(data);
}

enum class ChangeEnd : std::uint8_t { Done, NoRoom, Refused };

// Finds and replaces until the count runs out or no occurrence is left; the first scan from
// the start given, each later one just past the replacement before (down) or just before
// the occurrence changed (up). last: the last replacement.
ChangeEnd run_changes(DataArea& data, ScanStart start, bool up, std::uint16_t& top,
                      std::uint16_t& last)
{
    SearchState& s = state(data);
    std::uint16_t from = 0;
    for (bool first_scan = true;; first_scan = false) {
        const ScanResult result = search(data, first_scan ? start : ScanStart::Given, 1, from, up);
        if (result != ScanResult::Found)
            return result == ScanResult::Refused && s.changes_made == 0 ? ChangeEnd::Refused
                                                                         : ChangeEnd::Done;
        const std::uint16_t at = s.last_position;
        // An occurrence whose line would pass 139 characters is left as it
        // is (and not counted): no line of the text may be longer.
        if (!replacement_fits_line(data, at)) {
            if (up && at == data.buffer.text.start)
                return ChangeEnd::Done;
            from = up ? std::uint16_t(at - 1) : std::uint16_t(at + s.search.length);
            if (!up && from >= data.buffer.text.end)
                return ChangeEnd::Done;
            continue;
        }
        if (!replace_at(data, at, top))
            return ChangeEnd::NoRoom;
        last = at;
        ++s.changes_made;
        if ((s.change_flags & search_flag::count_all) == 0 && --s.remaining_changes == 0)
            return ChangeEnd::Done;
        if (up && at == data.buffer.text.start)
            return ChangeEnd::Done;
        from = up ? std::uint16_t(at - 1) : std::uint16_t(at + s.change.length);
        if (!up && from >= data.buffer.text.end)
            return ChangeEnd::Done;
    }
}

// The changes of one command or key: the first occurrence from the start, each later one
// just past the one before, until the count runs out or no occurrence is left.
void change(DataArea& data, ScanStart start, std::uint16_t count, bool up)
{
    SearchState& s = state(data);
    s.flags |= search_flag::changing;
    s.change_flags = std::uint8_t((start == ScanStart::Cursor ? search_flag::from_cursor : 0) |
                                  (count == 65535 ? search_flag::count_all : 0) |
                                  (up ? search_flag::upward : 0));
    s.remaining_changes = std::max<std::uint16_t>(count, 1);
    if (!commit_rows(data.buffer))
        return;
    if (!may_change_text(data, ChangeCheck::Room) || !may_change_text(data, ChangeCheck::ReadOnly))
        return;
    s.changes_made = 0;
    std::uint16_t top = window_top(data.buffer);
    std::uint16_t last = 0;
    const ChangeEnd end = run_changes(data, start, up, top, last);
    if (end == ChangeEnd::Refused)
        return;
    if (s.changes_made == 0 && end != ChangeEnd::NoRoom) {
        show_result(data, SearchMessage::NoChanges);
        return;
    }
    if (s.changes_made != 0) {
        s.last_position = last;
        s.last_replaced = true;
        s.flags |= search_flag::last_valid;
        show_changes(data, top, last);
    }
    if (end == ChangeEnd::NoRoom)
        show_error(data, search_message(SearchMessage::BelowMinimum));
    else
        show_result(data, SearchMessage::ChangesMade, &s.changes_made);
}

} // namespace

MessageString search_message(SearchMessage message)
{
    return search_message_texts[std::size_t(message)];
}

bool search_down(DataArea& data, ScanStart start, std::uint16_t count, std::uint16_t from)
{
    return search(data, start, count, from, false) == ScanResult::Found;
}

bool search_up(DataArea& data, ScanStart start, std::uint16_t count, std::uint16_t from)
{
    return search(data, start, count, from, true) == ScanResult::Found;
}

void change_down(DataArea& data, ScanStart start, std::uint16_t count)
{
    change(data, start, count, false);
}

void change_up(DataArea& data, ScanStart start, std::uint16_t count)
{
    change(data, start, count, true);
}

void redraw_found_text(DataArea& data)
{
    SearchState& s = state(data);
    if (s.found_row != 0)
        paint_found(data, s.found_row, s.found_position, s.found_length);
    s.found_row = 0;
}

void enable_search_keys(DataArea& data)
{
    if ((state(data).flags & search_flag::search_defined) == 0)
        return;
    for (int slot : search_slots)
        enable_key(data.screen, slot);
}

void enable_change_keys(DataArea& data)
{
    const std::uint8_t both = search_flag::search_defined | search_flag::change_defined;
    if ((state(data).flags & both) != both || is_read_only(data.options) ||
        is_below_minimum(data.buffer.text))
        return;
    for (int slot : change_slots)
        enable_key(data.screen, slot);
}

void disable_search_keys(DataArea& data)
{
    for (int slot : search_slots)
        disable_key(data.screen, slot);
}

void disable_change_keys(DataArea& data)
{
    for (int slot : change_slots)
        disable_key(data.screen, slot);
}

void enable_repeat_keys(DataArea& data)
{
    enable_search_keys(data);
    enable_change_keys(data);
}

} // namespace veltrane
