#pragma once
// A buffer of a chosen capacity holding a given text, with the pools built
// and the default tab stops, and helpers to read it back as a string.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "buffer/line_store.hpp"

namespace veltrane::testing {

inline std::string text_of(const TextBuffer& text)
{
    return std::string(reinterpret_cast<const char*>(text.bytes.data()), text.end);
}

// The positions of a record's text up to and including its 0x0A, fillers shown as '~'.
inline std::string layout_of(const LineRecord& record)
{
    std::string out;
    for (std::uint8_t byte : record.text) {
        out += byte == tab_filler ? '~' : char(byte);
        if (byte == 0x0A)
            break;
    }
    return out;
}

// The characters of a record as they go into the buffer: fillers dropped, no 0x0A.
inline std::string characters_of(const LineRecord& record)
{
    std::string out;
    for (std::size_t p = 0; out.size() + 1 < record.length && p < record.text.size(); ++p) {
        if (record.text[p] != tab_filler)
            out += char(record.text[p]);
    }
    return out;
}

struct BufferFixture {
    std::unique_ptr<BufferState> state = std::make_unique<BufferState>();
    ProfileOptions options = default_profile_options();

    explicit BufferFixture(std::string_view text = "", std::uint16_t capacity = buffer_block_size)
    {
        reset_pools(*state);
        set_text(text, capacity);
    }

    void set_text(std::string_view text, std::uint16_t capacity)
    {
        TextBuffer& t = state->text;
        t.capacity = capacity;
        t.start = 0;
        t.end = std::uint16_t(text.size());
        t.free = std::uint16_t(capacity - text.size());
        t.flags = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            t.bytes[i] = std::uint8_t(text[i]);
    }

    BufferState& buffer() { return *state; }
    std::string text() const { return text_of(state->text); }
    LineRecord* row(int r) { return row_line(*state, r); }

    void fill_window(std::uint16_t offset = 0) { fill_rows(*state, options, 1, offset, 24); }

    // What typing leaves in a record: plain characters, no tabs, changed.
    static void retype(LineRecord& record, std::string_view text)
    {
        record.text.fill(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            record.text[i] = std::uint8_t(text[i]);
        record.text[text.size()] = 0x0A;
        record.length = std::uint8_t(text.size() + 1);
        record.flags |= line_flag::changed;
    }
};

} // namespace veltrane::testing
