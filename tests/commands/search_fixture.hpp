#pragma once
// An editor on the command line over a small text, the whole file in the
// buffer, with commands typed into the command field and run through
// execute_command and the real command table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "data_area.hpp"
#include "editing/editor_fixture.hpp"
#include "files/files_state.hpp"
#include "screen/key_tables.hpp"
#include "session/command_line.hpp"

namespace veltrane::testing {

// Types the command into the field and presses Enter; the tones and row 25
// afterwards are its own.
inline void enter_command(test::Machine& m, DataArea& d, std::string_view typed)
{
    m.sound.tones.clear();
    clear_message(d);
    prepare_command_field(d);
    LineRecord& line = d.commands.command_line;
    std::ranges::copy(typed, line.text.begin());
    line.text[typed.size()] = 0x0A;
    line.length = std::uint8_t(typed.size() + 1);
    line.flags = line_flag::changed;
    execute_command(d);
}

struct SearchEditor : Editor {
    explicit SearchEditor(std::string_view text = "", std::uint16_t capacity = buffer_block_size)
        : Editor(text, capacity)
    {
        slot_of(d.files, SlotId::Input).status = slot_status::open | slot_status::at_eof;
        d.session.edit_mode = EditMode::CommandLine;
    }

    void enter(std::string_view typed) { enter_command(m, d, typed); }

    // Where the text cursor stands: row and text position.
    std::pair<int, int> cursor() const { return {d.session.cursor.row, d.session.cursor.column}; }

    // The columns of the row shown in the found-text highlight, as a string of marks.
    std::string highlight(int r)
    {
        std::string marks;
        for (int c = 9; c <= 80; ++c)
            marks += m.attribute_at(r, c) == attribute_of(d.screen, 6) ? '^' : ' ';
        while (!marks.empty() && marks.back() == ' ')
            marks.pop_back();
        return marks;
    }

    bool key_enabled(int slot)
    {
        const KeySlot found = find_key_slot(d.screen, slot);
        return !found.empty && (found.action->flags & key_flag::enabled) != 0;
    }

    bool modified() const { return (d.buffer.text.flags & buffer_flag::modified) != 0; }
};

} // namespace veltrane::testing
