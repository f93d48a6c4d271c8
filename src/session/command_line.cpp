// The command line: its loop, running a typed command and the RECALL action. Writes the
// command field, the recall ring and the shared TokenList; the window is redrawn through the
// text window's drawing, and the other keys go to the key dispatch.
#include "session/command_line.hpp"

#include <span>

#include "commands/command_messages.hpp"
#include "commands/command_recall.hpp"
#include "commands/search_engine.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "editing/undo.hpp"
#include "screen/display.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"
#include "session/dispatch.hpp"
#include "session/key_actions.hpp"

namespace veltrane {

namespace {

std::span<std::uint8_t> field_text(LineRecord& line)
{
    return std::span<std::uint8_t>(line.text).first(command_field_size);
}

// The window above the command row, rows 1 to 23 with the current line highlighted, and the
// command row's template.
void redraw_window(DataArea& data)
{
    redraw_rows(data, 1, window_rows);
    refresh_highlight(data);
    redraw_found_text(data);
}

// How the field's editing ended.
enum class FieldEnd : std::uint8_t {
    Enter,   // run the command
    Reload,  // RECALL asked for the field to be prepared again
    Leave,   // a key action changed EditMode
};

// Edits the field from its first position until Enter, a reload or a change of mode; Ctrl+End
// starts it again empty. Other keys are dispatched with the text cursor as the entry
// position, so that the window's movement keys work on the text and not on the field.
FieldEnd edit_command_field(DataArea& data)
{
    LineRecord& line = data.commands.command_line;
    FieldStart start = (line.flags & line_flag::is_new) != 0 ? FieldStart::Empty
                                                             : FieldStart::KeepText;
    for (;;) {
        const FieldExit exit = edit_field(data, line, command_field_row, 1, start);
        start = FieldStart::KeepText;
        if ((line.flags & line_flag::erase) != 0) {
            line.flags = std::uint8_t(line.flags & ~line_flag::erase);
            start = FieldStart::Empty;
            continue;
        }
        if (exit.code == field_exit::enter)
            return FieldEnd::Enter;
        data.session.entry = data.session.cursor;
        if (dispatch_key(data, KeyCode(exit.code), command_key_table) == KeyResult::Again)
            return FieldEnd::Reload;
        if (data.session.edit_mode != EditMode::CommandLine)
            return FieldEnd::Leave;
        redraw_window(data);
        draw_command_row(data);
    }
}

} // namespace

void execute_command(DataArea& data, std::span<const CommandRow> table)
{
    CommandState& commands = data.commands;
    LineRecord& line = commands.command_line;
    save_command(commands.recall, line);
    if (line.length <= 1)
        return;
    if (tokenize(field_text(line), commands.tokens, blank) == 0)
        return;
    // Only the command word is folded; the arguments reach the handler as typed.
    const std::span<std::uint8_t> word = token_word(field_text(line), commands.tokens, 1);
    fold_upper(word);
    const CommandRow* row = find_table_row(table, RowKind::Command, word);
    if (row == nullptr || row->run == nullptr || row->run(data) == CommandResult::NotBuilt)
        show_error(data, message_text(CommandMessage::NotRecognized));
}

void command_line_loop(DataArea& data)
{
    enable_key(data.screen, recall_slot);
    redraw_message_line(data);
    data.commands.recall.position = 0;
    FieldEnd end = FieldEnd::Reload;
    while (end != FieldEnd::Leave) {
        redraw_window(data);
        prepare_command_field(data);
        insert_state_off(data);
        end = edit_command_field(data);
        if (end == FieldEnd::Enter) {
            execute_command(data);
            if (data.session.edit_mode != EditMode::CommandLine)
                end = FieldEnd::Leave;
        }
        end_step(data);  // each command or key run from here is one step
    }
    // Row 24 is a row of the text window again.
    redraw_rows(data, command_field_row, 1);
    disable_key(data.screen, recall_slot);
    redraw_message_line(data);
}

void draw_command_row(DataArea& data)
{
    draw_command_template(data);
    const LineRecord& line = data.commands.command_line;
    // An empty field would blank the status fields; the template shows it well enough.
    if (line.length > 0)
        draw_record(data, command_field_row, line);
}

void prepare_command_field(DataArea& data)
{
    switch (prepare_command_line(data.commands.recall, data.commands.command_line)) {
    case RecallStart::Empty:
        break;
    case RecallStart::Recalled:
        draw_command_row(data);
        break;
    case RecallStart::EmptyEntry:
        play(data, Service::ClickLow);
        break;
    }
}

// Advances the recall position; Again makes the loop prepare the field again, which loads
// the command of the new position or, back at 0, empties the field.
KeyResult key_recall(DataArea& data)
{
    return step_recall(data.commands.recall) == RecallStep::Reload ? KeyResult::Again
                                                                    : KeyResult::Done;
}

} // namespace veltrane
