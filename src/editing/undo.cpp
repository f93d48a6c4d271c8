// UNDO and REDO: step boundaries, the window and cursor brought to the step
// taken back or made again, the messages, and the UNDO and REDO keys.
// Touch the journal, the rows and the cursor position; the text changes
// only through the journal's steps.
#include "editing/undo.hpp"

#include <algorithm>

#include "buffer/journal.hpp"
#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "screen/change_guard.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

// The values index undo_message_texts, so both have to keep the same order.
enum class UndoMessage : std::uint8_t { NothingToUndo, NothingToRedo, NoRoom, TooLarge };

constexpr std::array<MessageString, 4> undo_message_texts{{
    "There is NOTHING to undo.\n",
    "There is NOTHING to redo.\n",
    "NOT enough free space for this UNDO or REDO. Request cancelled.\n",
    "Change too LARGE to undo. Earlier changes can no longer be undone.\n",
}};
// The check measures the table against TooLarge, so it holds only while that stays the last value.
static_assert(undo_message_texts.size() == std::size_t(UndoMessage::TooLarge) + 1);

MessageString message_text(UndoMessage message)
{
    return undo_message_texts[std::size_t(message)];
}

bool is_text(const LineRecord* line)
{
    return line != nullptr && (line->entry_options & entry_option::fixed) == 0;
}

// The text position of the byte index within the record's text, tab fillers
// passed over.
std::uint8_t position_of(const LineRecord& line, std::uint16_t index)
{
    // The index counts bytes while the result counts positions from 1: with two fillers among the
    // first four positions, index 2 gives position 5.
    std::uint16_t seen = 0;
    for (std::size_t p = 0; p < line.text.size(); ++p) {
        if (line.text[p] == tab_filler)
            continue;
        if (seen++ == index)
            return std::uint8_t(p + 1);
    }
    return std::uint8_t(std::clamp<int>(line.length, 1, longest_line));
}

// The window again with the changed line on the row the cursor had, the
// cursor on the changed place.
void show_step(DataArea& data, const StepPlace& place)
{
    BufferState& buffer = data.buffer;
    const TextBuffer& text = buffer.text;
    // The step may have left the text shorter than the recorded place, and the scan below must not
    // start beyond its end.
    const std::uint16_t at = std::min(place.offset, text.end);
    std::uint16_t line = at;
    while (line > text.start && text.bytes[line - 1] != line_end_byte)
        --line;
    const int row = std::clamp<int>(place.row, 1, window_rows);
    std::uint16_t top = text.start;
    (void)lines_back(text, line, std::uint16_t(row - 1), top);
    // The step changed the buffer beneath the rows, so all of them are built again, not just the
    // changed line.
    release_rows(buffer, 1, window_rows);
    fill_rows(buffer, data.options, 1, top, window_rows);
    redraw_rows(data, 1, window_rows);
    TextPoint cursor{1, std::uint8_t(row)};
    for (int r = 1; r <= window_rows; ++r) {
        const LineRecord* record = row_line(buffer, r);
        // A line can take several rows, so the row is found by the bytes it holds and not by
        // counting from the top.
        if (is_text(record) && at >= record->buffer_offset &&
            at < record->buffer_offset + record->stored_length) {
            cursor = {position_of(*record, std::uint16_t(at - record->buffer_offset)),
                      std::uint8_t(r)};
            break;
        }
        // A place at the very end of the text lies in no text row, so the cursor goes to END OF
        // TEXT.
        if (record == &buffer.end_marker) {
            cursor = {1, std::uint8_t(r)};
            break;
        }
    }
    // Both positions are set because a key such as SPLIT starts by putting the cursor back to
    // entry.
    data.session.cursor = data.session.entry = cursor;
    refresh_highlight(data);
}

using ApplyStep = StepApply (*)(UndoJournal&, BufferState&, StepPlace&);

void take_step(DataArea& data, ApplyStep apply, UndoMessage nothing)
{
    if (!may_change_text(data, ChangeCheck::ReadOnly))
        return;
    // Changes still held in the rows must reach the text first, or the step would be applied to a
    // text that differs from what the user sees.
    if (!commit_rows(data.buffer)) {
        show_error(data, message_text(UndoMessage::NoRoom));
        return;
    }
    // Closes what was changed since the last boundary as a step of its own, so that UNDO takes
    // that back before anything older.
    end_step(data);
    StepPlace place;
    switch (apply(data.journal, data.buffer, place)) {
    case StepApply::Done:
        // Comes before record_step, which is handed the cursor row that show_step has just set.
        show_step(data, place);
        (void)record_step(data.journal, data.buffer.text, data.session.cursor.row);
        break;
    case StepApply::Nothing:
        show_error(data, message_text(nothing));
        break;
    case StepApply::NoRoom:
        show_error(data, message_text(UndoMessage::NoRoom));
        break;
    }
    // Reached after a refusal too, so the keys match the journal whatever the outcome.
    refresh_undo_keys(data);
}

// Sets the key's state; row 25 is drawn again only when it changed.
bool set_key(ScreenState& screen, int slot, bool on)
{
    const KeySlot key = find_key_slot(screen, slot);
    // An empty slot is tested first because it has no action whose flags could be read. A key
    // already in the wanted state also reports no change.
    if (key.empty || ((key.action->flags & key_flag::enabled) != 0) == on)
        return false;
    if (on)
        enable_key(screen, slot);
    else
        disable_key(screen, slot);
    return true;
}

void set_undo_keys(DataArea& data, bool undo, bool redo)
{
    // Both results are stored before they are combined: calling set_key inside the || would skip
    // REDO whenever UNDO had changed. Row 25 is drawn once for the two.
    const bool undo_changed = set_key(data.screen, undo_slot, undo);
    const bool redo_changed = set_key(data.screen, redo_slot, redo);
    if (undo_changed || redo_changed)
        redraw_message_line(data);
}

} // namespace

void end_step(DataArea& data)
{
    // The cursor row goes in with the text. show_step later uses a step's row to put the changed
    // line back where it was seen.
    if (record_step(data.journal, data.buffer.text, data.session.cursor.row) ==
        StepRecord::TooLarge)
        show_info(data, message_text(UndoMessage::TooLarge));
    refresh_undo_keys(data);
}

void end_line_step(DataArea& data)
{
    (void)commit_rows(data.buffer);  // when it does not fit, the line stays in its row
    end_step(data);
}

void restart_steps(DataArea& data)
{
    // The text as it stands becomes the new starting point, and the keys are set afterwards from
    // the restarted journal.
    restart_journal(data.journal, data.buffer.text);
    refresh_undo_keys(data);
}

void follow_new_lines(DataArea& data)
{
    follow_text(data.journal, data.buffer.text);
}

void undo_change(DataArea& data)
{
    take_step(data, undo_step, UndoMessage::NothingToUndo);
}

void redo_change(DataArea& data)
{
    take_step(data, redo_step, UndoMessage::NothingToRedo);
}

void refresh_undo_keys(DataArea& data)
{
    // In INPUT mode the keys are left as they are, even when the journal has changed.
    if (data.session.edit_mode != EditMode::Input)
        set_undo_keys(data, can_undo(data.journal), can_redo(data.journal));
}

void line_edit_begun(DataArea& data, const LineRecord& line)
{
    // The edit is still in the row and unknown to the journal, so can_undo could not report it
    // yet. UNDO is turned on directly and REDO off, unless the record is the dummy, which is
    // recognised by its address.
    if (data.session.edit_mode == EditMode::TextEditing && &line != &data.editing.dummy)
        set_undo_keys(data, true, false);
}

void undo_keys_off(DataArea& data)
{
    // The journal is not touched, so the next refresh_undo_keys outside INPUT mode can turn the
    // keys on again.
    set_undo_keys(data, false, false);
}

KeyResult key_undo(DataArea& data)
{
    undo_change(data);
    // Done is returned even when nothing could be undone, as take_step has already shown the
    // message.
    return KeyResult::Done;
}

KeyResult key_redo(DataArea& data)
{
    redo_change(data);
    return KeyResult::Done;
}

} // namespace veltrane
