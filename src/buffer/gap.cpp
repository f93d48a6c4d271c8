// Opening and closing gaps in the text: one block move of the bytes after
// the place, the free-space accounting, and the marks carried along with
// the text they point at. Touches the TextBuffer and the marks.
#include <cstdint>
#include <cstring>

#include "buffer/line_store.hpp"

namespace veltrane {
namespace {

template <typename Shift>
void for_each_mark(BufferMarks& marks, Shift shift)
{
    if (marks.position_mark.set)
        shift(marks.position_mark.offset);
    for (TrackedOffset& mark : marks.block_marks) {
        if (mark.set)
            shift(mark.offset);
    }
}

} // namespace

void mark_modified(TextBuffer& text)
{
    text.flags |= buffer_flag::modified | buffer_flag::unjournalled;
}

bool move_text_up(BufferState& buffer, std::uint16_t offset, std::uint16_t count)
{
    TextBuffer& text = buffer.text;
    if (count > text.free || offset > text.end)
        return false;
    text.free = std::uint16_t(text.free - count);
    std::uint8_t* place = text.bytes.data() + offset;
    std::memmove(place + count, place, std::size_t(text.end - offset));
    text.end = std::uint16_t(text.end + count);
    text.flags |= buffer_flag::unjournalled;
    check_free_space(buffer);
    return true;
}

void move_text_down(BufferState& buffer, std::uint16_t offset, std::uint16_t count)
{
    TextBuffer& text = buffer.text;
    if (offset > text.end || count > offset)
        return;  // a removal before the start or past the end is a caller's fault
    std::uint8_t* place = text.bytes.data() + offset;
    std::memmove(place - count, place, std::size_t(text.end - offset));
    text.free = std::uint16_t(text.free + count);
    text.end = std::uint16_t(text.end - count);
    text.flags |= buffer_flag::unjournalled;
    check_free_space(buffer);
}

bool open_gap(BufferState& buffer, std::uint16_t offset, std::uint16_t count)
{
    if (!move_text_up(buffer, offset, count))
        return false;
    for_each_mark(buffer.marks, [offset, count](std::uint16_t& mark) {
        if (mark >= offset)
            mark = std::uint16_t(mark + count);
    });
    return true;
}

void close_gap(BufferState& buffer, std::uint16_t offset, std::uint16_t count)
{
    if (offset > buffer.text.end || count > offset)
        return;
    move_text_down(buffer, offset, count);
    const std::uint16_t removal = std::uint16_t(offset - count);
    for_each_mark(buffer.marks, [offset, count, removal](std::uint16_t& mark) {
        if (mark >= offset)
            mark = std::uint16_t(mark - count);
        else if (mark > removal)
            mark = removal;
    });
}

} // namespace veltrane
