#pragma once
// A machine whose files live in memory, with the file slots set up, the
// buffer sized, the disk error handler installed and the text window in use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "buffer/line_store.hpp"
#include "files/disk_error.hpp"
#include "files/file_slots.hpp"
#include "files/memory_files.hpp"
#include "support/fake_platform.hpp"

namespace veltrane::test {

struct FilesMachine {
    VideoDevice video;
    QueueKeyboard keyboard;
    ToneRecorder sound;
    StubProcess process;
    MemoryFiles files;
    NoPrinter printer;
    Platform platform{video, keyboard, sound, process, files, printer};
    std::unique_ptr<DataArea> data = std::make_unique<DataArea>(DataArea{platform});
    DataArea& d = *data;

    FilesMachine()
    {
        video.set_mode(3);
        identify_display_mode(d);
        init_file_slots(d.files);
        set_up_buffer(d.buffer, d.options, 0x1000);
        reset_pools(d.buffer);
        process.critical_error_vector = disk_error_vector(d);
        files.process = &process;
        d.session.edit_mode = EditMode::TextEditing;
    }

    FileSlot& slot(SlotId id) { return slot_of(d.files, id); }

    // Gives the slot a name ("B:NAME.EXT" or "NAME.EXT") and the Defined bit.
    FileSlot& name(SlotId id, const std::string& spec)
    {
        FileSlot& s = slot(id);
        std::string rest = spec;
        s.fcb.drive = 0;
        if (rest.size() > 2 && rest[1] == ':') {
            s.fcb.drive = std::uint8_t(rest[0] - '@');
            rest = rest.substr(2);
        }
        const std::size_t dot = rest.find('.');
        const std::string base = rest.substr(0, dot);
        const std::string ext = dot == std::string::npos ? "" : rest.substr(dot + 1);
        s.fcb.name.fill(' ');
        s.fcb.extension.fill(' ');
        std::copy(base.begin(), base.end(), s.fcb.name.begin());
        std::copy(ext.begin(), ext.end(), s.fcb.extension.begin());
        s.status |= slot_status::defined;
        return s;
    }

    std::string row(int r) const
    {
        std::string out;
        for (int c = 0; c < video_columns; ++c) {
            char glyph[4];
            const int n = cp437_to_utf8(video.memory()[std::size_t((r - 1) * video_columns + c)].character, glyph);
            out.append(glyph, std::size_t(n));
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }

    // The text of the buffer as it stands.
    std::string text() const
    {
        const TextBuffer& t = d.buffer.text;
        return std::string(t.bytes.begin(), t.bytes.begin() + t.end);
    }
    // Puts text (lines ended by 0x0A) into the buffer.
    void set_text(const std::string& s)
    {
        TextBuffer& t = d.buffer.text;
        std::copy(s.begin(), s.end(), t.bytes.begin());
        t.end = std::uint16_t(s.size());
        t.free = std::uint16_t(t.capacity - t.end);
    }
    // Records row r each time the editor waits for a key.
    void watch_row(int r, std::vector<std::string>& seen)
    {
        keyboard.on_wait = [this, r, &seen] { seen.push_back(row(r)); };
    }
};

} // namespace veltrane::test
