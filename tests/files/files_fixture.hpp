#pragma once
// A machine whose files live in memory, with the file slots set up, the
// buffer sized, the disk error handler installed and the text window in use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buffer/line_store.hpp"
#include "commands/tokenize.hpp"
#include "files/disk_error.hpp"
#include "files/file_slots.hpp"
#include "files/load_lines.hpp"
#include "files/memory_files.hpp"
#include "support/fake_platform.hpp"

namespace veltrane::test {

// The video device, noting row 25 each time the screen is shown before
// the next key (a long command's progress).
struct PresentingVideo final : VideoDevice {
    std::vector<std::string> shown_row_25;
    void present() override
    {
        std::string row;
        for (int c = 0; c < video_columns; ++c)
            row += char(memory()[std::size_t(24 * video_columns + c)].character);
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        shown_row_25.push_back(row);
    }
};

struct FilesMachine {
    PresentingVideo video;
    QueueKeyboard keyboard;
    ToneRecorder sound;
    StubProcess process;
    MemoryFiles files;
    NoPrinter printer;
    Platform platform{video, keyboard, sound, process, files, printer};
    std::unique_ptr<DataArea> data = std::make_unique<DataArea>(DataArea{platform});
    DataArea &d = *data;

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

    FileSlot &slot(SlotId id) { return slot_of(d.files, id); }

    // Gives the slot a name ("B:NAME.EXT" or "NAME.EXT") and the Defined bit.
    FileSlot &name(SlotId id, const std::string &file_name)
    {
        FileSlot &s = slot(id);
        std::string rest = file_name;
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
            const int n = cp437_to_utf8(
                video.memory()[std::size_t((r - 1) * video_columns + c)].character, glyph);
            out.append(glyph, std::size_t(n));
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }

    // The text of the buffer as it stands.
    std::string text() const
    {
        const TextBuffer &t = d.buffer.text;
        return std::string(t.bytes.begin(), t.bytes.begin() + t.end);
    }
    // Puts text (lines ended by 0x0A) into the buffer.
    void set_text(const std::string &s)
    {
        TextBuffer &t = d.buffer.text;
        std::copy(s.begin(), s.end(), t.bytes.begin());
        t.end = std::uint16_t(s.size());
        t.free = std::uint16_t(t.capacity - t.end);
    }
    // Starts editing A:IN.TXT holding bytes: the output a separate A:OUT.TXT,
    // or A:IN.TMP replacing the input, or the input itself in place.
    enum class Output { Separate, ReplacesInput, InPlace, ReadOnly };
    void begin(const std::string &bytes, Output how, std::uint16_t capacity = 0)
    {
        files.put("A:IN.TXT", bytes);
        if (capacity != 0) {
            d.buffer.text.capacity = capacity;
            d.buffer.text.free = capacity;
            d.buffer.text.load_limit = std::uint16_t(capacity - 1024);
        }
        FileSlot &in = name(SlotId::Input, "IN.TXT");
        if (how == Output::InPlace) {
            d.options.file_switches |= file_switch::edit_in_place;
            ASSERT_TRUE(open_slot_update(d, in));
        } else {
            ASSERT_TRUE(open_slot(d, in));
        }
        if (how == Output::ReadOnly)
            d.options.file_switches |= file_switch::read_only;
        if (how == Output::Separate || how == Output::ReplacesInput) {
            FileSlot &out = name(SlotId::Output, how == Output::Separate ? "OUT.TXT" : "IN.TMP");
            if (how == Output::ReplacesInput)
                out.status |= slot_status::replaces_input;
            ASSERT_TRUE(create_slot(d, out));
            ASSERT_TRUE(flush_and_close(d, out));
        }
        release_input(d);
        load_lines(d, as_many_as_fit);
        show_window();
    }
    void show_window()
    {
        release_rows(d.buffer, 1, window_rows);
        fill_rows(d.buffer, d.options, 1, d.buffer.text.start, window_rows);
        d.session.cursor = {1, 1};
    }
    // Puts a command on the command line and splits it, as the command line does.
    void command(const std::string &line)
    {
        LineRecord &field = d.commands.command_line;
        field.text.fill(' ');
        std::copy(line.begin(), line.end(), field.text.begin());
        field.text[line.size()] = 0x0A;
        field.length = std::uint8_t(line.size() + 1);
        tokenize(std::span<const std::uint8_t>(field.text.data(), line.size() + 1),
                 d.commands.tokens, ' ');
    }

    // Records row r each time the editor waits for a key.
    void watch_row(int r, std::vector<std::string> &seen)
    {
        keyboard.on_wait = [this, r, &seen] { seen.push_back(row(r)); };
    }
};

} // namespace veltrane::test
