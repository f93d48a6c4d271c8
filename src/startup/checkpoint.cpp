// The checkpoint file $$EDIT$$.CKP on the default drive: written once per
// run before the first file when RE-CYCLE is on, read back before the
// screens of each recycle, deleted when the program ends. It is created
// new and private (no link followed, owner only) and read back only whole.
#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "screen/message_line.hpp"
#include "startup/checkpoint_image.hpp"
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
    if (took_pending_error(data) || created != 0)
        return false;
    checkpoint.status |= slot_status::open;
    checkpoint.fcb.record_size = {1, 0};
    checkpoint.fcb.random_record = {};
    dos.set_transfer_address(image);
    std::uint16_t count = checkpoint_file_size;
    const WriteResult written = dos.random_block_write(checkpoint.fcb, count);
    if (took_pending_error(data) || written != WriteResult::Ok || count != checkpoint_file_size)
        return false;
    std::uint16_t none = 0;
    if (dos.random_block_write(checkpoint.fcb, none) != WriteResult::Ok || took_pending_error(data))
        return false;
    const std::uint8_t closed = dos.close(checkpoint.fcb);
    checkpoint.status &= std::uint8_t(~slot_status::open);
    return !took_pending_error(data) && closed == 0;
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
    if (!write_image(data, checkpoint, image)) {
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
    checkpoint.fcb.record_size = {1, 0};
    checkpoint.fcb.random_record = {};
    CheckpointImage image{};
    dos.set_transfer_address(image);
    std::uint16_t count = checkpoint_file_size;
    (void)dos.random_block_read(checkpoint.fcb, count);
    // Only the whole file counts: a short read leaves part of the state unknown.
    const bool whole = !took_pending_error(data) && count == checkpoint_file_size;
    (void)dos.close(checkpoint.fcb);
    (void)took_pending_error(data);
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

} // namespace veltrane
