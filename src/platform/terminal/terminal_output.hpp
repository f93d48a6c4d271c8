#pragma once
// The cells written to the terminal with its own strings, fewest bytes
// first: only what looks different is sent, a blank whose only change is
// its foreground is left alone, one SGR sets all of a cell's attributes
// and colours (no reset after an update), a line whose text shifted by a
// few cells uses the terminal's insert or delete character, rows that moved
// up or down use a scrolling region. Used where the terminal speaks
// ECMA-48 (cursor addressing and SGR in its description); elsewhere curses
// draws.
#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/terminal_session.hpp"
#include "platform/video.hpp"

namespace veltrane {

struct CellStyle;

// A cell as the terminal shows it; unknown after the terminal erased it
// with colours it does not say.
struct ShownCell {
    std::uint8_t character = 0;
    std::uint8_t attribute = 0;
    bool known = false;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

constexpr int output_rows = video_rows;
using ShownRow = std::array<ShownCell, video_columns>;

class TerminalOutput {
public:
    // Reads the strings; false when the terminal lacks what this needs.
    bool start(const TerminalSession& session);
    // Everything is written again on the next update (after a clear).
    void forget() { cleared = false; }
    // Writes the rows (want[t]: what terminal row t shows, t < rows) in the
    // BIOS mode's styles, then puts the cursor at (row, column) or leaves
    // it where it is for row -1. One write to the terminal.
    void update(const std::array<ShownRow, output_rows>& want, int rows, std::uint8_t bios_mode,
                int cursor_row, int cursor_column);

private:
    struct Pen {
        bool known = false;
        bool bold = false, underline = false, reverse = false, blink = false;
        bool coloured = false;
        std::uint8_t foreground = 0, background = 0;
    };
    bool looks_same(const ShownCell& a, const ShownCell& b) const;
    bool rows_same(const ShownRow& a, const ShownRow& b) const;
    void move_to(int row, int column);
    void set_pen(const CellStyle& style);
    void put_cell(int row, int column, const ShownCell& cell);
    void scroll_rows(const std::array<ShownRow, output_rows>& want, int rows);
    bool shift_row(const ShownRow& want, int row, int first);
    int blank_end(const ShownRow& want, int first) const;
    int row_cost(const ShownRow& want, const ShownRow& have) const;
    void write_row(const ShownRow& want, int row);

    const TerminalSession* session = nullptr;
    std::uint8_t mode = 3;
    std::array<ShownRow, output_rows> shown{};
    bool cleared = false;
    Pen pen;
    int at_row = -1, at_column = -1;  // the terminal's cursor, -1 unknown
    int screen_lines = 0;
    std::string out;
    // The description's strings.
    const char* cup = nullptr;
    const char* clear = nullptr;
    const char* csr = nullptr;
    const char* ich = nullptr;
    const char* dch = nullptr;
    const char* indn = nullptr;
    const char* rin = nullptr;
    const char* el = nullptr;
    const char* vpa = nullptr;
    bool line_feed_stays = false;     // a line feed keeps the column (no CR added on output)
    bool erase_keeps_colour = false;  // bce: erasing fills with the current background
};

} // namespace veltrane
