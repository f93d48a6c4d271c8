#pragma once
// The services of the machine the editor runs on, one family each. The
// editor reaches the host only through these references.
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "platform/process.hpp"
#include "platform/sound.hpp"
#include "platform/video.hpp"

namespace veltrane {

struct Platform {
    VideoDevice& video;
    KeyboardDevice& keyboard;
    SoundDevice& sound;
    ProcessServices& process;
    FileServices& files;
    PrinterDevice& printer;
};

} // namespace veltrane
