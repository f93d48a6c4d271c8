#pragma once
// An editor on the fake platform holding a given text: the buffer set up at
// a chosen capacity, the first window drawn, the function keys assigned.
// Keys typed with type() run through the real mode loops until they are
// used up; settle() then writes the window back as leaving a line would.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "buffer/line_store.hpp"
#include "editing/edit_field.hpp"
#include "editing/undo.hpp"
#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"
#include "session/edit_file.hpp"
#include "session/key_actions.hpp"
#include "session/mode_loops.hpp"
#include "support/fake_platform.hpp"

namespace veltrane::testing {

using Tones = std::vector<std::string>;

struct Editor {
    test::Machine m;
    DataArea& d = *m.data;

    explicit Editor(std::string_view text = "", std::uint16_t capacity = buffer_block_size)
    {
        set_up_buffer(d.buffer, d.options, 4096);
        reset_edit_state(d);
        TextBuffer& t = d.buffer.text;
        t.capacity = capacity;
        t.end = std::uint16_t(text.size());
        t.free = std::uint16_t(capacity - text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            t.bytes[i] = std::uint8_t(text[i]);
        check_free_space(d.buffer);
        assign_key_list(d.screen, normal_key_list, d.screen.keys.actions);
        restart_steps(d);  // the text as loaded: nothing to undo
        fill_rows(d.buffer, d.options, 1, 0, window_rows);
        write_status_fields(d.screen, d.options, d.buffer);
        redraw_rows(d, 1, window_rows);
        d.session.cursor = d.session.entry = {1, 1};
        d.session.edit_mode = EditMode::TextEditing;
    }

    // Types the keys in the given mode and runs the loops until they are used up.
    void type(std::string_view keys, EditMode mode = EditMode::TextEditing)
    {
        d.session.edit_mode = mode;
        m.keyboard.type(keys);
        try {
            run_mode_loops(d);
        } catch (const std::runtime_error&) {
            // the keys are used up
        }
    }

    // Writes the window back, each changed line tidied as leaving it does.
    void settle()
    {
        for (const RowEntry& row : d.buffer.rows)
            if (row.line != nullptr && (row.line->entry_options & entry_option::fixed) == 0 &&
                (row.line->flags & line_flag::changed) != 0)
                tidy_line(*row.line);
        ASSERT_TRUE(commit_rows(d.buffer));
    }

    std::string text()
    {
        return std::string(reinterpret_cast<const char*>(d.buffer.text.bytes.data()),
                           d.buffer.text.end);
    }

    // The 72 text columns of a row, trailing blanks dropped.
    std::string row(int r)
    {
        std::string s = m.row_text(r, 9, 80);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    // Row 25 without its trailing blanks.
    std::string message()
    {
        std::string s = m.row_text(25);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    LineRecord& line(int r) { return *row_line(d.buffer, r); }
    const Tones& tones() const { return m.sound.tones; }
};

// Lines "line 1\n" .. "line n\n".
inline std::string numbered_lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

} // namespace veltrane::testing
