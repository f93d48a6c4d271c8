// --show-keys: the BIOS pair of every key pressed, one line each, on the
// terminal host's own screen, until Esc is pressed twice in a row. The lines
// are written to standard output again at the end, to be kept or compared.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/hangup.hpp"
#include "platform/pc_keys.hpp"
#include "platform/terminal/terminal_host.hpp"
#include "platform/terminal/terminal_keys.hpp"

namespace veltrane {

namespace {

// The key-script name of a pair, or the character itself for a printable one.
std::string key_name(BiosKey key)
{
    // The keypad's digits and operators type their character with a scan code of their own.
    if (key.character > 0x20 && key.character != 0x7F) {
        char glyph[4];
        return std::string(glyph, std::size_t(cp437_to_utf8(key.character, glyph)));
    }
    static const std::array<std::string_view, 22> plain = {
        "Enter", "Esc",  "Tab",  "S-Tab", "BS",     "Space",   "Up",    "Down",
        "Left",  "Right", "Home", "End",   "PgUp",   "PgDn",    "Ins",   "Del",
        "C-Left", "C-Right", "C-End", "C-PgDn", "C-Home", "C-PgUp"};
    for (std::string_view name : plain)
        if (bios_key_named(name) == key)
            return std::string(name);
    std::vector<std::string> names;
    for (const char* prefix : {"", "S-", "C-", "A-"})
        for (int n = 1; n <= 10; ++n)
            names.push_back(prefix + std::string("F") + std::to_string(n));
    for (char c = 'a'; c <= 'z'; ++c) {
        names.push_back(std::string("A-") + c);
        names.push_back(std::string("C-") + c);
    }
    for (char c = '0'; c <= '9'; ++c)
        names.push_back(std::string("A-") + c);
    for (const std::string& name : names)
        if (bios_key_named(name) == key)
            return name;
    return "";
}

std::string key_line(BiosKey key)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X  ", key.character, key.scan);
    return text + key_name(key);
}

// "shift 20  NumLock on": the new shift-state byte and what changed.
std::string shift_line(std::uint8_t before, std::uint8_t after)
{
    struct Bit {
        std::uint8_t bit;
        const char* name;
    };
    constexpr std::array<Bit, 4> bits{{{shift_bit::insert, "Insert"},
                                       {shift_bit::caps_lock, "CapsLock"},
                                       {shift_bit::num_lock, "NumLock"},
                                       {shift_bit::scroll_lock, "ScrollLock"}}};
    char text[16];
    std::snprintf(text, sizeof text, "shift %02X ", after);
    std::string line = text;
    for (const Bit& b : bits)
        if ((before ^ after) & b.bit)
            line += std::string(" ") + b.name + ((after & b.bit) ? " on" : " off");
    return line;
}

// Writes an ASCII line; a UTF-8 character in it takes one column, which
// the caller fills with the character's byte.
void put_text(VideoDevice& video, int row, const std::string& text)
{
    for (int column = 0; column < video_columns; ++column)
        video_cell(video.memory(), row, column) = Cell{0x20, 0x07};
    int column = 0;
    for (std::size_t at = 0; at < text.size() && column < video_columns; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) == 0x80)
            continue;
        video_cell(video.memory(), row, column++).character = byte < 0x80 ? byte : 0x20;
    }
}

class KeyScreen {
public:
    explicit KeyScreen(VideoDevice& screen) : video(screen)
    {
        put_text(video, 0, "Veltrane --show-keys: the PC code of each key (character, scan code).");
        put_text(video, 1, "Press Esc twice to end. F11 toggles Num Lock, F12 Scroll Lock.");
        video.set_cursor_shape(0x2000);  // no cursor
    }
    // A line at the bottom; the older ones move up. glyph_byte, when not 0,
    // is shown after the two codes (the line holds it as UTF-8).
    void add(const std::string& line, std::uint8_t glyph_byte)
    {
        lines.push_back(line);
        glyphs.push_back(glyph_byte);
        constexpr int first_row = 3;
        const std::size_t shown = std::min<std::size_t>(lines.size(), video_rows - first_row);
        for (std::size_t i = 0; i < shown; ++i) {
            const int row = first_row + int(i);
            const std::size_t at = lines.size() - shown + i;
            put_text(video, row, lines[at]);
            if (glyphs[at] != 0)
                video_cell(video.memory(), row, 7).character = glyphs[at];
        }
    }
    std::vector<std::string> lines;

private:
    VideoDevice& video;
    std::vector<std::uint8_t> glyphs;
};

} // namespace

int run_show_keys(const HostOptions& options)
{
    static TerminalSession session;
    static TerminalVideo video{session};
    static TerminalKeyboard keyboard{session, video};
    std::string error;
    if (!enter_terminal(session, options.quiet, error)) {
        std::fprintf(stderr, "veltrane: %s\n", error.c_str());
        return 1;
    }
    video.start();
    keyboard.start();
    KeyScreen screen(video);
    std::uint8_t shift = keyboard.shift_state;
    bool last_was_esc = false;
    keyboard.wake_on_refusal = true;
    std::uint32_t refused = 0;
    for (;;) {
        keyboard.wait_for_input(shift);
        if (hangup_noted()) {  // the terminal gone or a signal: given back, status 129
            leave_terminal();
            return hangup_exit_status;
        }
        for (; refused != keyboard.refused; ++refused)
            screen.add("refused", 0);
        // A lock key changed the state (F11, F12): shown before any later key.
        if ((keyboard.shift_state ^ shift) & ~shift_bit::insert) {
            screen.add(shift_line(shift, keyboard.shift_state), 0);
            shift = keyboard.shift_state;
            continue;
        }
        BiosKey key{};
        if (!keyboard.key_waiting(key))
            continue;
        key = keyboard.read_key();
        if (key == paste_key) {
            char text[64];
            std::snprintf(text, sizeof text, "paste of %u characters, %u left out",
                          unsigned(keyboard.paste.length), unsigned(keyboard.paste.left_out));
            screen.add(text, 0);
            last_was_esc = false;
            continue;
        }
        const bool glyph = key.character >= 0x80 && !key_name(key).empty();
        screen.add(key_line(key), glyph ? key.character : 0);
        if (keyboard.shift_state != shift) {  // Ins toggled the Insert bit as it arrived
            screen.add(shift_line(shift, keyboard.shift_state), 0);
            shift = keyboard.shift_state;
        }
        const bool esc = key == *bios_key_named("Esc");
        if (esc && last_was_esc)
            break;
        last_was_esc = esc;
    }
    video.present();
    leave_terminal();
    std::string text;
    for (const std::string& line : screen.lines)
        text += line + "\n";
    write_plain(text);
    return 0;
}

} // namespace veltrane
