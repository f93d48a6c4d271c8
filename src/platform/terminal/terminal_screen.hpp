#pragma once
// The video device at a terminal: the 80 x 25 cells drawn at the top left
// through ncursesw, PC attributes as colours (colour mode) or as bold,
// underline, reverse and blink (monochrome and B & W modes), the 6845
// cursor as the terminal's cursor. Only cells that changed since the last
// present() are handed to curses, and curses sends only what differs. A
// terminal of 24 rows shows 23 of rows 1 to 24, those around the cursor.
#include <cstdint>

#include "platform/terminal/terminal_output.hpp"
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

// The fewest terminal rows the screen can be shown on: row 25 at the
// bottom and 23 of rows 1 to 24 above it.
constexpr int least_terminal_rows = video_rows - 1;

// Which screen rows a terminal of some height shows, and where. With 25
// rows or more every row is at its own place; with 24, rows 1 to 24 show
// from first_row (0: row 24 hidden, 1: row 1 hidden) and row 25 below them.
struct RowView {
    int first_row = 0;
    bool short_terminal = false;
    // The terminal row of a screen row (0-based), -1 for the hidden row.
    int terminal_row(int row) const;
};
// The view after the cursor went to cursor_row (0-based; -1: no cursor):
// on row 1 or row 24 it shows that row, elsewhere it stays as it was.
RowView follow_cursor(RowView view, int terminal_lines, int cursor_row);

class TerminalVideo final : public VideoDevice {
public:
    explicit TerminalVideo(TerminalSession& terminal) : session(terminal) {}
    // Sets up the colour pairs and the start mode: 3, or 7 without colours.
    void start();
    void present() override;
    // The terminal changed its size: everything is drawn again.
    void resized()
    {
        redraw_all = true;
        output.forget();
    }
    // Whether the terminal is smaller than the screen (a notice shows).
    bool too_small() const;

protected:
    void ring_bell() override { ring_terminal_bell(session); }

private:
    void draw_cells();
    void write_cells();
    void place_cursor();
    int visible_cursor_row() const;
    void show_size_notice();

    TerminalSession& session;
    VideoMemory shown{};            // the cells as curses holds them
    std::uint8_t shown_mode = 0;    // the mode they were drawn in
    bool redraw_all = true;         // curses holds nothing usable
    bool notice_showing = false;
    bool moved_view = false;        // the rows shown moved: all are drawn again
    int cursor_mode = -1;           // the last curs_set value, -1 none yet
    int shown_style = -1;           // the last CursorStyle sent, -1 none
    RowView view;                   // which rows the terminal shows
    TerminalOutput output;          // the cells written with the terminal's own strings
    bool direct = false;            // output draws; otherwise curses
};

} // namespace veltrane
