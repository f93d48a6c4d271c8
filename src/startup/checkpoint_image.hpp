#pragma once
// The checkpoint file's contents: our own serialisation of what a recycle
// takes back (the first start's options copy, the options-screen fields,
// the drive count and the PROFILE slot's block), padded to the file's
// fixed size and closed by a checksum, so that a short or damaged file is
// never taken for a good one.
#include <array>
#include <cstdint>
#include <span>

#include "platform/files.hpp"
#include "startup/startup_state.hpp"

namespace veltrane {

constexpr std::uint16_t checkpoint_file_size = 11174;
using CheckpointImage = std::array<std::uint8_t, checkpoint_file_size>;

// What the image holds besides the start-up records.
struct CheckpointSlot {
    FileControlBlock& fcb;
    std::uint8_t& status;
};

void build_checkpoint_image(const StartupState& startup, const FileControlBlock& profile_fcb,
                            std::uint8_t profile_status, CheckpointImage& image);

// Takes the records back from an image; false (nothing changed) when the
// image is not one of ours, is damaged, or holds a value no field can have.
[[nodiscard]] bool load_checkpoint_image(const CheckpointImage& image, StartupState& startup,
                                         CheckpointSlot profile);

} // namespace veltrane
