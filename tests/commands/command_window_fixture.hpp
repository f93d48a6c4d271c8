#pragma once
// A window over a text of 100 numbered lines on the command line, and commands typed into the
// command field and run through execute_command with the real command table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/line_store.hpp"
#include "commands/search_fixture.hpp"
#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"
#include "session/command_line.hpp"
#include "session/key_actions.hpp"
#include "support/fake_platform.hpp"

namespace veltrane::testing {

using Tones = std::vector<std::string>;

class CommandWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_up_buffer(d.buffer, d.options, 4096);
        TextBuffer& text = d.buffer.text;
        for (int n = 1; n <= 100; ++n) {
            for (char c : "line " + std::to_string(n))
                text.bytes[text.end++] = std::uint8_t(c);
            text.bytes[text.end++] = 0x0A;
        }
        text.free = std::uint16_t(text.capacity - text.end);
        check_free_space(d.buffer);
        reset_pools(d.buffer);
        fill_rows(d.buffer, d.options, 1, text.start, window_rows);
        assign_key_list(d.screen, normal_key_list, d.screen.keys.actions);
        write_status_fields(d.screen, d.options, d.buffer);
        d.session.edit_mode = EditMode::CommandLine;
        d.session.cursor = d.session.entry = {1, 1};
        redraw_rows(d, 1, window_rows);
    }

    void enter(std::string_view typed) { enter_command(m, d, typed); }

    // The text of the line in a row, or the marker it shows.
    std::string row(int r)
    {
        const LineRecord* line = row_line(d.buffer, r);
        if (line == nullptr)
            return "(none)";
        if (line == &d.buffer.start_marker)
            return "START";
        if (line == &d.buffer.end_marker)
            return "END";
        if (line == &d.commands.scale_line)
            return "SCALE";
        return {line->text.begin(), line->text.begin() + line->length - 1};
    }

    // Row 25 without its trailing blanks.
    std::string message()
    {
        std::string s = m.row_text(25);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    const Tones& tones() const { return m.sound.tones; }

    test::Machine m;
    DataArea& d = *m.data;
};

} // namespace veltrane::testing
