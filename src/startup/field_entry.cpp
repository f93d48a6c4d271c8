// The options screens' own entry on a fixed-width field: overtype and
// insert, Backspace, Del, Home, End, Ctrl+End, and the exit codes of the
// line editor. The fields hold plain characters (no tabs laid out), so the
// rules are the line editor's for a line without tab fill.
#include "startup/field_entry.hpp"

#include <algorithm>

#include "data_area.hpp"
#include "screen/display.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

// Characters in the record, without the 0x0A.
int char_count(const LineRecord& line)
{
    return line.length > 0 ? line.length - 1 : 0;
}

void set_count(LineRecord& line, int count)
{
    line.text[std::size_t(count)] = 0x0A;
    std::fill(line.text.begin() + count + 1, line.text.end(), std::uint8_t(0));
    line.length = std::uint8_t(count + 1);
}

void redraw(DataArea& data, const LineRecord& line, int row, int position)
{
    draw_record(data, row, line);
    set_cursor(data, row, line.screen_column_offset + position - 1);
}

// Stores c at the position; true when the field is now full (the n-th place reached).
bool store(DataArea& data, LineRecord& line, int& position, std::uint8_t c)
{
    const int width = line.maximum_length - 1;
    int count = char_count(line);
    const bool insert = (data.platform.keyboard.shift_state & shift_bit::insert) != 0;
    if (insert && position <= count) {
        if (count == width) {
            play(data, Service::ClickLow);  // nothing may fall off the end
            return false;
        }
        std::copy_backward(line.text.begin() + position - 1, line.text.begin() + count,
                           line.text.begin() + count + 1);
        ++count;
    }
    for (; count < position; ++count)
        line.text[std::size_t(count)] = ' ';
    line.text[std::size_t(position - 1)] = c;
    set_count(line, count);
    line.flags |= line_flag::changed;
    return ++position > width;
}

void remove_at(LineRecord& line, int position)
{
    const int count = char_count(line);
    if (position > count)
        return;
    std::copy(line.text.begin() + position, line.text.begin() + count,
              line.text.begin() + position - 1);
    set_count(line, count - 1);
    line.flags |= line_flag::changed;
}

// A KeyCode: moves within the field or gives the exit code (negative: stay).
int act_on_code(LineRecord& line, KeyCode code, int& position)
{
    const int width = line.maximum_length - 1;
    switch (code) {
    case KeyCode::Left:
        return position > 1 ? (--position, -1) : 1;
    case KeyCode::Right:
        return position < width ? (++position, -1) : 2;
    case KeyCode::Home:
        position = 1;
        return -1;
    case KeyCode::End:
        position = std::min(char_count(line) + 1, width);
        return -1;
    case KeyCode::Delete:
        remove_at(line, position);
        return -1;
    case KeyCode::Backspace:
        if (position > 1)
            remove_at(line, --position);
        return -1;
    case KeyCode::CtrlEnd:
        set_count(line, 0);
        line.flags |= line_flag::changed | line_flag::erase;
        return 0x17;
    default:
        return int(code);
    }
}

} // namespace

std::uint8_t enter_field(DataArea& data, LineRecord& line, int row)
{
    int position = 1;
    redraw(data, line, row, position);
    show_cursor(data);
    for (;;) {
        const Key key = read_key(data);
        int exit_code = -1;
        if (key.is_code) {
            exit_code = act_on_code(line, key.code(), position);
        } else if (key.value == 0x0D) {
            exit_code = 0;
        } else {
            const bool fold = (line.entry_options & entry_option::fold_upper) != 0;
            if (store(data, line, position, fold ? fold_upper(key.value) : key.value))
                exit_code = 0;
        }
        redraw(data, line, row, std::min<int>(position, line.maximum_length - 1));
        if (exit_code >= 0)
            return std::uint8_t(exit_code);
    }
}

} // namespace veltrane
