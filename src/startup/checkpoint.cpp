// The checkpoint file $$EDIT$$.CKP (or $$EDITn$.CKP, one for each running
// editor, held while it runs) on the default drive: written once per run
// before the first file when RE-CYCLE is on, read back before the
// screens of each recycle, deleted when the program ends. It is created
// new and private (no link followed, owner only) and read back only whole.
// Its contents are our own serialisation of the start-up state (below).
#include <algorithm>
#include <cstring>
#include <string_view>

#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "files/small_files.hpp"
#include "screen/message_line.hpp"
#include "startup/checkpoint_image.hpp"
#include "startup/options_screens.hpp"
#include "startup/options_texts.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

FileSlot& checkpoint_slot(DataArea& data)
{
    return slot_of(data.files, SlotId::Checkpoint);
}

// Creates and fills the file; false at the first failure.
bool write_image(DataArea& data, FileSlot& checkpoint, CheckpointImage& image)
{
    FileServices& dos = data.platform.files;
    begin_dos_call(data, checkpoint);
    // The default drive of this moment: the deletion at the end must find it there.
    checkpoint.fcb.drive = std::uint8_t(dos.current_disk() + 1);
    const std::uint8_t created = dos.create_private(checkpoint.fcb);
    if (took_pending_error(data) || created != 0 || !dos.hold_file(checkpoint.fcb))
        return false;
    checkpoint.status |= slot_status::open;
    if (!write_small_file(data, checkpoint.fcb, std::span(image).first(checkpoint_file_size)).whole)
        return false;
    const std::uint8_t closed = dos.close(checkpoint.fcb);
    checkpoint.status &= std::uint8_t(~slot_status::open);
    return !took_pending_error(data) && closed == 0;
}

// Each running editor has a checkpoint of its own: $$EDIT$$.CKP, or the
// first of $$EDIT1$.CKP to $$EDIT9$.CKP that no other running editor holds.
// A checkpoint that none holds is stale and is taken over.
bool choose_checkpoint_name(DataArea& data, FileSlot& checkpoint)
{
    FileServices& dos = data.platform.files;
    checkpoint.fcb.drive = std::uint8_t(dos.current_disk() + 1);
    for (char n = '0'; n <= '9'; ++n) {
        checkpoint.fcb.name[6] = n == '0' ? std::uint8_t('$') : std::uint8_t(n);
        checkpoint.fcb.name[7] = '$';
        begin_dos_call(data, checkpoint);
        const bool in_use = dos.file_in_use(checkpoint.fcb);
        if (!took_pending_error(data) && !in_use)
            return true;
    }
    return false;
}

void checkpoint_failed(DataArea& data, FileSlot& checkpoint)
{
    data.files.pending_disk_error = 0;
    (void)ask_reply(data, startup_message(StartupMessage::CheckpointFailed));
    FileServices& dos = data.platform.files;
    if ((checkpoint.status & slot_status::open) != 0) {
        (void)dos.close(checkpoint.fcb);
        (void)dos.remove(checkpoint.fcb);
    }
    checkpoint.status = 0;
    data.files.pending_disk_error = 0;
}

} // namespace

void write_checkpoint(DataArea& data)
{
    FileSlot& checkpoint = checkpoint_slot(data);
    if ((data.options.file_switches & file_switch::recycle) == 0 ||
        (checkpoint.status & slot_status::defined) != 0)
        return;
    CheckpointImage image{};
    const FileSlot& profile = slot_of(data.files, SlotId::Profile);
    build_checkpoint_image(data.startup, profile.fcb, profile.status, image);
    if (!choose_checkpoint_name(data, checkpoint) || !write_image(data, checkpoint, image)) {
        checkpoint_failed(data, checkpoint);
        return;
    }
    checkpoint.status = slot_status::defined;
}

bool restore_checkpoint(DataArea& data)
{
    FileSlot& checkpoint = checkpoint_slot(data);
    if ((checkpoint.status & slot_status::defined) == 0)
        return false;
    FileServices& dos = data.platform.files;
    begin_dos_call(data, checkpoint);
    if (dos.open(checkpoint.fcb) != 0 || took_pending_error(data))
        return false;
    CheckpointImage image{};
    const SmallFileRead read =
        read_small_file(data, checkpoint, checkpoint.fcb, std::span(image).first(checkpoint_file_size));
    // Only the whole file counts: a short read leaves part of the state unknown.
    const bool whole = !read.passed && read.count == checkpoint_file_size;
    FileSlot& profile = slot_of(data.files, SlotId::Profile);
    return whole && load_checkpoint_image(image, data.startup, {profile.fcb, profile.status});
}

void delete_checkpoint(DataArea& data)
{
    FileSlot& checkpoint = checkpoint_slot(data);
    if ((checkpoint.status & slot_status::defined) == 0)
        return;
    checkpoint.status = 0;
    begin_dos_call(data, checkpoint);
    (void)data.platform.files.remove(checkpoint.fcb);
    data.files.pending_disk_error = 0;
}

// The layout of the checkpoint image, little endian, no host pointers:
//   0     8  "VLTCKP01"
//   8   313  the first start's options (DefaultOptions)
//   321   3  defaults taken, drive count, file list available
//   324 4828 the 34 fields of the three screens: flags, length, 140 text bytes each
//   5152  6  the buffer-size digits
//   5158 38  the PROFILE slot's drive, name and extension (12; the rest of
//            the 37-byte block zero: dates and handles are the host's) and status
//   ...      zero
//   11170 4  FNV-1a checksum of every byte before it

namespace {

constexpr std::string_view magic = "VLTCKP01";
constexpr std::size_t options_at = 8;
constexpr std::size_t state_at = options_at + 313;
constexpr std::size_t fields_at = state_at + 3;
constexpr std::size_t field_bytes = 2 + line_text_size;
constexpr std::size_t buffer_size_at = fields_at + field_count * field_bytes;
constexpr std::size_t profile_at = buffer_size_at + buffer_size_digits;
constexpr std::size_t end_of_content = profile_at + sizeof(FileControlBlock) + 1;
constexpr std::size_t checksum_at = checkpoint_file_size - 4;
constexpr std::size_t profile_name_bytes = 12;  // drive, name, extension
static_assert(buffer_size_at == 5152 && profile_at == 5158 && end_of_content < checksum_at);

std::uint32_t checksum(const CheckpointImage& image)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < checksum_at; ++i)
        hash = (hash ^ image[i]) * 16777619u;
    return hash;
}

std::uint32_t stored_checksum(const CheckpointImage& image)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | image[checksum_at + std::size_t(i)];
    return value;
}

bool fields_fit(const CheckpointImage& image)
{
    for (std::size_t f = 0; f < field_count; ++f) {
        const std::uint8_t length = image[fields_at + f * field_bytes + 1];
        if (length > field_record(FieldId(f)).width + 1)
            return false;
    }
    return true;
}

} // namespace

void build_checkpoint_image(const StartupState& startup, const FileControlBlock& profile_fcb,
                            std::uint8_t profile_status, CheckpointImage& image)
{
    image.fill(0);
    std::copy(magic.begin(), magic.end(), image.begin());
    std::copy(startup.default_options.begin(), startup.default_options.end(),
              image.begin() + options_at);
    image[state_at] = startup.defaults_taken ? 1 : 0;
    image[state_at + 1] = startup.drive_count;
    image[state_at + 2] = startup.file_list_available;
    for (std::size_t f = 0; f < field_count; ++f) {
        const LineRecord& line = startup.fields[f];
        const std::size_t at = fields_at + f * field_bytes;
        image[at] = line.flags;
        image[at + 1] = line.length;
        std::copy(line.text.begin(), line.text.end(), image.begin() + std::ptrdiff_t(at + 2));
    }
    std::copy(startup.buffer_size.begin(), startup.buffer_size.end(),
              image.begin() + buffer_size_at);
    std::memcpy(image.data() + profile_at, &profile_fcb, profile_name_bytes);
    image[profile_at + sizeof profile_fcb] = profile_status;
    const std::uint32_t sum = checksum(image);
    for (std::size_t i = 0; i < 4; ++i)
        image[checksum_at + i] = std::uint8_t(sum >> (8 * i));
}

bool load_checkpoint_image(const CheckpointImage& image, StartupState& startup,
                           CheckpointSlot profile)
{
    if (!std::equal(magic.begin(), magic.end(), image.begin()) ||
        stored_checksum(image) != checksum(image) || !fields_fit(image))
        return false;
    std::copy_n(image.begin() + options_at, startup.default_options.size(),
                startup.default_options.begin());
    startup.defaults_taken = image[state_at] != 0;
    startup.drive_count = image[state_at + 1];
    startup.file_list_available = image[state_at + 2];
    for (std::size_t f = 0; f < field_count; ++f) {
        LineRecord& line = startup.fields[f];
        const std::size_t at = fields_at + f * field_bytes;
        line.flags = image[at];
        line.length = image[at + 1];
        std::copy_n(image.begin() + std::ptrdiff_t(at + 2), line.text.size(), line.text.begin());
    }
    std::copy_n(image.begin() + buffer_size_at, buffer_size_digits, startup.buffer_size.begin());
    std::memcpy(&profile.fcb, image.data() + profile_at, profile_name_bytes);
    profile.status = image[profile_at + sizeof profile.fcb];
    return true;
}

} // namespace veltrane
