// Program entry, the edit cycle and the exit.
#include "session/entry.hpp"

#include "data_area.hpp"

namespace veltrane {

void program_entry(Platform& platform)
{
    static DataArea data{platform};
    run_edit_cycle(data);
}

void run_edit_cycle(DataArea& data)
{
    KeyboardDevice& keyboard = data.platform.keyboard;
    for (;;) {
        data.platform.video.present();
        const BiosKey key = keyboard.read_key();
        if (key.character == 0x1B)
            break;
    }
    data.platform.process.terminate(0);
}

} // namespace veltrane
