#pragma once
// A platform for unit tests: video memory to read back, a queue of keys,
// the tones that sounded, and no files. A fresh data area comes with it.
#include <deque>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data_area.hpp"
#include "platform/cp437.hpp"
#include "platform/headless/key_script.hpp"
#include "platform/pc_keys.hpp"
#include "platform/platform.hpp"
#include "screen/display.hpp"

namespace veltrane::test {

// Keys arrive as on the headless host: one at a time, when the editor waits
// (wait_for_input); a lock key changes the shift-state byte there. A key put
// in with type_ahead already waits in the BIOS buffer. on_wait, when set,
// sees the screen each time the editor waits.
class QueueKeyboard final : public KeyboardDevice {
public:
    // Keys in key-script notation: "ab<Enter><F1><CapsLock>".
    void type(std::string_view script)
    {
        std::vector<ScriptKey> parsed;
        std::string error;
        if (!parse_key_script(std::string(script), parsed, error))
            throw std::runtime_error(error);
        pending.insert(pending.end(), parsed.begin(), parsed.end());
    }
    void type(BiosKey key) { pending.push_back(ScriptKey{key, 0}); }
    void type_ahead(BiosKey key)
    {
        waiting.push_back(key);
        note_key_arrived(key);
    }

    bool key_waiting(BiosKey& key) override
    {
        if (waiting.empty())
            return false;
        key = waiting.front();
        return true;
    }
    BiosKey read_key() override
    {
        while (waiting.empty())
            wait_for_input(shift_state);
        const BiosKey key = waiting.front();
        waiting.pop_front();
        return key;
    }
    void wait_for_input(std::uint8_t known_shift) override
    {
        ++waits;
        if (!waiting.empty() || shift_state != known_shift)
            return;
        if (on_wait)
            on_wait();
        if (pending.empty())
            throw std::runtime_error("the test ran out of keys");
        const ScriptKey next = pending.front();
        pending.pop_front();
        if (next.lock_bit != 0)
            shift_state ^= next.lock_bit;
        else
            type_ahead(next.key);
    }

    std::deque<ScriptKey> pending;  // typed later
    std::deque<BiosKey> waiting;    // in the BIOS buffer now
    std::function<void()> on_wait;
    int waits = 0;
};

class ToneRecorder final : public SoundDevice {
public:
    void tone(std::uint16_t divisor, std::uint8_t units) override
    {
        const char* name = divisor == 512 && units == 1    ? "ClickHigh"
                           : divisor == 2048 && units == 1 ? "ClickLow"
                           : divisor == 512 && units == 4  ? "InfoTone"
                           : divisor == 2048 && units == 4 ? "ErrorTone"
                                                           : "other";
        tones.emplace_back(name);
    }
    std::vector<std::string> tones;
};

class StubProcess final : public ProcessServices {
public:
    void print_dollar_string(const char* text) override { printed += text; }
    std::string printed;

protected:
    void end_process(int status) override { throw std::runtime_error("terminate " + std::to_string(status)); }
};

class NoFiles final : public FileServices {
public:
    std::uint8_t open(FileControlBlock&) override { return 0xFF; }
    std::uint8_t close(FileControlBlock&) override { return 0xFF; }
    std::uint8_t search_first(FileControlBlock&) override { return 0xFF; }
    std::uint8_t remove(FileControlBlock&) override { return 0xFF; }
    std::uint8_t create(FileControlBlock&) override { return 0xFF; }
    std::uint8_t rename(std::span<std::uint8_t, 37>) override { return 0xFF; }
    void set_transfer_address(std::span<std::uint8_t>) override {}
    std::uint8_t file_size(FileControlBlock&) override { return 0xFF; }
    ReadResult random_block_read(FileControlBlock&, std::uint16_t& count) override
    {
        count = 0;
        return ReadResult::EndNoData;
    }
    WriteResult random_block_write(FileControlBlock&, std::uint16_t& count) override
    {
        count = 0;
        return WriteResult::DiskFull;
    }
    std::uint8_t parse_name(std::span<const std::uint8_t>, FileControlBlock&, std::uint8_t,
                            std::size_t& consumed) override
    {
        consumed = 0;
        return 0xFF;
    }
    std::uint8_t select_disk(std::uint8_t) override { return 4; }
    std::uint8_t current_disk() override { return 0; }
};

class NoPrinter final : public PrinterDevice {
public:
    std::uint8_t print_byte(std::uint8_t, std::uint8_t) override { return 0x90; }
    std::uint8_t initialise(std::uint8_t) override { return 0x90; }
    std::uint8_t status(std::uint8_t) override { return 0x90; }
};

// A platform and a fresh data area on it, with colour mode identified.
struct Machine {
    VideoDevice video;
    QueueKeyboard keyboard;
    ToneRecorder sound;
    StubProcess process;
    NoFiles files;
    NoPrinter printer;
    Platform platform{video, keyboard, sound, process, files, printer};
    std::unique_ptr<DataArea> data = std::make_unique<DataArea>(DataArea{platform});

    Machine()
    {
        video.set_mode(3);
        identify_display_mode(*data);
    }

    // Row 1..25 as UTF-8 text, 80 glyphs (or columns first..last, 1-based).
    std::string row_text(int row, int first = 1, int last = video_columns) const
    {
        std::string out;
        for (int c = first - 1; c < last; ++c) {
            char glyph[4];
            const int n = cp437_to_utf8(video.memory()[std::size_t((row - 1) * video_columns + c)].character, glyph);
            out.append(glyph, std::size_t(n));
        }
        return out;
    }
    std::uint8_t character_at(int row, int column) const
    {
        return video.memory()[std::size_t((row - 1) * video_columns + column - 1)].character;
    }
    std::uint8_t attribute_at(int row, int column) const
    {
        return video.memory()[std::size_t((row - 1) * video_columns + column - 1)].attribute;
    }
    // The 1-based cursor the display services keep.
    std::pair<int, int> cursor() const
    {
        const DisplayState& s = data->screen.display;
        return {s.cursor_row + 1, s.cursor_column + 1};
    }
};

} // namespace veltrane::test
