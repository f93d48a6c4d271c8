#pragma once
// The video device at a terminal: the 80 x 25 cells drawn at the top left
// through ncursesw, PC attributes as colours (colour mode) or as bold,
// underline, reverse and blink (monochrome and B & W modes), the 6845
// cursor as the terminal's cursor. Only cells that changed since the last
// present() are handed to curses, and curses sends only what differs.
#include <cstdint>

#include "platform/terminal/terminal_session.hpp"
#include "platform/video.hpp"

namespace veltrane {

// How one PC attribute is drawn. Colours are curses colour numbers.
struct CellStyle {
    bool coloured = false;        // foreground and background apply
    std::uint8_t foreground = 7;  // 0-15 (8-15 the bright ones)
    std::uint8_t background = 0;  // 0-7
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
    bool blank = false;  // the attribute hides the character (black on black)
};

// The style of a PC attribute in a BIOS mode on a terminal of that depth.
CellStyle cell_style(std::uint8_t attribute, std::uint8_t bios_mode, ColourDepth depth);
// The colour pair that draws foreground on background at that depth
// (pair 0, curses' white on black, for grey on black with 8 colours).
short colour_pair_number(std::uint8_t foreground, std::uint8_t background, ColourDepth depth);
// The terminal cursor style closest to a 6845 cursor shape in a BIOS mode.
CursorStyle cursor_style_of(std::uint16_t shape, std::uint8_t bios_mode);

class TerminalVideo final : public VideoDevice {
public:
    explicit TerminalVideo(TerminalSession& terminal) : session(terminal) {}
    // Sets up the colour pairs and the start mode: 3, or 7 without colours.
    void start();
    void present() override;
    // The terminal changed its size: everything is drawn again.
    void resized() { redraw_all = true; }
    // Whether the terminal is smaller than the screen (a notice shows).
    bool too_small() const;

protected:
    void ring_bell() override { ring_terminal_bell(session); }

private:
    void draw_cells();
    void place_cursor();
    void show_size_notice();

    TerminalSession& session;
    VideoMemory shown{};            // the cells as curses holds them
    std::uint8_t shown_mode = 0;    // the mode they were drawn in
    bool redraw_all = true;         // curses holds nothing usable
    bool notice_showing = false;
    int cursor_mode = -1;           // the last curs_set value, -1 none yet
    int shown_style = -1;           // the last CursorStyle sent, -1 none
};

} // namespace veltrane
