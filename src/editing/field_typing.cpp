// Typing into a line: the room check, insert and overtype, tabs, Esc taking
// characters back from the undelete stack, Del, End, Backspace and text
// macros. Every change goes through CheckedChange, so a key either changes
// the line without losing a character or is refused and changes nothing.
#include <algorithm>
#include <span>

#include "data_area.hpp"
#include "editing/field_entry.hpp"
#include "options/line_limits.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr std::uint8_t esc = 0x1B;

bool insert_state(const FieldEntry& e)
{
    return (e.data.platform.keyboard.shift_state & shift_bit::insert) != 0;
}

int tab_width(const FieldEntry& e, int position)
{
    return e.data.options.tab_fill[std::size_t(position - 1)] + 1;
}

bool blank_run(const FieldEntry& e, int first, int last)
{
    for (int p = std::max(first, 1); p <= last; ++p)
        if (!blank_like(e.at(p)))
            return false;
    return true;
}

// Room for one more character at the cursor when it is inserted.
bool room_to_insert(const FieldEntry& e)
{
    return e.cursor < e.n && blank_like(e.at(e.n - 1));
}

bool room_check(const FieldEntry& e, std::uint8_t c, bool insert)
{
    const bool on_tab = e.on_tab(e.cursor);
    if (c == 0x09 && e.laid_out && !(on_tab && !insert)) {
        const int w = tab_width(e, e.cursor);
        if (w > 1)
            return e.cursor < e.n && blank_run(e, e.n - w, e.n - 1);
    }
    if (c != 0x09 && on_tab)
        return room_to_insert(e);
    return !insert || room_to_insert(e);
}

constexpr MessageString utf8_as_bytes_refusal =
    "UTF-8 file shown byte by byte: characters beyond ASCII NOT accepted.\n";
constexpr MessageString ascii_in_place_refusal =
    "ASCII file edited in place: characters beyond ASCII NOT accepted.\n";

// A typed character beyond ASCII that the text does not take: the reject
// click and the message (the command line takes it: its arguments are CP437).
bool refused_beyond_ascii(FieldEntry& e, std::uint8_t c)
{
    const DataArea& data = e.data;
    const EditMode mode = data.session.edit_mode;
    if (c < 0x80 || (mode != EditMode::TextEditing && mode != EditMode::Input) ||
        &e.record == &data.commands.command_line)
        return false;
    const MessageString refusal = beyond_ascii_refusal(data.files);
    if (refusal.empty())
        return false;
    play(e.data, Service::ClickLow);
    show_error(e.data, refusal);
    place_cursor(e);
    return true;
}

} // namespace

// A file that is UTF-8 with characters beyond CP437 is kept byte for byte:
// a CP437 byte beyond ASCII would not be UTF-8 on disk. A UTF-8 file of
// ASCII alone edited in place takes no character longer than a byte on
// disk.
std::string_view beyond_ascii_refusal(const FileState& files)
{
    if (slot_of(files, SlotId::Input).format.utf8_as_bytes)
        return utf8_as_bytes_refusal;
    return ascii_in_place(files) ? ascii_in_place_refusal : MessageString{};
}

namespace {

void refuse_full(FieldEntry& e)
{
    show_error(e.data, line_full_message);
    place_cursor(e);
}

// Moves the bytes from the cursor through position n - 2 one place right.
void open_place(FieldEntry& e)
{
    auto& text = e.record.text;
    std::copy_backward(text.begin() + (e.cursor - 1), text.begin() + (e.n - 2),
                       text.begin() + (e.n - 1));
    e.record.flags |= line_flag::changed | line_flag::relayout_tabs;
}

// After a laid-out character: on to the next, or out of the window.
int advance_after_layout(FieldEntry& e)
{
    if (e.undelete_pending) {
        e.undelete_pending = false;
        place_cursor(e);
        return stay;
    }
    if (step_right(e))
        return stay;
    ++e.cursor;
    return e.cursor > e.n ? overflow_end(e) : field_exit::right_edge;
}

// Ordinary overtyping shows one cell and moves on.
void echo_character(FieldEntry& e, int position)
{
    set_cursor(e.data, e.row, screen_column(e, position));
    put_char_attr(e.data, e.at(position), e.record.selector);  // a plain tab shows its glyph
    draw_margin_marker(e.data, e.row, e.record);
    if (e.cursor <= e.last_visible)
        place_cursor(e);
}

// Removes the byte under the cursor (a tab with its fill), pushing it.
void remove_at_cursor(FieldEntry& e)
{
    auto& text = e.record.text;
    if (e.cursor == e.n) {
        e.at(e.n) = 0;
        return;
    }
    const std::uint8_t byte = e.at(e.cursor);
    push_undelete(e.data.editing, byte);
    int count = 1;
    if (byte == 0x09 && e.laid_out)
        while (e.cursor + count <= e.n && e.at(e.cursor + count) == tab_filler)
            ++count;
    std::copy(text.begin() + (e.cursor - 1 + count), text.begin() + e.n,
              text.begin() + (e.cursor - 1));
    std::fill(text.begin() + (e.n - count), text.begin() + e.n, std::uint8_t(0));
    e.record.flags |= line_flag::changed | line_flag::relayout_tabs;
}

} // namespace

int overflow_end(FieldEntry& e)
{
    play(e.data, Service::ClickLow);
    e.overflow = e.at(e.n);
    e.at(e.n) = line_end_byte;
    e.cursor = std::min(e.cursor, e.n);
    return field_exit::enter;
}

bool step_left(FieldEntry& e)
{
    if (e.cursor <= 1 || e.cursor - 1 < e.first_visible)
        return false;
    int p = e.cursor - 1;
    while (e.at(p) == tab_filler) {
        if (p <= e.first_visible || p == 1)
            return false;
        --p;
    }
    e.cursor = p;
    return true;
}

bool step_right(FieldEntry& e)
{
    int p = e.cursor + 1;
    if (p > e.n || p > e.last_visible)
        return false;
    while (e.at(p) == tab_filler) {
        if (p >= e.last_visible || p >= e.n)
            return false;
        ++p;
    }
    e.cursor = p;
    place_cursor(e);
    return true;
}

int type_character(FieldEntry& e, std::uint8_t c)
{
    if (refused_beyond_ascii(e, c))
        return stay;
    // A paste goes in as typing in the insert state would, its Esc as text.
    bool insert = insert_state(e) || e.pasted || (e.on_tab(e.cursor) && c != 0x09);
    if (c == esc && insert_state(e) && !e.pasted) {
        // The character comes back from the stack; the room check is its own.
        UndeleteStack& stack = e.data.editing.undelete;
        if (stack.count == 0) {
            play(e.data, Service::ClickLow);
            return stay;
        }
        c = stack.bytes[stack.count - 1];
        insert = true;
        e.undelete_pending = true;
    }
    if (!room_check(e, c, insert)) {
        e.undelete_pending = false;
        refuse_full(e);
        return stay;
    }
    CheckedChange change(e);
    if (insert)
        open_place(e);
    if (c == 0x09 && e.laid_out)
        e.record.flags |= line_flag::relayout_tabs;
    const int old = e.cursor;
    e.at(old) = c;
    e.record.flags |= line_flag::changed;
    if (!change.keep(old)) {
        e.undelete_pending = false;
        return stay;
    }
    if (e.undelete_pending)
        --e.data.editing.undelete.count;
    e.activity = true;
    if (insert || (c == 0x09 && e.laid_out)) {
        const int result = advance_after_layout(e);
        if (result != stay || e.cursor > e.n)
            return result;
    } else {
        ++e.cursor;
        echo_character(e, old);
        if (e.cursor > e.n)
            return overflow_end(e);
    }
    if (e.cursor > e.last_visible)
        return field_exit::right_edge;
    return stay;
}

int delete_character(FieldEntry& e)
{
    tidy_line(e.record);
    CheckedChange change(e);
    remove_at_cursor(e);
    (void)change.keep(e.cursor);
    return stay;
}

int erase_to_end(FieldEntry& e)
{
    tidy_line(e.record);
    CheckedChange change(e);
    for (int p = e.cursor; p <= e.n && e.at(p) != line_end_byte; ++p)
        push_undelete(e.data.editing, e.at(p));
    auto& text = e.record.text;
    std::fill(text.begin() + (e.cursor - 1), text.begin() + e.n, std::uint8_t(0));
    if (e.cursor < e.n)
        e.at(e.cursor) = line_end_byte;
    e.record.flags |= line_flag::changed | line_flag::relayout_tabs;
    (void)change.keep(e.cursor);
    return stay;
}

int backspace(FieldEntry& e)
{
    if (!step_left(e)) {
        play(e.data, Service::ClickLow);
        return stay;
    }
    e.activity = true;
    place_cursor(e);
    return delete_character(e);
}

int insert_macro_text(FieldEntry& e)
{
    const LineRecord& r = e.record;
    if ((r.entry_options & entry_option::plain_tab) != 0 &&
        (r.entry_options & entry_option::macro_text_allowed) == 0) {
        play(e.data, Service::ClickLow);
        return stay;
    }
    const std::uint8_t number = e.data.screen.keys.current_macro;
    if (number >= e.data.options.macros.size()) {
        play(e.data, Service::ClickLow);
        return stay;
    }
    const auto& bytes = e.data.options.macros[number].bytes;
    const int length = std::min(bytes[1] | (bytes[2] << 8), int(bytes.size()) - 3);
    const auto macro_text = std::span(bytes).subspan(3, std::size_t(std::max(length, 0)));
    if (!macro_text.empty() && refused_beyond_ascii(e, std::ranges::max(macro_text)))
        return stay;  // typed in, a character beyond ASCII would be refused
    const int room = e.n - e.cursor;
    int width = 0;
    for (int i = 0; i < length; ++i) {
        const int at = std::min(e.cursor + width, int(line_text_size));
        width += bytes[std::size_t(3 + i)] == 0x09 && e.laid_out ? tab_width(e, at) : 1;
    }
    if (length == 0 || room <= 0 || width >= room || room - length <= 0 ||
        !blank_run(e, e.n - width, e.n - 1)) {
        refuse_full(e);
        return stay;
    }
    CheckedChange change(e);
    auto& text = e.record.text;
    std::copy_backward(text.begin() + (e.cursor - 1), text.begin() + (e.cursor - 1 + room - length),
                       text.begin() + (e.n - 1));
    std::copy_n(bytes.begin() + 3, length, text.begin() + (e.cursor - 1));
    e.record.flags |= line_flag::changed | line_flag::relayout_tabs;
    if (!change.keep(e.cursor))
        return stay;
    // Past the inserted characters and the fill between them.
    for (int placed = 0; placed < length && e.cursor <= e.n;) {
        ++e.cursor;
        while (e.cursor <= e.n && e.at(e.cursor) == tab_filler)
            ++e.cursor;
        ++placed;
    }
    e.cursor = std::min(e.cursor, e.n);
    e.activity = true;
    if (e.cursor >= e.last_visible)
        return field_exit::right_edge;
    place_cursor(e);
    return stay;
}

} // namespace veltrane
