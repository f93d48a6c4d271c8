// Figures for text editing on a full 64 KB buffer, through the real mode
// loops on the unit tests' fake platform: 10,000 characters typed (over
// lines, and inserted), 1,000 page moves down and up, and CHANGE of every
// occurrence of a letter over the whole text. The editor journals every
// change for UNDO, as it does when a file is loaded.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "../tests/support/fake_platform.hpp"
#include "buffer/journal.hpp"
#include "buffer/line_store.hpp"
#include "editing/undo.hpp"
#include "screen/key_tables.hpp"
#include "screen/window.hpp"
#include "session/edit_file.hpp"
#include "session/key_actions.hpp"
#include "session/mode_loops.hpp"

namespace {

using namespace veltrane;
using Clock = std::chrono::steady_clock;

// Lines of 60 characters until spare bytes are left (2,100: just above the
// minimum). AUTO SCROLL is on, so that Down on row 24 moves the window and
// the typed rows are written back.
void fill_buffer(DataArea& d, int spare)
{
    set_up_buffer(d.buffer, d.options, 4096);
    reset_edit_state(d);
    TextBuffer& text = d.buffer.text;
    std::uint16_t at = 0;
    for (int line = 0; at + 61 <= text.capacity - spare; ++line) {
        for (int i = 0; i < 60; ++i)
            text.bytes[at++] = std::uint8_t('a' + (line + i) % 26);
        text.bytes[at++] = 0x0A;
    }
    text.end = at;
    text.free = std::uint16_t(text.capacity - at);
    check_free_space(d.buffer);
    assign_key_list(d.screen, normal_key_list, d.screen.keys.actions);
    restart_steps(d);
    fill_rows(d.buffer, d.options, 1, 0, window_rows);
    write_status_fields(d.screen, d.options, d.buffer);
    redraw_rows(d, 1, window_rows);
    d.session.cursor = d.session.entry = {1, 2};
    d.session.edit_mode = EditMode::TextEditing;
    d.options.edit_switches |= edit_switch::auto_scroll;
}

// Runs the loops until the keys are used up; nanoseconds per key.
double run_keys(test::Machine& m, const std::string& script, int keys)
{
    m.keyboard.type(script);
    const auto start = Clock::now();
    try {
        run_mode_loops(*m.data);
    } catch (const std::runtime_error&) {
        // the keys are used up
    }
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return elapsed.count() / keys;
}

void bench_typing(bool insert)
{
    test::Machine m;
    // Inserted characters need room: 12,100 bytes free, 53 KB of text.
    fill_buffer(*m.data, insert ? 12100 : 2100);
    std::string script;
    int keys = 0;
    for (int typed = 0; typed < 10000; ++typed) {
        if (typed % 50 == 0) {
            script += insert ? "<Enter><Ins>" : "<Enter>";
            keys += insert ? 2 : 1;
        }
        script += char('A' + typed % 26);
        ++keys;
    }
    const unsigned text_size = m.data->buffer.text.end;
    const double ns = run_keys(m, script, keys);
    std::printf("%-8s 10,000 characters, Enter every 50, on %5u bytes: %8.0f ns per key, "
                "%5u bytes free after\n",
                insert ? "insert" : "overtype", text_size, ns, m.data->buffer.text.free);
}

// Forty pages down and forty back, 12.5 times: every move is taken, none
// is refused at an end of the text.
void bench_pages()
{
    test::Machine m;
    fill_buffer(*m.data, 2100);
    std::string script;
    for (int move = 0; move < 1000; ++move)
        script += (move / 40) % 2 == 0 ? "<PgDn>" : "<PgUp>";
    const double ns = run_keys(m, script, 1000);
    std::printf("1,000 page moves (12 rows each) on %5u bytes: %8.0f ns per move\n",
                m.data->buffer.text.end, ns);
}

// CHANGE from the first line of every "b" to "#" and back, ten times each:
// 2,397 occurrences a command over the whole text, the replacement as long
// as the text so that the buffer keeps its size.
void bench_change()
{
    test::Machine m;
    fill_buffer(*m.data, 2100);
    m.data->session.edit_mode = EditMode::CommandLine;
    std::string script;
    for (int round = 0; round < 10; ++round)
        script += "cf /b/#/ *<Enter>cf /#/b/ *<Enter>";
    const double ns = run_keys(m, script, 20);
    std::printf("20 CHANGE commands of every b, each on %5u bytes:   %8.0f ns per command\n",
                m.data->buffer.text.end, ns);
}

// The journal alone: the step boundary after a change of one line at the
// middle of the text, and after a change of every "b" from the first line
// to the last (the largest step a CHANGE makes): compare, keep, copy.
void bench_step_boundaries()
{
    test::Machine m;
    DataArea& d = *m.data;
    fill_buffer(d, 2100);
    TextBuffer& text = d.buffer.text;
    auto time_steps = [&](auto change) {
        constexpr int steps = 200;
        std::chrono::duration<double, std::nano> spent{};
        for (int i = 0; i < steps; ++i) {
            change(i);
            mark_modified(text);
            const auto start = Clock::now();
            (void)record_step(d.journal, text, 1);
            spent += Clock::now() - start;
        }
        return spent.count() / steps;
    };
    const double line = time_steps([&](int i) { text.bytes[text.end / 2] = std::uint8_t('a' + i % 26); });
    const double whole = time_steps([&](int i) {
        const std::uint8_t from = i % 2 == 0 ? 'b' : '#';
        for (std::uint16_t at = 0; at < text.end; ++at)
            if (text.bytes[at] == from)
                text.bytes[at] = i % 2 == 0 ? '#' : 'b';
    });
    std::printf("step boundary on %5u bytes: one line changed %8.0f ns, every b changed %8.0f ns\n",
                text.end, line, whole);
}

} // namespace

int main()
{
    bench_typing(false);
    bench_typing(true);
    bench_pages();
    bench_change();
    bench_step_boundaries();
    return 0;
}
