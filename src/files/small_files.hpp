#pragma once
// Small files read or written whole in one call, from the first byte: the
// profile and the checkpoint. The DOS plumbing (byte records, the transfer
// address, the truncating write, the close) stays here, below start-up.
#include <cstdint>
#include <span>

#include "files/files_state.hpp"

namespace veltrane {

struct DataArea;

struct SmallFileRead {
    std::uint16_t count = 0;  // bytes read
    bool passed = false;      // a disk error during the read was answered P
};

// Reads up to into.size() bytes of the file open in the block, for the
// owner's slot, then closes it.
SmallFileRead read_small_file(DataArea& data, const FileSlot& owner, FileControlBlock& fcb,
                              std::span<std::uint8_t> into);

struct SmallFileWrite {
    bool whole = false;   // every byte went out and the file ends after them
    bool passed = false;  // a disk error was answered P
};

// Writes the bytes to the file open in the block and ends the file after
// them; stops at the first failure. The block stays open: the caller closes
// it, or removes the file.
SmallFileWrite write_small_file(DataArea& data, FileControlBlock& fcb,
                                std::span<std::uint8_t> bytes);

} // namespace veltrane
