// The function-key actions that switch modes (SWAP, LINE, INSERT) and the
// option toggles (MASK, SCROLL, INDENT, WRAP). Touch the mode byte, the
// return mode, the option switches and the MD status field.
#include "session/mode_actions.hpp"

#include "data_area.hpp"
#include "editing/input_lines.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr MessageString empty_buffer_input = " Text buffer empty. Editor has entered INPUT mode.\n";

// Flips one option by XOR, so a second press restores it and the other switches keep their state.
// The mode field is written after the flip because it is drawn from the new switches.
KeyResult toggle(DataArea& data, std::uint8_t bit)
{
    data.options.edit_switches ^= bit;
    play(data, Service::ClickHigh);
    write_mode_field(data.screen, data.options);
    if (data.session.edit_mode == EditMode::CommandLine)
        draw_command_template(data);
    return KeyResult::Done;
}

} // namespace

// Only sets the mode byte: the running mode loop ends once it sees the change, and run_mode_loops
// then picks the next loop.
KeyResult key_swap(DataArea& data)
{
    EditMode& mode = data.session.edit_mode;
    if (mode != EditMode::CommandLine) {
        mode = EditMode::CommandLine;
        return KeyResult::Done;
    }
    // With no text, text_mode_loop would fall straight back to the command line, so INPUT mode is
    // entered instead. Unlike key_insert, this leaves return_mode as it was.
    if (data.buffer.text.start == data.buffer.text.end) {
        data.session.cursor.row = 1;
        show_info(data, empty_buffer_input);
        mode = EditMode::Input;
        return KeyResult::Done;
    }
    mode = EditMode::TextEditing;
    return KeyResult::Done;
}

KeyResult key_line(DataArea& data)
{
    EditMode& mode = data.session.edit_mode;
    // From the prefix area back to the text, from any other mode into the prefix area.
    mode = mode == EditMode::PrefixArea ? EditMode::TextEditing : EditMode::PrefixArea;
    return KeyResult::Done;
}

KeyResult key_insert(DataArea& data)
{
    // Must be saved before the next line overwrites the mode.
    data.session.return_mode = data.session.edit_mode;
    data.session.edit_mode = EditMode::Input;
    return KeyResult::Done;
}

KeyResult key_mask(DataArea& data)
{
    return toggle(data, edit_switch::mask_input);
}

KeyResult key_scroll(DataArea& data)
{
    return toggle(data, edit_switch::auto_scroll);
}

KeyResult key_indent(DataArea& data)
{
    return toggle(data, edit_switch::auto_indent);
}

KeyResult key_wrap(DataArea& data)
{
    const KeyResult result = toggle(data, edit_switch::word_wrapping);
    // Tests the switch after the flip, so the carry is cleared only when wrapping has just gone
    // on.
    if ((data.options.edit_switches & edit_switch::word_wrapping) != 0)
        clear_carry(data.editing);
    return result;
}

} // namespace veltrane
