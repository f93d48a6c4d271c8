#pragma once
// The entry state of one edit_field call and the routines its key handlers
// share: the tab layout, the screen echo and the checked change of a line.
// Only src/editing/ includes this.
#include <array>
#include <cstdint>
#include <string_view>

#include "buffer/records.hpp"
#include "editing/edit_field.hpp"

namespace veltrane {

struct DataArea;

// "Line is FULL. Insert character(s) NOT accepted."
extern const std::string_view line_full_message;

struct FieldEntry {
    DataArea& data;
    LineRecord& record;
    int row;                   // screen row of the record
    int n;                     // maximum length: positions 1..n
    int h;                     // horizontal offset applied to the record
    int first_visible;
    int last_visible;
    int cursor;                // text position, kept in step with the screen cursor
    int entry_position;        // the position the caller gave
    bool laid_out;             // tabs take their stops (entry option 0x01 clear)
    bool activity = false;     // the cursor moved or a character was stored
    bool undelete_pending = false;
    std::uint8_t overflow = 0; // the character an overflow handed back
    bool pasted = false;       // the key being handled is a pasted character

    std::uint8_t& at(int position) { return record.text[std::size_t(position - 1)]; }
    std::uint8_t at(int position) const { return record.text[std::size_t(position - 1)]; }
    bool on_tab(int position) const { return laid_out && at(position) == 0x09; }
};

using LayoutArea = std::array<std::uint8_t, line_text_size>;

// The layout of the text from position from on: fillers dropped, each tab of
// a laid-out line followed by the fill its new place takes, position n never
// written. False when a byte that is not blank-like would not fit; the
// record is not changed either way.
bool plan_layout(const FieldEntry& e, int from, LayoutArea& area);
// Copies a planned layout in and shows the line from position from on.
void apply_layout(FieldEntry& e, int from, const LayoutArea& area);
// Lays out and shows the line from position from when flag 0x10 asks for it;
// a layout that would lose text is not applied.
void relayout_if_needed(FieldEntry& e, int from);
// Shows positions from..last visible of the record in its row.
void show_from(FieldEntry& e, int from);
// The screen column in which the entry's record shows a text position.
int screen_column(const FieldEntry& e, int position);
// Puts the screen cursor on the entry's cursor position.
void place_cursor(FieldEntry& e);

// Makes a change of the record that the key loop can take back: the change
// is kept when its tab layout loses nothing and the window's growth still
// fits the buffer; otherwise the record is put back as it was, the message
// is shown and the result is false.
class CheckedChange {
public:
    explicit CheckedChange(FieldEntry& e) : entry(e), before(e.record) {}
    bool keep(int layout_from);

private:
    FieldEntry& entry;
    LineRecord before;
};

// Key handlers of the typing family; -1 stays in the key loop, any other
// value leaves with that exit code.
int type_character(FieldEntry& e, std::uint8_t c);
int delete_character(FieldEntry& e);
int erase_to_end(FieldEntry& e);
int backspace(FieldEntry& e);
int insert_macro_text(FieldEntry& e);
// Ends the entry as an overflow: ClickLow, the byte in position n becomes
// the overflow character and position n the line's end; exit code 0.
int overflow_end(FieldEntry& e);

// Moves used by typing: one position left or right over the fill of a tab;
// false (cursor unchanged) at the edge of the line or the window.
bool step_left(FieldEntry& e);
bool step_right(FieldEntry& e);

constexpr int stay = -1;

} // namespace veltrane
