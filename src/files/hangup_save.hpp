#pragma once
// The file work of a hangup: a modified text is completed as END would,
// but under a recovery name beside the input (or in place, once a block
// went back into the input); an unchanged one leaves nothing behind.
#include <cstdint>
#include <span>

namespace veltrane {

struct DataArea;

// What the hangup left on disk.
enum class HangupSave : std::uint8_t {
    Unchanged,  // nothing to keep: nothing written, the temporary output removed
    Recovery,   // the whole text is in the recovery file
    InPlace,    // the whole text is in the input, finished in place
    Failed,     // the text could not be written in full
};

// Ends the file for the hangup path. Disk errors on the way are answered P
// (the caller sees to that); path receives the file that holds the text
// for Recovery and InPlace.
HangupSave save_for_hangup(DataArea& data, std::span<char> path);

} // namespace veltrane
