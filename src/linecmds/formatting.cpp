// The paragraph-formatting line commands: fill, justify, centre and tabs to
// blanks. Each rewrites the block's lines in place, one output line at a
// time, through the gap primitives so that the marks move with the text.
// A dry run first measures the growth: a range whose result would not fit
// the free space is refused before any byte changes, so no word is lost or
// doubled.
#include "linecmds/formatting.hpp"

#include <algorithm>
#include <cstring>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "linecmds/line_commands.hpp"
#include "options/line_limits.hpp"
#include "screen/change_guard.hpp"
#include "screen/message_line.hpp"

namespace veltrane {
namespace {

constexpr std::size_t work_size = 140;  // the output line with its 0x0A

enum class Mode : std::uint8_t { Fill, Justify, Centre };

// One formatting run over the block. In a dry run nothing is written and
// growth records the largest size the text reaches beyond its start.
struct Run {
    DataArea& data;
    bool dry;
    Mode mode;
    std::array<std::uint8_t, work_size> out{};
    std::uint16_t length = 0;    // output characters, without the 0x0A
    std::uint16_t start = 0;     // where the output line will be written
    std::uint16_t consumed = 0;  // input bytes read since start
    std::uint16_t pos = 0;       // the input position
    std::uint16_t end = 0;       // just after the block's last byte
    std::uint16_t indent = 0;
    std::uint16_t gap = 0;
    std::uint16_t unformatted = 0;
    int size = 0;                // the text's growth so far
    int growth = 0;              // the largest growth seen
    bool failed = false;         // no room for a line, or a line too long
};

std::uint8_t at(const Run& r, std::uint16_t offset)
{
    return r.data.buffer.text.bytes[offset];
}

std::uint16_t base_indent(const DataArea& data)
{
    const std::uint8_t left = data.options.left_margin;
    return left == 0 ? 0 : std::uint16_t(left - 1);
}

std::uint16_t paragraph_indent(const DataArea& data)
{
    return std::uint16_t(base_indent(data) + data.options.para_indent);
}

void advance(Run& r, std::uint16_t count)
{
    r.pos = std::uint16_t(r.pos + count);
    r.consumed = std::uint16_t(r.consumed + count);
}

// Replaces the consumed bytes with the output line (and its 0x0A when
// with_newline); the next output line starts at the input position.
void write_out(Run& r, bool with_newline)
{
    if (r.failed)
        return;
    const std::uint16_t size = std::uint16_t(r.length + (with_newline ? 1 : 0));
    if (with_newline)
        r.out[r.length] = line_end_byte;
    const int diff = int(size) - int(r.consumed);
    if (!r.dry) {
        BufferState& buffer = r.data.buffer;
        const auto behind = std::uint16_t(r.start + r.consumed);
        if (diff > 0 && !open_gap(buffer, behind, std::uint16_t(diff))) {
            r.failed = true;
            return;
        }
        if (diff < 0)
            close_gap(buffer, behind, std::uint16_t(-diff));
        std::memcpy(buffer.text.bytes.data() + r.start, r.out.data(), size);
    }
    r.size += diff;
    r.growth = std::max(r.growth, r.size);
    // A dry run reads the text as it stands, so its positions stay.
    if (!r.dry) {
        r.pos = std::uint16_t(r.pos + diff);
        r.end = std::uint16_t(r.end + diff);
    }
    r.start = r.pos;
    r.length = 0;
    r.consumed = 0;
    r.gap = 0;
    r.indent = base_indent(r.data);
}

void emit(Run& r)
{
    write_out(r, true);
}

void insert_blanks(Run& r, std::uint16_t where, std::uint16_t count)
{
    std::memmove(r.out.data() + where + count, r.out.data() + where, r.length - where);
    std::memset(r.out.data() + where, ' ', count);
    r.length = std::uint16_t(r.length + count);
}

// The places where blanks run between words, past the indent.
std::uint16_t word_gaps(const Run& r, std::array<std::uint16_t, work_size>& gaps)
{
    std::uint16_t i = 0;
    while (i < r.length && r.out[i] == ' ')
        ++i;
    std::uint16_t count = 0;
    for (; i < r.length; ++i) {
        if (r.out[i] == ' ' && r.out[i - 1] != ' ')
            gaps[count++] = i;
    }
    return count;
}

// Widens a full line to end at the right margin, the larger gaps on the
// side the direction counter chooses.
void justify(Run& r)
{
    std::uint8_t& side = r.data.linecmds.justify_side;
    int extra = int(r.data.options.right_margin) - int(r.length);
    const bool from_right = (side & 1) != 0;
    side = std::uint8_t(side + 1);
    std::array<std::uint16_t, work_size> gaps{};
    while (extra > 0) {
        const std::uint16_t count = word_gaps(r, gaps);
        if (count == 0)
            return;
        const int per = std::max(1, extra / count);
        for (std::uint16_t k = 0; k < count && extra > 0; ++k) {
            const int g = from_right ? count - 1 - k : k;
            const auto add = std::uint16_t(std::min(per, extra));
            insert_blanks(r, gaps[std::size_t(g)], add);
            // Gaps to the right of this one moved along with it.
            for (std::size_t later = std::size_t(g) + 1; later < count; ++later)
                gaps[later] = std::uint16_t(gaps[later] + add);
            extra -= add;
        }
    }
}

void centre(Run& r)
{
    const int free = int(r.data.options.right_margin) - int(r.length);
    if (r.length == 0 || free < 2)
        return;
    insert_blanks(r, 0, std::uint16_t(free / 2));
    r.gap = 0;
}

void finish_full(Run& r)
{
    if (r.mode == Mode::Justify)
        justify(r);
    else if (r.mode == Mode::Centre)
        centre(r);
    emit(r);
}

bool sentence_end(std::uint8_t c)
{
    return c == '.' || c == '?' || c == '!' || c == ':' || c == ';';
}

bool blank(std::uint8_t c)
{
    return c == ' ' || c == '\t';
}

// The word at the input position runs to the next blank, tab or 0x0A.
std::uint16_t word_length(const Run& r)
{
    std::uint16_t at_end = r.pos;
    while (at_end < r.end && !blank(at(r, at_end)) && at(r, at_end) != line_end_byte)
        ++at_end;
    return std::uint16_t(at_end - r.pos);
}

// Reads the words of one input line into output lines; the input position
// ends past the line's 0x0A.
void format_words(Run& r)
{
    const std::uint16_t margin = r.data.options.right_margin;
    while (!r.failed) {
        std::uint16_t blanks = r.length == 0 ? r.indent : r.gap;
        while (r.pos < r.end && blank(at(r, r.pos)))
            advance(r, 1);
        if (r.pos >= r.end || at(r, r.pos) == line_end_byte) {
            if (r.pos < r.end)
                advance(r, 1);
            if (r.mode == Mode::Centre)
                centre(r);
            return;
        }
        const std::uint16_t word = word_length(r);
        if (r.length + blanks + word > margin) {
            if (r.length != 0) {
                finish_full(r);
                continue;
            }
            ++r.unformatted;
            blanks = 0;
        }
        if (std::size_t(r.length + blanks + word) >= work_size) {
            r.failed = true;
            return;
        }
        std::memset(r.out.data() + r.length, ' ', blanks);
        std::memcpy(r.out.data() + r.length + blanks, r.data.buffer.text.bytes.data() + r.pos,
                    word);
        r.length = std::uint16_t(r.length + blanks + word);
        advance(r, word);
        r.gap = sentence_end(r.out[r.length - 1]) ? 2 : 1;
        if (int(margin) - int(r.length) < 2)
            finish_full(r);
    }
}

bool blank_line(const Run& r)
{
    for (std::uint16_t i = r.pos; i < r.end && at(r, i) != line_end_byte; ++i) {
        if (!blank(at(r, i)))
            return false;
    }
    return true;
}

void skip_line(Run& r)
{
    while (r.pos < r.end && at(r, r.pos) != line_end_byte)
        advance(r, 1);
    if (r.pos < r.end)
        advance(r, 1);
}

void format_line(Run& r)
{
    if (!blank_line(r)) {
        format_words(r);
        // A line that ended full leaves nothing to emit for its 0x0A.
        if (r.mode == Mode::Centre)
            write_out(r, r.length != 0);
        return;
    }
    skip_line(r);
    if (r.mode == Mode::Centre) {
        emit(r);
        return;
    }
    // A paragraph break: the open line, then one empty line.
    if (r.length != 0)
        emit(r);
    emit(r);
    r.indent = paragraph_indent(r.data);
}

void expand_tabs(Run& r)
{
    const auto& fill = r.data.options.tab_fill;
    while (r.pos < r.end && at(r, r.pos) != line_end_byte && !r.failed) {
        const std::uint8_t c = at(r, r.pos);
        const std::uint16_t width = c == '\t' ? std::uint16_t(1 + fill[r.length]) : 1;
        if (std::size_t(r.length + width) >= work_size) {
            r.failed = true;
            return;
        }
        std::memset(r.out.data() + r.length, c == '\t' ? ' ' : c, width);
        r.length = std::uint16_t(r.length + width);
        advance(r, 1);
    }
    if (r.pos < r.end)
        advance(r, 1);
    emit(r);
}

void run_block(Run& r, bool tabs)
{
    const BlockOperation& op = r.data.linecmds.block;
    r.start = r.pos = op.block_start;
    r.end = std::uint16_t(op.block_end + 1);
    r.indent = tabs || r.mode == Mode::Centre ? base_indent(r.data) : paragraph_indent(r.data);
    while (r.pos < r.end && !r.failed) {
        if (tabs)
            expand_tabs(r);
        else
            format_line(r);
    }
    if (!tabs && r.mode != Mode::Centre && !r.failed)
        write_out(r, r.length != 0);
}

bool refused(DataArea& data)
{
    return !may_change_text(data, ChangeCheck::ReadOnly);
}

void show_unformatted(DataArea& data, std::uint16_t count)
{
    constexpr std::string_view text = formatting_texts[std::size_t(FormatMessage::Unformatted)];
    static std::array<char, text.size()> message{};
    std::memcpy(message.data(), text.data(), text.size());
    std::array<std::uint8_t, 5> digits{};
    format_number5(count, digits);
    std::memcpy(message.data(), digits.data(), digits.size());
    show_error(data, MessageString(message.data(), message.size()));
}

std::uint8_t format_block(DataArea& data, Mode mode, bool tabs)
{
    if (refused(data))
        return line_result::finished;
    if (!tabs && data.options.right_margin == 0) {
        show_error(data, formatting_texts[std::size_t(FormatMessage::NoRightMargin)]);
        return line_result::finished;
    }
    const std::uint8_t side = data.linecmds.justify_side;
    Run trial{data, true, mode};
    run_block(trial, tabs);
    data.linecmds.justify_side = side;
    const TextBuffer& text = data.buffer.text;
    const bool short_of_room = trial.growth > 0 &&
                               (is_below_minimum(text) ||
                                text.free < minimum_free || text.free - minimum_free < trial.growth);
    if (trial.failed || short_of_room) {
        show_error(data, formatting_texts[std::size_t(trial.failed ? FormatMessage::TooLong
                                                                   : FormatMessage::NoSpace)]);
        return line_result::finished;
    }
    Run real{data, false, mode};
    run_block(real, tabs);
    mark_modified(data.buffer.text);
    check_free_space(data.buffer);
    data.linecmds.block.window_line = data.linecmds.block.block_start;
    if (real.failed)
        show_error(data, formatting_texts[std::size_t(FormatMessage::NoSpace)]);
    else if (real.unformatted != 0)
        show_unformatted(data, real.unformatted);
    return line_result::finished | line_result::rebuild;
}

} // namespace

std::uint8_t line_fill(DataArea& data)
{
    return format_block(data, Mode::Fill, false);
}

std::uint8_t line_justify(DataArea& data)
{
    return format_block(data, Mode::Justify, false);
}

std::uint8_t line_centre(DataArea& data)
{
    return format_block(data, Mode::Centre, false);
}

std::uint8_t line_tabs(DataArea& data)
{
    return format_block(data, Mode::Fill, true);
}

} // namespace veltrane
