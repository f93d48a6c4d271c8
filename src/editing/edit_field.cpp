// edit_field: the start of an entry, its key loop, the cursor moves inside
// the visible part of the line and the way out. The typing keys are in
// field_typing.cpp, the layout and the checks in field_layout.cpp.
#include "editing/edit_field.hpp"

#include <algorithm>

#include "data_area.hpp"
#include "editing/field_entry.hpp"
#include "editing/undo.hpp"
#include "screen/display.hpp"
#include "screen/keyboard_input.hpp"

namespace veltrane {

namespace {

FieldEntry begin_entry(DataArea& data, LineRecord& record, int row, int position)
{
    const bool no_offset = (record.entry_options & entry_option::no_offset) != 0;
    const int h = no_offset ? 0 : data.screen.window.horizontal_offset;
    // Kept between 1 and line_text_size, so a record whose maximum length is 0 still has a
    // position 1 to stand on.
    const int n = std::clamp<int>(record.maximum_length, 1, line_text_size);
    const int first = h + 1;
    // With h 20, 80 screen columns and a column offset of 8 the visible part runs from 21 to 93.
    // The end may lie beyond n, so code that places the cursor there takes the smaller of the two.
    const int last = first + data.screen.display.screen_columns - record.screen_column_offset;
    const bool laid_out = (record.entry_options & entry_option::plain_tab) == 0;
    return FieldEntry{data,     record, row,      n,    h,    first, last,
                      position, position, laid_out, false, false, 0};
}

// On entry the cursor never rests on the fill of a tab. False when no
// place in the window is left for it.
bool leave_fill(FieldEntry& e)
{
    if (e.at(e.cursor) != tab_filler)
        return true;
    const int last = std::min(e.last_visible, e.n);
    auto right_past_fill = [&e, last] {
        int p = e.cursor;
        while (p <= last && e.at(p) == tab_filler)
            ++p;
        if (p > last)
            return false;
        e.cursor = p;
        return true;
    };
    if (e.cursor == e.first_visible)
        return right_past_fill();
    // Finds the tab the fill belongs to. With a tab at 5 and fill from 6 to 8, a cursor on 7 goes
    // back to 5; if the window starts at 6, the tab is hidden and the cursor goes on to 9.
    int tab = e.cursor;
    while (tab > 1 && e.at(tab) == tab_filler)
        --tab;
    if (e.cursor == last || tab >= e.first_visible) {
        e.cursor = tab;
        return true;
    }
    return right_past_fill();
}

int window_start(FieldEntry& e)
{
    if (e.cursor == 1 || e.cursor <= e.first_visible)
        return field_exit::left_edge;
    e.cursor = e.first_visible;
    // The first visible bytes may be the fill of a tab that starts left of the window, so the
    // cursor goes right, to the first byte after it.
    while (e.cursor < e.n && e.at(e.cursor) == tab_filler)
        ++e.cursor;
    e.activity = true;
    place_cursor(e);
    return stay;
}

int window_end(FieldEntry& e)
{
    if (!e.laid_out || e.cursor >= e.last_visible)
        return field_exit::right_edge;
    e.cursor = std::min(e.last_visible, e.n);
    // If a tab's fill reaches the edge, the cursor backs up onto the tab, since what follows the
    // fill is out of view.
    while (e.cursor > 1 && e.at(e.cursor) == tab_filler)
        --e.cursor;
    e.activity = true;
    place_cursor(e);
    return stay;
}

int word_left(FieldEntry& e)
{
    if (e.cursor == 1) {
        play(e.data, Service::ClickLow);
        return stay;
    }
    // Starting one to the left takes a cursor on a word's first letter to the previous word: in
    // "ab cd" it goes from 4 to 1, but from 5 to 4.
    int p = e.cursor - 1;
    if (!word_character(e.at(p))) {
        while (p > 1 && !word_character(e.at(p)))
            --p;
        if (!word_character(e.at(p))) {
            play(e.data, Service::ClickLow);
            return stay;
        }
    }
    while (p > 1 && word_character(e.at(p - 1)))
        --p;
    if (p < e.first_visible)
        return field_exit::left_edge;
    e.cursor = p;
    e.activity = true;
    place_cursor(e);
    return stay;
}

int word_right(FieldEntry& e)
{
    int p = e.cursor;
    if (word_character(e.at(p))) {
        while (p <= e.n && word_character(e.at(p)))
            ++p;
        if (p > e.n) {
            play(e.data, Service::ClickLow);
            return stay;
        }
    }
    // Where the cursor goes if no other word follows: right behind the current word, or nowhere if
    // it did not start in one.
    const int after_word = p;
    while (p <= e.n && !word_character(e.at(p)))
        ++p;
    if (p > e.n)
        p = after_word;
    if (p >= e.last_visible)
        return field_exit::right_edge;
    e.cursor = p;
    e.activity = true;
    place_cursor(e);
    return stay;
}

int move_left(FieldEntry& e)
{
    if (!step_left(e))
        return field_exit::left_edge;
    // Tells leave_entry that the cursor has moved, so Up and Down hand back its place and not the
    // entry position.
    e.activity = true;
    place_cursor(e);
    return stay;
}

int move_right(FieldEntry& e)
{
    if (!step_right(e))
        return field_exit::right_edge;
    e.activity = true;
    return stay;
}

int mark_for_erasing(FieldEntry& e)
{
    // The text itself is not touched here; the changed flag makes leave_entry call tidy_line,
    // which cuts an erased record to length 1.
    e.record.flags |= line_flag::changed | line_flag::erase;
    return field_exit::erase;
}

// A paste in text editing leaves for the text loop, which inserts it whole;
// INPUT mode types it as typed lines, any other line only its first line.
int take_paste(FieldEntry& e)
{
    const EditMode mode = e.data.session.edit_mode;
    if (mode == EditMode::TextEditing)
        return int(KeyCode::Paste);
    begin_paste_typing(e.data, mode != EditMode::Input);
    return stay;
}

// The keys handled inside the line; any other KeyCode leaves unchanged.
int handle_code(FieldEntry& e, KeyCode code)
{
    switch (code) {
    case KeyCode::Left: return move_left(e);
    case KeyCode::Right: return move_right(e);
    case KeyCode::Home: return window_start(e);
    case KeyCode::CtrlHome: return window_end(e);
    case KeyCode::CtrlLeft: return word_left(e);
    case KeyCode::CtrlRight: return word_right(e);
    case KeyCode::Insert: return stay;
    case KeyCode::Delete: return delete_character(e);
    case KeyCode::End: return erase_to_end(e);
    case KeyCode::CtrlEnd: return mark_for_erasing(e);
    case KeyCode::Backspace: return backspace(e);
    case KeyCode::TextMacro: return insert_macro_text(e);
    case KeyCode::Paste: return take_paste(e);
    default: return int(code);
    }
}

int handle_character(FieldEntry& e, std::uint8_t c)
{
    if ((e.record.entry_options & entry_option::fold_upper) != 0)
        c = fold_upper(c);
    // Enter comes as a character, not as a KeyCode, and must be caught before type_character gets
    // it.
    if (c == 0x0D)
        return field_exit::enter;
    return type_character(e, c);
}

FieldExit leave_entry(FieldEntry& e, int code)
{
    // Goes first, so that tidy_line and the position handed back work on the finished layout.
    relayout_if_needed(e, e.cursor);
    if ((e.record.flags & line_flag::changed) != 0)
        tidy_line(e.record);
    hide_cursor(e.data);
    // Up and Down without activity return the given position, so a cursor moved off a tab's fill
    // does not lose its column: given 7 and resting on the tab at 5, it hands back 7.
    FieldExit out{std::uint8_t(code), e.overflow, std::uint8_t(e.cursor)};
    if (code == field_exit::enter)
        out.position = std::uint8_t(e.first_visible);
    else if ((code == int(KeyCode::Up) || code == int(KeyCode::Down)) && !e.activity)
        out.position = std::uint8_t(e.entry_position);
    return out;
}

} // namespace

FieldExit edit_field(DataArea& data, LineRecord& record, int row, std::uint8_t position,
                     FieldStart start)
{
    if (start == FieldStart::Empty) {
        std::fill_n(record.text.begin(), std::min<int>(record.maximum_length, line_text_size),
                    std::uint8_t(0));
        // Assigned, not added, so an erase flag left in the record is gone too.
        record.flags = line_flag::changed | line_flag::is_new;
        position = 1;
    }
    FieldEntry e = begin_entry(data, record, row, std::max<int>(position, 1));
    // std::clamp needs an upper bound not below the lower one, hence the inner max for when n lies
    // left of the window. With n 40 and first_visible 61 this gives 61, and the next step brings
    // the cursor back to 40.
    e.cursor = std::clamp(e.cursor, e.first_visible, std::max(e.first_visible,
                                                               std::min(e.last_visible, e.n)));
    e.cursor = std::min(e.cursor, e.n);
    if (!leave_fill(e))
        return leave_entry(e, overflow_end(e));
    place_cursor(e);
    // Makes line_edit_begun run at most once per entry, when the flag first appears; a record
    // already changed on entry, as after an Empty start, does not trigger it.
    bool changed = (record.flags & line_flag::changed) != 0;
    for (;;) {
        relayout_if_needed(e, e.cursor);
        if (!changed && (record.flags & line_flag::changed) != 0) {
            changed = true;
            line_edit_begun(data, record);
        }
        const Key key = read_key(data);
        e.pasted = key.pasted;
        int result = stay;
        if (key.is_code)
            result = key.value >= std::uint8_t(KeyCode::FirstSlot) ? key.value
                                                                   : handle_code(e, key.code());
        else
            result = handle_character(e, key.value);
        if (result != stay)
            return leave_entry(e, result);
    }
}

} // namespace veltrane
