// The prefix-area loop: each key edits the cursor row's prefix field; what
// was typed is parsed as a line command, then the key that left the field
// is dispatched with the prefix area's ModeKeyTable. Also the CANCEL key.
// Touches the mode byte, the cursor and entry positions and the prefix
// records of the rows.
#include "session/prefix_area.hpp"

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "editing/undo.hpp"
#include "linecmds/line_commands.hpp"
#include "screen/change_guard.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/window.hpp"
#include "session/dispatch.hpp"
#include "session/key_actions.hpp"

namespace veltrane {
namespace {

constexpr std::uint8_t pending_selector = 5;

// Parses what the user left in the field; anything not taken puts the dots
// back. A parse that ran its set may have rebuilt the rows, so the record is
// not touched after a success.
void take_typed(DataArea& data, LineRecord& prefix, int row)
{
    const bool erased = (prefix.flags & line_flag::erase) != 0 || prefix.length <= 1;
    prefix.flags = 0;
    if (!erased && parse_line_command(data, prefix, row))
        return;
    reset_prefix(prefix, 1);
    redraw_rows(data, row, 1);
}

FieldExit edit_prefix(DataArea& data, LineRecord& prefix, int row)
{
    std::uint16_t offset = 0;
    PendingSlot slot = PendingSlot::First;
    const bool pending = row_line_offset(data.buffer, row, offset) && pending_at(data, offset, slot);
    FieldExit exit;
    if (!pending) {
        prefix.selector = pending_selector;
        exit = edit_field(data, prefix, row, 1, FieldStart::Empty);
    } else {
        exit = edit_field(data, prefix, row, 1, FieldStart::KeepText);
    }
    // The text cursor's column stays; only the row comes from the field.
    data.session.entry = {data.session.cursor.column, std::uint8_t(row)};
    if (!pending) {
        take_typed(data, prefix, row);
    } else if ((prefix.flags & line_flag::changed) != 0) {
        // Typing over a pending command replaces it; its field keeps the new text.
        release_pending(data, slot, false);
        take_typed(data, prefix, row);
    }
    return exit;
}

} // namespace

void prefix_area_loop(DataArea& data)
{
    const bool committed = commit_rows(data.buffer);
    const bool writable = may_change_text(data, ChangeCheck::ReadOnly);
    if (!committed || !writable) {
        data.session.edit_mode = EditMode::CommandLine;
        return;
    }
    redraw_rows(data, 1, window_rows);
    while (data.session.edit_mode == EditMode::PrefixArea) {
        const TextBuffer& text = data.buffer.text;
        if (text.start == text.end) {
            data.session.edit_mode = EditMode::CommandLine;
            return;
        }
        if (row_prefix(data.buffer, data.session.cursor.row) == nullptr)
            data.session.cursor.row = 1;
        refresh_highlight(data);
        const int row = data.session.cursor.row;
        LineRecord* prefix = row_prefix(data.buffer, row);
        if (prefix == nullptr)
            return;
        insert_state_off(data);
        const FieldExit exit = edit_prefix(data, *prefix, row);
        (void)dispatch_key(data, KeyCode(exit.code), prefix_key_table);
        end_step(data);  // each line command run is one step
    }
}

KeyResult key_cancel(DataArea& data)
{
    cancel_line_commands(data);
    return KeyResult::Done;
}

} // namespace veltrane
