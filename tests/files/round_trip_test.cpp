// A large file through the real host file services: loaded segment by
// segment with NEXT and ended with END, it comes out with exactly the bytes
// the loader's and the writer's rules predict.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "buffer/line_store.hpp"
#include "commands/command_handlers.hpp"
#include "commands/tokenize.hpp"
#include "files/disk_error.hpp"
#include "files/file_commands.hpp"
#include "files/file_slots.hpp"
#include "files/load_lines.hpp"
#include "platform/event_log.hpp"
#include "platform/host_files.hpp"
#include "screen/message_line.hpp"
#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines of 0 to 400 characters, tabs among them, some very long, ended by eol.
std::string mixed_text(std::size_t size, std::string_view eol = "\r\n")
{
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size) {
        const auto kind = random() % 10;
        const std::size_t length = kind == 0 ? 300 + random() % 500 : random() % 90;
        for (std::size_t i = 0; i < length; ++i) {
            const auto c = random() % 40;
            text += c == 0 ? '\t' : char('a' + c % 26);
        }
        text += eol;
    }
    return text;
}

// The rules, written out plainly: line ends stay eol, a line is cut into
// pieces of 139 characters; no end mark is added.
std::string expected_output(const std::string &file, std::string_view eol = "\r\n")
{
    std::string out;
    std::size_t piece = 0;
    for (const char c : file) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            out += eol;
            piece = 0;
            continue;
        }
        if (piece == 139) {
            out += eol;
            piece = 0;
        }
        out += c;
        ++piece;
    }
    return out;
}

struct HostMachine {
    VideoDevice video;
    test::QueueKeyboard keyboard;
    test::ToneRecorder sound;
    test::StubProcess process;
    HostFileSystem files;
    test::NoPrinter printer;
    EventLog log;
    Platform platform{video, keyboard, sound, process, files, printer};
    std::unique_ptr<DataArea> data = std::make_unique<DataArea>(DataArea{platform});
};

// A directory of its own with big.txt holding the file.
fs::path directory_with(const std::string& file)
{
    const fs::path dir =
        fs::temp_directory_path() / ("veltrane-round-trip-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "big.txt", std::ios::binary) << file;
    return dir;
}

// Editing big.txt with name.TMP as the output, as the start-up leaves it:
// the first segment read and shown.
void start_editing(HostMachine& m, const fs::path& dir)
{
    DataArea& d = *m.data;
    std::string error;
    ASSERT_TRUE(
        m.files.configure({dir.string(), "", "", ""}, dir.string(), {}, m.log, m.process, error))
        << error;
    m.video.set_mode(3);
    identify_display_mode(d);
    init_file_slots(d.files);
    set_up_buffer(d.buffer, d.options, 0x1000);
    reset_pools(d.buffer);
    m.process.critical_error_vector = disk_error_vector(d);
    d.session.edit_mode = EditMode::TextEditing;
    // Every split warning is answered, and so is the question whether saving
    // may change the lines that were split.
    m.keyboard.on_wait = [&] { m.keyboard.type("y"); };

    FileSlot& in = slot_of(d.files, SlotId::Input);
    FileSlot& out = slot_of(d.files, SlotId::Output);
    for (FileSlot* s : {&in, &out}) {
        s->fcb.drive = 1;
        std::ranges::copy(std::string_view("BIG     "), s->fcb.name.begin());
        std::ranges::copy(std::string_view("TXT"), s->fcb.extension.begin());
        s->status = slot_status::defined;
    }
    std::ranges::copy(std::string_view("TMP"), out.fcb.extension.begin());
    out.status |= slot_status::replaces_input;
    ASSERT_TRUE(open_slot(d, in));
    ASSERT_TRUE(create_slot(d, out));
    out.format = in.format;  // as the start of editing hands it on
    ASSERT_TRUE(flush_and_close(d, out));
    release_input(d);
    load_lines(d, as_many_as_fit);
    fill_rows(d.buffer, d.options, 1, 0, window_rows);
}

// NEXT * until the whole input is read (a thousand at most); the count.
int next_to_the_end(DataArea& d)
{
    const FileSlot& in = slot_of(d.files, SlotId::Input);
    LineRecord& field = d.commands.command_line;
    int segments = 1;
    while ((in.status & slot_status::at_eof) == 0 && segments < 1000) {
        const std::string next = "NEXT *\n";
        std::ranges::copy(next, field.text.begin());
        tokenize(std::span<const std::uint8_t>(field.text.data(), next.size()), d.commands.tokens,
                 ' ');
        (void)cmd_next(d);
        clear_message(d);
        ++segments;
    }
    return segments;
}

void round_trip(std::string_view eol)
{
    const std::string file = mixed_text(5 * 1024 * 1024, eol);
    const fs::path dir = directory_with(file);
    HostMachine m;
    DataArea& d = *m.data;
    start_editing(m, dir);
    EXPECT_GT(next_to_the_end(d), 70);
    EXPECT_EQ(read_file(dir / "big.txt"), file) << "the input is untouched until END";
    d.buffer.text.flags |= buffer_flag::modified;
    (void)cmd_end(d);
    ASSERT_EQ(d.session.edit_mode, EditMode::FileEnded);
    const std::string result = read_file(dir / "big.txt");
    EXPECT_TRUE(result == expected_output(file, eol))
        << "sizes " << result.size() << " and " << expected_output(file, eol).size();
    EXPECT_FALSE(fs::exists(dir / "big.tmp"));
    fs::remove_all(dir);
}

TEST(RoundTrip, FiveMegabytesThroughNextAndEndKeepCrLf)
{
    round_trip("\r\n");
}

TEST(RoundTrip, FiveMegabytesThroughNextAndEndKeepLf)
{
    round_trip("\n");
}

// Another program saves over the input (a new file renamed to its name)
// after the first segment: the segments go on through the file that was
// opened, so what is written never mixes the two.
TEST(RoundTrip, TheSegmentsGoOnThroughTheInputOpenedWhenItsNameIsTakenOver)
{
    const std::string file = mixed_text(1024 * 1024);
    const fs::path dir = directory_with(file);
    HostMachine m;
    DataArea& d = *m.data;
    start_editing(m, dir);
    std::ofstream(dir / "saved.txt", std::ios::binary) << std::string(2 * file.size(), 'x');
    fs::rename(dir / "saved.txt", dir / "big.txt");
    EXPECT_GT(next_to_the_end(d), 10);
    d.buffer.text.flags |= buffer_flag::modified;
    (void)cmd_end(d);
    ASSERT_EQ(d.session.edit_mode, EditMode::FileEnded);
    const std::string result = read_file(dir / "big.txt");
    EXPECT_TRUE(result == expected_output(file))
        << "sizes " << result.size() << " and " << expected_output(file).size();
    fs::remove_all(dir);
}

// END straight after the start, the text unchanged: of a rest that passes
// through as it is the host copies the whole lines at once, of any other
// the loader's and the writer's rules are kept. Either way the bytes on
// disk are what those rules give.
TEST(RoundTrip, EndOfALargeTextInEachFormat)
{
    std::string lines;  // no line longer than 139 characters
    for (int i = 0; lines.size() < 1024 * 1024; ++i)
        lines += "line " + std::to_string(i) + std::string(std::size_t(i % 120), char('a' + i % 26)) + "\n";
    const auto crlf = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const std::string middle = lines.substr(0, lines.find('\n', lines.size() / 2) + 1);
    const std::string rest = lines.substr(middle.size());
    struct Case {
        std::string name, file, written;
    };
    const Case cases[] = {
        {"LF", lines, lines},
        {"CR LF", crlf(lines), crlf(lines)},
        {"LF with its end mark", lines + "\x1a", lines + "\x1a"},
        {"CR LF with its end mark", crlf(lines) + "\x1a", crlf(lines) + "\x1a"},
        {"last line without its end", lines + "tail", lines + "tail\n"},
        {"CR LF, last line without its end, end mark", crlf(lines) + "tail\x1a", crlf(lines) + "tail\r\n\x1a"},
        {"0x1A inside LF lines", middle + "a\x1a" "b\n" + rest, middle + "a\x1a" "b\n" + rest},
        {"CP437 bytes", middle + "caf\x82 \xb0\n" + rest, middle + "caf\x82 \xb0\n" + rest},
        {"UTF-8 within CP437", middle + "caf\xc3\xa9\n" + rest, middle + "caf\xc3\xa9\n" + rest},
        // The rest of a UTF-8 file goes to the output as its bytes: after a
        // first segment with characters beyond ASCII, in CR LF, up to a last
        // line without its end, and with a character the last of the lines.
        {"UTF-8 from the first line", "caf\xc3\xa9\n" + middle + "\xe2\x94\x80\n" + rest,
         "caf\xc3\xa9\n" + middle + "\xe2\x94\x80\n" + rest},
        {"UTF-8, CR LF", crlf("\xc3\xa9\n" + middle + "caf\xc3\xa9\n" + rest),
         crlf("\xc3\xa9\n" + middle + "caf\xc3\xa9\n" + rest)},
        {"UTF-8, last line without its end", "\xc3\xa9\n" + lines + "t\xc3\xa9il",
         "\xc3\xa9\n" + lines + "t\xc3\xa9il\n"},
        {"UTF-8, a character ends the lines", lines + "\xe2\x94\x80\n", lines + "\xe2\x94\x80\n"},
        {"UTF-8 beyond CP437, byte for byte", middle + "5 \xe2\x82\xac\n" + rest, middle + "5 \xe2\x82\xac\n" + rest},
        {"a line split", middle + std::string(150, 'x') + "\n" + rest,
         middle + std::string(139, 'x') + "\n" + std::string(11, 'x') + "\n" + rest},
        {"an LF among CR LF", crlf(middle) + "lf\n" + crlf(rest), crlf(middle) + "lf\r\n" + crlf(rest)},
        {"a NUL", middle + std::string("a\0b\n", 4) + rest, middle + "ab\n" + rest},
        {"CR LF going on after an end mark", crlf(middle) + "\x1a" + crlf(rest), crlf(middle)},
    };
    for (const Case& c : cases) {
        const fs::path dir = directory_with(c.file);
        HostMachine m;
        DataArea& d = *m.data;
        start_editing(m, dir);
        // The input opened again here knows its format, as the start-up's does.
        (void)m.files.text_format(slot_of(d.files, SlotId::Input).fcb);
        d.buffer.text.flags |= buffer_flag::modified;
        (void)cmd_end(d);
        ASSERT_EQ(d.session.edit_mode, EditMode::FileEnded) << c.name;
        const std::string result = read_file(dir / "big.txt");
        EXPECT_TRUE(result == c.written) << c.name << ": sizes " << result.size() << " and " << c.written.size();
        EXPECT_FALSE(fs::exists(dir / "big.tmp")) << c.name;
        fs::remove_all(dir);
    }
}

} // namespace
} // namespace veltrane
