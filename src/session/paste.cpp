// A paste in text editing, in one change of the buffer: the window written
// back, one gap opened at the cursor's place and filled with the pasted
// text by the loader's line rules, the window filled again around the
// cursor. Reads the keyboard's paste area; writes the buffer only through
// open_gap, so the marks move with the text.
#include "session/paste.hpp"

#include <algorithm>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "editing/scrolling.hpp"
#include "editing/undo.hpp"
#include "files/file_messages.hpp"
#include "files/load_lines.hpp"
#include "screen/display.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"
#include "session/text_modes.hpp"

namespace veltrane {

namespace {

constexpr MessageString paste_cut_message =
    "Text buffer too full for all of the paste: it was CUT.\n";

// Where on the cursor row the paste goes.
struct PastePlace {
    std::uint16_t insertion = 0;  // the buffer offset the pasted text goes in at
    std::uint16_t blanks = 0;     // blanks before it, up to a cursor past the line's end
    std::uint16_t before = 0;     // characters of the line before the pasted text, blanks included
    std::uint16_t after = 0;      // characters of the line after it
    bool own_lines = false;       // on a marker row: the paste is whole lines of its own
};

// What the pasted text becomes in the buffer, with as much as fits into room bytes.
struct PasteRun {
    std::uint32_t bytes = 0;   // bytes written, line ends and splits included
    std::uint16_t piece = 0;   // characters of the last line so far
    std::uint16_t splits = 0;
    std::uint32_t refused = 0;  // characters typing would refuse
    bool beyond_ascii = false;  // of them, characters beyond ASCII this text takes none of
    bool cut = false;          // a character did not fit
    bool any = false;          // at least one character went in
};

// The cursor row's place; false on a row that takes no text (a scale line).
bool paste_place(DataArea& data, PastePlace& place)
{
    BufferState& buffer = data.buffer;
    const TextBuffer& text = buffer.text;
    const LineRecord* line = row_line(buffer, data.session.cursor.row);
    if (line == nullptr || line == &buffer.end_marker) {
        place = PastePlace{text.end, 0, 0, 0, true};
        return true;
    }
    if (line == &buffer.start_marker) {
        place = PastePlace{text.start, 0, 0, 0, true};
        return true;
    }
    if ((line->entry_options & entry_option::fixed) != 0)
        return false;
    const int characters = line->stored_length - (line->continues ? 0 : 1);
    int taken = 0;
    int blanks = 0;
    const int column = std::clamp<int>(data.session.cursor.column, 1, line_text_size);
    for (int p = 1; p < column; ++p) {
        if (line->text[std::size_t(p - 1)] == tab_filler)
            continue;  // the fill of a tab is the tab's
        if (taken < characters)
            ++taken;
        else
            ++blanks;
    }
    const auto insertion = std::uint16_t(line->buffer_offset + taken);
    std::uint16_t end = insertion;
    while (end < text.end && text.bytes[end] != line_end_byte)
        ++end;
    place = PastePlace{insertion, std::uint16_t(blanks),
                       std::uint16_t(insertion - line_start(text, insertion) + blanks),
                       std::uint16_t(end - insertion), false};
    return true;
}

// Runs the pasted text through the line rules, each byte to store(byte):
// the blanks first (once a character goes in), a line end before a
// character that would make a line longer than 139, the pasted line ends
// as line ends. Stops before the first character whose bytes would pass room.
template <typename Store>
PasteRun run_paste(const DataArea& data, const PastePlace& place, std::uint32_t room, Store store)
{
    const PasteArea& paste = data.platform.keyboard.paste;
    PasteRun run;
    run.piece = std::uint16_t(place.before - place.blanks);
    const bool ascii_only = !beyond_ascii_refusal(data.files).empty();
    for (std::uint32_t at = 0; at < paste.length; ++at) {
        const std::uint8_t pasted = paste.bytes[at];
        Key key{};
        const bool is_line_end = pasted == pasted_line_end;
        if (!is_line_end && (pasted == 0x08 || !accept_character(data, pasted, key))) {
            ++run.refused;
            continue;
        }
        if (!is_line_end && ascii_only && key.value >= 0x80) {
            ++run.refused;
            run.beyond_ascii = true;
            continue;
        }
        // Blanks lead up to a cursor past the line's end only for a character there.
        const std::uint32_t blanks = run.any || is_line_end ? 0 : place.blanks;
        const std::uint16_t piece = std::uint16_t(run.piece + blanks);
        const bool split = !is_line_end && piece >= longest_line;
        const std::uint32_t cost = blanks + (split ? 1 : 0) + 1;
        if (run.bytes + cost > room) {
            run.cut = true;
            break;
        }
        for (std::uint32_t b = 0; b < blanks; ++b)
            store(std::uint8_t(' '));
        run.piece = piece;
        if (split) {
            store(line_end_byte);
            ++run.splits;
            run.piece = 0;
        }
        store(is_line_end ? line_end_byte : key.value);
        run.piece = is_line_end ? 0 : std::uint16_t(run.piece + 1);
        run.bytes += cost;
        run.any = true;
    }
    return run;
}

// The cursor just after the pasted text, the window filled around it.
void show_after_paste(DataArea& data, std::uint16_t top, std::uint16_t at)
{
    BufferState& buffer = data.buffer;
    fill_window_holding(data, top, at);
    int row = row_of_offset(data.buffer, at);
    int column = 1;
    if (row != 0) {
        column = std::min<int>(position_of_offset(*row_line(buffer, row), at), longest_line);
    } else {
        // The offset is the text's end: the END OF TEXT row.
        row = 1;
        for (int r = 1; r <= window_rows; ++r)
            if (row_line(buffer, r) == &buffer.end_marker)
                row = r;
    }
    data.session.cursor = {std::uint8_t(column), std::uint8_t(row)};
    data.session.entry = data.session.cursor;
    if (!show_cursor_column(data))
        redraw_rows(data, 1, window_rows);
    refresh_highlight(data);
}

} // namespace

void paste_into_text(DataArea& data)
{
    BufferState& buffer = data.buffer;
    TextBuffer& text = buffer.text;
    if (!commit_rows(buffer) || (text.flags & buffer_flag::below_minimum) != 0) {
        show_error(data, message_text(FileMessage::BelowMinimum));
        return;
    }
    end_step(data);  // the typing on the line before is a step of its own, the paste another
    PastePlace place;
    if (!paste_place(data, place)) {
        show_error(data, message_text(FileMessage::NotAllowedHere));
        return;
    }
    const std::uint16_t top = window_top(data.buffer);
    // One byte stays for the line end that closes the last pasted line.
    const std::uint32_t room = text.free > minimum_free + 2 ? text.free - minimum_free - 2 : 0;
    const PasteRun planned = run_paste(data, place, room, [](std::uint8_t) {});
    std::uint32_t written = 0;
    PasteRun run = planned;
    const bool at_text_end = place.insertion == text.end;
    if (planned.any && open_gap(buffer, place.insertion, std::uint16_t(planned.bytes))) {
        std::uint8_t* into = text.bytes.data() + place.insertion;
        run = run_paste(data, place, room, [into, &written](std::uint8_t b) { into[written++] = b; });
        std::uint16_t after = std::uint16_t(place.insertion + written);
        const bool needs_end = place.own_lines && text.bytes[after - 1] != line_end_byte;
        // The rest of the cursor line follows the last pasted line; split as the loader would.
        const bool split_rest = !place.own_lines && run.piece + place.after > longest_line;
        if (needs_end || split_rest) {
            const auto at = std::uint16_t(after + (split_rest ? longest_line - run.piece : 0));
            if (open_gap(buffer, at, 1)) {
                text.bytes[at] = line_end_byte;
                run.splits = std::uint16_t(run.splits + (split_rest ? 1 : 0));
                if (needs_end)
                    ++after;
            }
        }
        text.flags |= buffer_flag::modified;
        check_free_space(buffer);
        write_space_field(data.screen, buffer);
        show_after_paste(data, top, at_text_end ? text.end : after);
    }
    if (run.refused != 0 || data.platform.keyboard.paste.left_out != 0)
        play(data, Service::ClickLow);
    if (run.beyond_ascii)
        show_error(data, beyond_ascii_refusal(data.files));
    report_splits(data, run.splits);
    if (run.cut || data.platform.keyboard.paste.cut)
        show_error(data, paste_cut_message);
}

KeyResult key_paste_text(DataArea& data)
{
    paste_into_text(data);
    return KeyResult::Done;
}

} // namespace veltrane
