// END's pass of an unchanged rest: the input's format says that the loader
// and the writer keep every byte; the host moves the bytes between the two
// open files. Touches the INPUT and OUTPUT slots.
#include "files/pass_through.hpp"

#include "data_area.hpp"
#include "files/file_format.hpp"
#include "files/file_slots.hpp"

namespace veltrane {

namespace {

// Every line of the rest comes out as it went in: bytes for bytes (CP437
// bytes both, or UTF-8 both), nothing dropped or split, the line ends of
// the output those of the input.
bool passes_unchanged(const DataArea& data, const FileSlot& input, const FileSlot& output)
{
    constexpr std::uint8_t not_now = slot_status::new_file | slot_status::in_place |
                                     slot_status::last_block | slot_status::at_eof;
    const TextFormat& format = input.format;
    const bool same_bytes = format.encoding == output.format.encoding;
    return (data.options.file_switches & file_switch::edit_in_place) == 0 &&
           (input.status & not_now) == 0 && (input.status & slot_status::open) != 0 &&
           (output.status & slot_status::open) != 0 && same_bytes && !loses_bytes(format) &&
           output.format.line_end == format.line_end;
}

} // namespace

PassedLines pass_unchanged_lines(DataArea& data)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    FileSlot& output = slot_of(data.files, SlotId::Output);
    const TextBuffer& text = data.buffer.text;
    if (text.end != text.start || !passes_unchanged(data, input, output))
        return PassedLines::None;
    const std::uint32_t from = input.read_position - input.read_count;
    const std::uint64_t to = input.format.lines_end;
    if (to <= from + text.capacity)
        return PassedLines::None;  // one load takes it
    const std::uint64_t length = to - from;
    // The output's waiting block goes after the copy, in the room left for
    // it; but UTF-8 beyond ASCII is written at the end of a file only: the
    // block goes first then.
    FileSlot* slot = &output;
    if (input.format.encoding == TextEncoding::Utf8 && input.format.beyond_ascii &&
        output.write_free != output.write_size) {
        if (!data.platform.files.may_copy_range(input.fcb, output.fcb))
            return PassedLines::None;
        if (!write_text_block(data, slot))
            return PassedLines::Failed;
        if (slot != &output || output.write_free != output.write_size)
            return PassedLines::None;  // a full disk moved the output: the blocks go on
    }
    const auto waiting = std::uint16_t(output.write_size - output.write_free);
    const std::uint64_t at = std::uint64_t(output.write_position) + waiting;
    if (at + length > largest_position)
        return PassedLines::None;  // the writes say the file is too large
    begin_dos_call(data, output);
    if (!data.platform.files.copy_range(input.fcb, from, output.fcb, at, length))
        return PassedLines::None;
    input.read_position = std::uint32_t(to);
    input.read_cursor = 0;
    input.read_count = 0;
    input.status &= std::uint8_t(~slot_status::buffer_valid);
    if (write_text_block(data, slot) && slot == &output && output.write_free == output.write_size) {
        output.write_position = std::uint32_t(output.write_position + length);
        return PassedLines::Copied;
    }
    // The copy is taken back: the input is read again from where it began,
    // and the output ends where its written bytes end.
    input.read_position = from;
    cut_file_at(data, output, output.write_position);
    return PassedLines::Failed;
}

} // namespace veltrane
