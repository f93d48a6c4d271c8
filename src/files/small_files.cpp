// Reading and writing a small file whole through the DOS block services.
#include "files/small_files.hpp"

#include "data_area.hpp"
#include "files/file_slots.hpp"

namespace veltrane {

namespace {

void start_at_first_byte(DataArea& data, FileControlBlock& fcb, std::span<std::uint8_t> area)
{
    set_record_size_1(fcb);
    fcb.random_record = {};
    data.platform.files.set_transfer_address(area);
}

} // namespace

SmallFileRead read_small_file(DataArea& data, const FileSlot& owner, FileControlBlock& fcb,
                              std::span<std::uint8_t> into)
{
    FileServices& dos = data.platform.files;
    start_at_first_byte(data, fcb, into);
    begin_dos_call(data, owner);
    SmallFileRead read;
    read.count = std::uint16_t(into.size());
    (void)dos.random_block_read(fcb, read.count);
    read.passed = took_pending_error(data);
    (void)dos.close(fcb);
    (void)took_pending_error(data);  // a close after a read changes nothing on disk
    return read;
}

SmallFileWrite write_small_file(DataArea& data, FileControlBlock& fcb,
                                std::span<std::uint8_t> bytes)
{
    FileServices& dos = data.platform.files;
    start_at_first_byte(data, fcb, bytes);
    const auto size = std::uint16_t(bytes.size());
    std::uint16_t count = size;
    const WriteResult written = dos.random_block_write(fcb, count);
    if (took_pending_error(data))
        return {false, true};
    if (written != WriteResult::Ok || count != size)
        return {};
    std::uint16_t none = 0;  // a write of no bytes sets the file's size
    const WriteResult ended = dos.random_block_write(fcb, none);
    const bool passed = took_pending_error(data);
    return {ended == WriteResult::Ok && !passed, passed};
}

} // namespace veltrane
