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

std::uint8_t toggle(DataArea& data, std::uint8_t bit)
{
    data.options.edit_switches ^= bit;
    play(data, Service::ClickHigh);
    write_mode_field(data.screen, data.options);
    if (data.session.edit_mode == EditMode::CommandLine)
        draw_command_template(data);
    return 0;
}

} // namespace

std::uint8_t key_swap(DataArea& data)
{
    EditMode& mode = data.session.edit_mode;
    if (mode != EditMode::CommandLine) {
        mode = EditMode::CommandLine;
        return 0;
    }
    if (data.buffer.text.start == data.buffer.text.end) {
        data.session.cursor.row = 1;
        show_info(data, empty_buffer_input);
        mode = EditMode::Input;
        return 0;
    }
    mode = EditMode::TextEditing;
    return 0;
}

std::uint8_t key_line(DataArea& data)
{
    EditMode& mode = data.session.edit_mode;
    mode = mode == EditMode::PrefixArea ? EditMode::TextEditing : EditMode::PrefixArea;
    return 0;
}

std::uint8_t key_insert(DataArea& data)
{
    data.session.return_mode = data.session.edit_mode;
    data.session.edit_mode = EditMode::Input;
    return 0;
}

std::uint8_t key_mask(DataArea& data)
{
    return toggle(data, edit_switch::mask_input);
}

std::uint8_t key_scroll(DataArea& data)
{
    return toggle(data, edit_switch::auto_scroll);
}

std::uint8_t key_indent(DataArea& data)
{
    return toggle(data, edit_switch::auto_indent);
}

std::uint8_t key_wrap(DataArea& data)
{
    const std::uint8_t result = toggle(data, edit_switch::word_wrapping);
    if ((data.options.edit_switches & edit_switch::word_wrapping) != 0)
        clear_carry(data);
    return result;
}

} // namespace veltrane
