#pragma once
// The options screens as data: each screen a list of items (texts and
// fields) at fixed places, each field a record naming its validator, the
// field Enter leads to and its neighbours; the common frame; the screen
// handler and the field loop that run them.
#include <array>
#include <cstdint>
#include <span>

#include "screen/display.hpp"
#include "startup/startup_state.hpp"

namespace veltrane {

struct DataArea;

enum class ItemKind : std::uint8_t {
    Text = 1,        // a MessageString written with PutString
    Field = 2,       // a field: its LineRecord drawn with draw_record
    BufferSize = 3,  // the buffer-size line of the Primary Options screen, with its number
};

// One thing drawn on an options screen; rows and columns are 1-based.
struct ScreenItem {
    ItemKind kind;
    std::uint8_t column;
    std::uint8_t row;
    MessageString text;  // kind Text
    FieldId field;       // kind Field
};

constexpr ScreenItem text_item(std::uint8_t row, std::uint8_t column, MessageString text)
{
    return {ItemKind::Text, column, row, text, FieldId::None};
}

// A validator runs when the user leaves a changed or erased field; false
// keeps the cursor in the field (the validator has shown its message).
using FieldValidator = bool (*)(DataArea& data, FieldId field);

// An editable field. Its text lives in StartupState::fields[id].
struct FieldRecord {
    FieldId id;
    std::uint8_t column;       // of the field's first character
    std::uint8_t row;
    std::uint8_t width;        // characters; the record's maximum length is width + 1
    std::uint8_t entry_options;
    FieldValidator validator;
    FieldId next;              // Enter
    FieldId above;             // cursor up
    FieldId below;             // cursor down
    FieldId left;              // cursor left from the first position
    FieldId right;             // cursor right past the last position
    // Yes/no fields: the option byte (0 file switches, 1 editing switches),
    // the option's bit, and the bits kept when it is set.
    std::uint8_t option_byte = 0;
    std::uint8_t option_bit = 0;
    std::uint8_t keep_mask = 0xFF;
};

const FieldRecord& field_record(FieldId id);
LineRecord& field_line(DataArea& data, FieldId id);

// Draws the frame, the screen's items and row 25 after ClearScreen.
void draw_options_screen(DataArea& data, ScreenNumber screen);
// Puts the field's text back on the screen at its place.
void draw_field(DataArea& data, FieldId id);

// Runs one screen until an action leaves its field loop.
void run_options_screen(DataArea& data, ScreenNumber screen);
// The field loop from the given field (None: a screen without fields yet,
// where only the function keys act).
void edit_fields(DataArea& data, FieldId first);

// Sets a field's text (without its 0x0A; cut to the field's width) and
// marks it changed or not.
void set_field_text(DataArea& data, FieldId id, std::span<const std::uint8_t> text, bool changed);
// The field's characters without the 0x0A.
std::span<const std::uint8_t> field_text(const DataArea& data, FieldId id);

} // namespace veltrane
