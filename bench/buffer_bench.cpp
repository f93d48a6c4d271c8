// Figures for the buffer primitives on a full 64 KB buffer: a one-byte gap
// opened and closed at the start of the text (the whole text moves each
// time), and commit_rows of a window of 24 changed rows at the top.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "buffer/line_store.hpp"

namespace {

using namespace veltrane;
using Clock = std::chrono::steady_clock;

BufferState state{};
ProfileOptions options = default_profile_options();

// Lines of 60 characters up to 2,100 bytes short of the block: 63 KB of text.
void fill_buffer()
{
    reset_pools(state);
    set_up_buffer(state, options, 4096);
    TextBuffer& text = state.text;
    std::uint16_t at = 0;
    for (int line = 0; at + 61 <= text.capacity - 2100; ++line) {
        for (int i = 0; i < 60; ++i)
            text.bytes[at++] = std::uint8_t('a' + (line + i) % 26);
        text.bytes[at++] = 0x0A;
    }
    text.end = at;
    text.free = std::uint16_t(text.capacity - at);
    check_free_space(state);
}

double nanoseconds_since(Clock::time_point start, int operations)
{
    const auto elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start);
    return elapsed.count() / operations;
}

void bench_gaps()
{
    constexpr int batch = 1000;  // one byte each: well inside the 2,100 free
    constexpr int rounds = 50;
    double open_ns = 0;
    double close_ns = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            if (!open_gap(state, 0, 1))
                std::printf("open_gap refused\n");
        }
        open_ns += nanoseconds_since(start, batch);
        start = Clock::now();
        for (int i = 0; i < batch; ++i)
            close_gap(state, 1, 1);
        close_ns += nanoseconds_since(start, batch);
    }
    std::printf("open_gap at the start, %u bytes of text moved: %8.0f ns per operation\n",
                unsigned(state.text.end), open_ns / rounds);
    std::printf("close_gap at the start, %u bytes of text moved: %7.0f ns per operation\n",
                unsigned(state.text.end), close_ns / rounds);
}

// Every row of the window changed: all grow by one character, or all give it back.
void change_rows(bool grow)
{
    for (int row = 1; row <= window_rows; ++row) {
        LineRecord* line = row_line(state, row);
        if (grow) {
            line->text[line->length - 1] = '+';
            line->text[line->length] = 0x0A;
            ++line->length;
        } else {
            --line->length;
            line->text[line->length - 1] = 0x0A;
            line->text[line->length] = 0;
        }
        line->flags |= line_flag::changed;
    }
}

void bench_commit(bool resize, std::string_view what)
{
    constexpr int operations = 20000;
    release_rows(state, 1, window_rows);
    fill_rows(state, options, 1, 61, window_rows);  // rows 1..24 all text lines
    double total = 0;
    for (int i = 0; i < operations; ++i) {
        if (resize) {
            change_rows(i % 2 == 0);
        } else {
            for (int row = 1; row <= window_rows; ++row) {
                LineRecord* line = row_line(state, row);
                line->text[0] = std::uint8_t(line->text[0] ^ 0x20);
                line->flags |= line_flag::changed;
            }
        }
        const auto start = Clock::now();
        if (!commit_rows(state))
            std::printf("commit_rows refused\n");
        total += nanoseconds_since(start, 1);
    }
    std::printf("commit_rows of 24 changed rows, %s: %8.0f ns per operation\n", what.data(),
                total / operations);
}

} // namespace

int main()
{
    fill_buffer();
    std::printf("buffer: capacity %u, text %u bytes, free %u\n", unsigned(state.text.capacity),
                unsigned(state.text.end), unsigned(state.text.free));
    bench_gaps();
    bench_commit(true, "each one byte longer or shorter (block move)");
    bench_commit(false, "same lengths (no block move)");
    return 0;
}
