// The recovery image: building it from the text and the slots, checking
// one read back, and rebuilding the file from it through END's writing.
// Touches the INPUT and OUTPUT slots and the buffer's text; the image file
// itself is the host's.
#include "files/recovery_image.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "files/file_slots.hpp"
#include "files/hangup_save.hpp"
#include "files/segments.hpp"

namespace veltrane {

namespace {

constexpr std::array<std::uint8_t, 8> recovery_image_magic{'V', 'E', 'L', 'T', 'R', 'C', 'V', 0x1A};
constexpr std::uint8_t recovery_image_version = 2;  // 2: the format in the record

struct Checksum {
    std::uint32_t value = 2166136261u;  // FNV-1a, 32 bits
    void add(std::span<const std::uint8_t> bytes)
    {
        for (std::uint8_t b : bytes)
            value = (value ^ b) * 16777619u;
    }
};

std::span<const std::uint8_t> bytes_of(const RecoveryImageHeader& header)
{
    return {reinterpret_cast<const std::uint8_t*>(&header), sizeof header};
}

void put_name(std::array<std::uint8_t, 12>& to, const FileControlBlock& fcb)
{
    to[0] = fcb.drive;
    std::ranges::copy(fcb.name, to.begin() + 1);
    std::ranges::copy(fcb.extension, to.begin() + 9);
}

FileControlBlock block_named(const std::array<std::uint8_t, 12>& from)
{
    FileControlBlock fcb{};
    fcb.drive = from[0];
    std::copy_n(from.begin() + 1, 8, fcb.name.begin());
    std::copy_n(from.begin() + 9, 3, fcb.extension.begin());
    fcb.record_size = {1, 0};
    return fcb;
}

// The parts of an image as they are stored: the header, the waiting
// bytes, then the text in runs. A run that is not in the buffer (a changed
// row, settled on a copy) is kept here.
struct ImageParts {
    const TextBuffer* text = nullptr;
    std::array<std::span<const std::uint8_t>, 60> parts{};
    std::size_t count = 0;
    std::array<std::array<std::uint8_t, line_text_size + 1>, window_rows> rows{};
    std::size_t rows_used = 0;
    std::uint32_t text_length = 0;
    bool overflow = false;
};

void take_run(void* context, std::span<const std::uint8_t> run)
{
    ImageParts& image = *static_cast<ImageParts*>(context);
    if (run.empty())
        return;
    const std::uint8_t* base = image.text->bytes.data();
    const bool in_buffer = run.data() >= base && run.data() < base + image.text->bytes.size();
    if (image.count == image.parts.size() || (!in_buffer && image.rows_used == image.rows.size())) {
        image.overflow = true;
        return;
    }
    if (!in_buffer) {
        auto& kept = image.rows[image.rows_used++];
        std::copy(run.begin(), run.end(), kept.begin());
        run = std::span(kept).first(run.size());
    }
    image.parts[image.count++] = run;
    image.text_length += std::uint32_t(run.size());
}

bool switch_on(const DataArea& data, std::uint8_t bit)
{
    return (data.options.file_switches & bit) != 0;
}

bool text_modified(const DataArea& data)
{
    if ((data.buffer.text.flags & buffer_flag::modified) != 0)
        return true;
    for (const RowEntry& row : data.buffer.rows)
        if (row.line != nullptr && (row.line->entry_options & entry_option::fixed) == 0 &&
            (row.line->flags & (line_flag::changed | line_flag::is_new | line_flag::erase)) != 0)
            return true;
    return false;
}

// What an image is stored for: the input, or for a new input its output.
const FileControlBlock& image_key(DataArea& data)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    const bool new_input = (input.status & slot_status::new_file) != 0;
    return slot_of(data.files, new_input ? SlotId::Output : SlotId::Input).fcb;
}

void settle_copy(LineRecord& record)
{
    tidy_line(record);
}

// The input's size as DOS reports it at an open; 0xFFFFFFFF when it cannot be opened.
std::array<std::uint8_t, 4> input_size_now(DataArea& data, const FileSlot& input)
{
    FileControlBlock probe = input.fcb;
    begin_dos_call(data, input);
    const std::uint8_t opened = data.platform.files.open(probe);
    const bool passed = took_pending_error(data);
    if (opened != 0 || passed)
        return {0xFF, 0xFF, 0xFF, 0xFF};
    // The editor's size of the file, as the slot had it: a UTF-8 file's
    // characters.
    (void)data.platform.files.text_format(probe);
    (void)data.platform.files.close(probe);
    return probe.file_size;
}

// The first bytes of the input (what went back into it in place) into the
// new output, a block at a time through the MERGE slot's read buffer.
bool copy_written_part(DataArea& data, FileSlot& input, FileSlot& output, std::uint32_t written)
{
    FileServices& dos = data.platform.files;
    std::array<std::uint8_t, block_size>& area = slot_of(data.files, SlotId::Merge).read_area;
    for (std::uint32_t at = 0; at < written; at += block_size) {
        std::uint16_t count = std::uint16_t(std::min<std::uint32_t>(block_size, written - at));
        const std::uint16_t wanted = count;
        dos.set_transfer_address(area);
        store_le32(input.fcb.random_record, at);
        begin_dos_call(data, input);
        (void)dos.random_block_read(input.fcb, count);
        if (took_pending_error(data) || count != wanted)
            return false;
        dos.set_transfer_address(std::span(area).first(count));
        store_le32(output.fcb.random_record, at);
        begin_dos_call(data, output);
        if (dos.random_block_write(output.fcb, count) != WriteResult::Ok ||
            took_pending_error(data) || count != wanted)
            return false;
    }
    return true;
}

// Cuts a file off at size (DOS: a block write of no records sets the size).
bool cut_at(DataArea& data, FileSlot& slot, std::uint32_t size)
{
    store_le32(slot.fcb.random_record, size);
    std::uint16_t none = 0;
    begin_dos_call(data, slot);
    return data.platform.files.random_block_write(slot.fcb, none) == WriteResult::Ok &&
           !took_pending_error(data);
}

// The slots set up as the editing was when the image was stored: the input
// read up to the unread rest, the output written up to what it counts on.
bool resume_slots(DataArea& data, const RecoveryImageHeader& header)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    FileSlot& output = slot_of(data.files, SlotId::Output);
    const std::uint32_t written = load_le32(header.written);
    const std::uint16_t cursor = output.write_cursor;  // the waiting bytes read with the image
    if ((header.flags & recovery_flag::new_input) == 0) {
        input.status = slot_status::defined;
        if (!open_slot_to_read(data, input))
            return false;
        input.read_position = load_le32(header.unread_at);
    } else {
        input.status = slot_status::defined | slot_status::new_file;
    }
    if ((header.flags & recovery_flag::in_place) != 0) {
        output.fcb = FileControlBlock{};
        output.fcb.drive = input.fcb.drive;
        output.fcb.name = input.fcb.name;
        std::ranges::copy(temporary_output_extension, output.fcb.extension.begin());
        output.status = slot_status::defined | slot_status::replaces_input;
        if (!create_slot_private(data, output) || !copy_written_part(data, input, output, written))
            return false;
    } else {
        output.fcb = block_named(header.output_name);
        output.status = slot_status::defined | slot_status::replaces_input;
        if (!open_slot(data, output) || load_le32(output.fcb.file_size) < written ||
            !cut_at(data, output, written))
            return false;
    }
    // The rebuilt file is written in the format the edited file had.
    output.format.line_end = LineEnd(header.line_end);
    output.format.end_mark = header.end_mark != 0;
    output.format.encoding = TextEncoding(header.encoding);
    if ((header.flags & recovery_flag::new_input) != 0)
        input.format = output.format;  // the text's format is the new text's
    // The output opened again was taken for UTF-8 when it holds ASCII alone.
    data.platform.files.set_text_format(output.fcb, output.format);
    output.write_position = written;
    output.write_cursor = cursor;
    output.write_free = std::uint16_t(output.write_size - cursor);
    return true;
}

} // namespace

void keep_recovery_image(DataArea& data)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    if (switch_on(data, file_switch::read_only) || !text_modified(data))
        return;
    const bool in_place = switch_on(data, file_switch::edit_in_place);
    const FileSlot& output = slot_of(data.files, in_place ? SlotId::Input : SlotId::Output);
    RecoveryImageHeader header{};
    header.magic = recovery_image_magic;
    header.version = recovery_image_version;
    header.line_end = std::uint8_t(output.format.line_end);
    header.end_mark = output.format.end_mark ? 1 : 0;
    header.encoding = std::uint8_t(output.format.encoding);
    header.flags = std::uint8_t((in_place ? recovery_flag::in_place : 0) |
                                ((input.status & slot_status::new_file) != 0
                                     ? recovery_flag::new_input : 0));
    const std::span<const std::uint8_t> pending = pending_bytes(output);
    header.pending_length = {std::uint8_t(pending.size()), std::uint8_t(pending.size() >> 8)};
    store_le32(header.unread_at, input.read_position - input.read_count);
    store_le32(header.written, output.write_position);
    header.input_size = input.fcb.file_size;
    const FileControlBlock& key = image_key(data);
    put_name(header.output_name, output.fcb);
    put_name(header.input_name, key);

    static ImageParts image;  // 3 KB of rows: kept out of the key wait's stack
    image = ImageParts{};
    image.text = &data.buffer.text;
    std::array<std::uint8_t, block_size> waiting{};
    std::ranges::copy(pending, waiting.begin());
    image.parts[image.count++] = bytes_of(header);
    image.parts[image.count++] = waiting;
    CommittedRuns runs{take_run, &image};
    for_each_committed_run(data.buffer, settle_copy, runs);
    if (image.overflow)
        return;
    store_le32(header.text_length, image.text_length);
    Checksum sum;
    for (std::size_t i = 0; i < image.count; ++i)
        sum.add(image.parts[i]);
    store_le32(header.checksum, sum.value);
    if (data.platform.files.store_recovery_image(key, in_place ? nullptr : &output.fcb,
                                                 std::span(image.parts).first(image.count)))
        data.files.recovery_key = key;
}

void drop_recovery_image(DataArea& data)
{
    FileControlBlock& key = data.files.recovery_key;
    if (key.drive != 0)
        data.platform.files.remove_recovery_image(key);
    key = FileControlBlock{};
}

ImageState read_recovery_image(DataArea& data, const FileSlot& keyed, RecoveryImageHeader& header)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    FileSlot& output = slot_of(data.files, SlotId::Output);  // its write buffer holds the waiting bytes
    TextBuffer& text = data.buffer.text;
    std::array<std::span<std::uint8_t>, 3> parts{
        std::span(reinterpret_cast<std::uint8_t*>(&header), sizeof header),
        std::span(output.write_area), std::span(text.bytes).first(text.capacity)};
    std::size_t size = 0;
    const RecoveryImageFound found = data.platform.files.load_recovery_image(keyed.fcb, parts, size);
    if (found != RecoveryImageFound::Found)
        return ImageState::None;
    const std::uint32_t text_length = load_le32(header.text_length);
    const std::size_t pending = std::size_t(header.pending_length[0] | header.pending_length[1] << 8);
    RecoveryImageHeader unsummed = header;
    unsummed.checksum = {};
    std::array<std::uint8_t, 12> input_name{};
    put_name(input_name, keyed.fcb);
    const bool new_input = (header.flags & recovery_flag::new_input) != 0;
    const bool whole = size >= sizeof header + block_size &&
                       size == sizeof header + block_size + text_length &&
                       text_length <= text.capacity && pending <= block_size;
    bool good = whole && header.magic == recovery_image_magic &&
                header.version == recovery_image_version && header.input_name == input_name &&
                header.line_end <= std::uint8_t(LineEnd::CrLf) && header.end_mark <= 1 &&
                header.encoding <= std::uint8_t(TextEncoding::Utf8) &&
                (new_input || header.input_size == input_size_now(data, input));
    if (good) {
        Checksum sum;
        sum.add(bytes_of(unsummed));
        sum.add(output.write_area);
        sum.add(std::span(text.bytes).first(text_length));
        good = sum.value == load_le32(header.checksum);
    }
    if (!good) {
        data.platform.files.remove_recovery_image(keyed.fcb);
        return ImageState::Damaged;
    }
    text.end = std::uint16_t(text_length);
    check_free_space(data.buffer);
    output.write_cursor = std::uint16_t(pending);
    output.write_free = std::uint16_t(output.write_size - pending);
    return ImageState::Good;
}

bool rebuild_from_image(DataArea& data, const RecoveryImageHeader& header, std::span<char> path)
{
    FileSlot& input = slot_of(data.files, SlotId::Input);
    FileSlot& output = slot_of(data.files, SlotId::Output);
    const FileSlot kept_input = input;
    const FileSlot kept_output = output;
    const std::uint8_t kept_switches = data.options.file_switches;
    // END's writing to the output, never into the input, and nothing renamed.
    data.options.file_switches &= std::uint8_t(
        ~(file_switch::edit_in_place | file_switch::read_only | file_switch::backup_file));
    data.buffer.text.flags |= buffer_flag::modified;
    // The recovery name goes beside the file the image is for.
    const FileControlBlock key = block_named(header.input_name);
    const bool rebuilt = resume_slots(data, header) && complete_output(data) == Ending::Written &&
                         data.platform.files.move_to_recovery_name(output.fcb, key, path);
    if (!rebuilt) {
        close_slot(data, output);
        close_slot(data, input);
    }
    input = kept_input;
    output = kept_output;
    data.options.file_switches = kept_switches;
    data.buffer.text.end = 0;
    data.buffer.text.flags = 0;
    check_free_space(data.buffer);
    if (rebuilt)
        data.platform.files.remove_recovery_image(key);
    return rebuilt;
}

void refuse_recovery_image(DataArea& data, const RecoveryImageHeader& header)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    if ((header.flags & recovery_flag::in_place) == 0) {
        // The output written so far is the image's leftover too.
        FileControlBlock output = block_named(header.output_name);
        begin_dos_call(data, input);
        (void)data.platform.files.remove(output);
        (void)took_pending_error(data);
    }
    data.platform.files.remove_recovery_image(block_named(header.input_name));
    data.buffer.text.end = 0;
    check_free_space(data.buffer);
}

} // namespace veltrane
