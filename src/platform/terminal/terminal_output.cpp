// The cells to the terminal in as few bytes as its strings allow. The model
// of what the terminal shows is kept cell by cell; cells the terminal
// erased (a scroll, a delete) are unknown until written, since not every
// terminal erases in the current colours.
#include "platform/terminal/terminal_output.hpp"

#include <cstring>
#include <termios.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include "platform/cp437.hpp"
#include "platform/terminal/terminal_screen.hpp"

namespace veltrane {

namespace {

const char* description_string(const char* name)
{
    char* text = tigetstr(name);
    return text == nullptr || text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

bool starts_with(const char* text, const char* prefix)
{
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool blank_glyph(std::uint8_t character)
{
    return character == ' ' || character == 0x00 || character == 0xFF;
}

// A few cells of unchanged text are cheaper to write again than to move over.
constexpr int rewrite_gap = 4;
// The widest shift a line's text is moved by with insert or delete character.
constexpr int widest_shift = 8;

} // namespace

bool TerminalOutput::start(const TerminalSession& terminal)
{
    session = &terminal;
    cup = description_string("cup");
    clear = description_string("clear");
    const char* sgr0 = description_string("sgr0");
    const char* setaf = description_string("setaf");
    // ECMA-48 SGR: the attributes and colours can go in one code.
    const bool ansi = (starts_with(sgr0, "\033[") || starts_with(sgr0, "\033(B\033[")) &&
                      (terminal.colours == ColourDepth::None || starts_with(setaf, "\033[")) &&
                      (tigetflag("am") <= 0 || tigetflag("xenl") > 0);  // the last column never scrolls
    if (!ansi || cup == nullptr || clear == nullptr)
        return false;
    csr = description_string("csr");
    ich = description_string("ich");
    dch = description_string("dch");
    indn = description_string("indn");
    rin = description_string("rin");
    el = description_string("el");
    vpa = description_string("vpa");
    termios modes{};
    line_feed_stays = tcgetattr(STDOUT_FILENO, &modes) == 0 &&
                      ((modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0);
    erase_keeps_colour = tigetflag("bce") > 0;
    return true;
}

bool TerminalOutput::looks_same(const ShownCell& a, const ShownCell& b) const
{
    if (!a.known || !b.known)
        return false;
    if (a.character == b.character && a.attribute == b.attribute)
        return true;
    if (!blank_glyph(a.character) || !blank_glyph(b.character))
        return false;
    // A blank shows only its background (and reverse or underline, which draw it).
    const CellStyle x = cell_style(a.attribute, mode, session->colours);
    const CellStyle y = cell_style(b.attribute, mode, session->colours);
    return x.coloured == y.coloured && x.background == y.background && x.reverse == y.reverse &&
           x.underline == y.underline && (!x.coloured || x.background == y.background);
}

bool TerminalOutput::rows_same(const ShownRow& a, const ShownRow& b) const
{
    for (int c = 0; c < video_columns; ++c)
        if (!looks_same(a[std::size_t(c)], b[std::size_t(c)]))
            return false;
    return true;
}

void TerminalOutput::move_to(int row, int column)
{
    if (row == at_row && column == at_column)
        return;
    std::string best = tiparm(cup, row, column);
    auto offer = [&best](std::string way) {
        if (way.size() < best.size())
            best = std::move(way);
    };
    // Back along the row by a few cells, or to its start.
    auto along = [column](int from) -> std::string {
        if (column == 0)
            return "\r";
        if (from >= column && from - column <= rewrite_gap)
            return std::string(std::size_t(from - column), '\b');
        return {};
    };
    if (at_column >= 0 && row == at_row) {
        if (const std::string way = along(at_column); !way.empty())
            offer(way);
    }
    // A line feed goes one row down in the same column, the line discipline
    // adding no carriage return (never past the last row: it would scroll).
    if (at_column >= 0 && row == at_row + 1 && row < screen_lines && line_feed_stays) {
        const std::string way = along(at_column);
        if (column == at_column)
            offer("\n");
        else if (!way.empty())
            offer(way == "\r" ? std::string("\r\n") : "\n" + way);
    }
    if (vpa != nullptr && at_column == column && at_row >= 0)
        offer(tiparm(vpa, row));
    out += best;
    at_row = row;
    at_column = column;
}

void TerminalOutput::set_pen(const CellStyle& style)
{
    std::string codes;
    auto add = [&codes](int code) {
        if (!codes.empty())
            codes += ';';
        codes += std::to_string(code);
    };
    const bool dropped = !pen.known || (pen.bold && !style.bold) ||
                         (pen.underline && !style.underline) || (pen.reverse && !style.reverse) ||
                         (pen.blink && !style.blink) || (pen.coloured && !style.coloured);
    const Pen from = dropped ? Pen{true} : pen;
    if (dropped)
        add(0);
    if (style.bold && !from.bold)
        add(1);
    if (style.underline && !from.underline)
        add(4);
    if (style.blink && !from.blink)
        add(5);
    if (style.reverse && !from.reverse)
        add(7);
    if (style.coloured) {
        if (!from.coloured || from.foreground != style.foreground)
            add(style.foreground < 8 ? 30 + style.foreground : 90 + style.foreground - 8);
        if (!from.coloured || from.background != style.background)
            add(40 + style.background);
    }
    if (!codes.empty() || dropped)
        out += "\033[" + codes + "m";
    pen = Pen{true, style.bold, style.underline, style.reverse, style.blink, style.coloured,
              style.foreground, style.background};
}

void TerminalOutput::put_cell(int row, int column, const ShownCell& cell)
{
    move_to(row, column);
    const CellStyle style = cell_style(cell.attribute, mode, session->colours);
    set_pen(style);
    char glyph[4];
    const int length = cp437_to_utf8(style.blank ? std::uint8_t(' ') : cell.character, glyph);
    out.append(glyph, std::size_t(length));
    shown[std::size_t(row)][std::size_t(column)] = cell;
    // Past the last column the cursor waits at the margin: its place is unsure.
    at_column = column + 1 < video_columns ? column + 1 : -1;
}

// Rows that moved up or down together in a scrolling region: the terminal
// moves them, and only the rows that come in are written.
void TerminalOutput::scroll_rows(const std::array<ShownRow, output_rows>& want, int rows)
{
    if (csr == nullptr || indn == nullptr || rin == nullptr)
        return;
    int top = 0;
    while (top < rows && rows_same(want[std::size_t(top)], shown[std::size_t(top)]))
        ++top;
    int bottom = rows - 1;
    while (bottom > top && rows_same(want[std::size_t(bottom)], shown[std::size_t(bottom)]))
        --bottom;
    if (bottom - top < 2)
        return;
    // The shift that brings the most rows back, and the region it moves:
    // from the first such row to the last, with the rows that come in.
    int best = 0;
    int best_rows = 1;  // a scroll must save at least two rows
    int region_top = 0;
    int region_bottom = 0;
    for (int n = -(bottom - top - 1); n <= bottom - top - 1; ++n) {
        if (n == 0)
            continue;
        int same = 0;
        int first = -1;
        int last = -1;
        for (int r = top; r <= bottom; ++r)
            if (r + n >= top && r + n <= bottom &&
                rows_same(want[std::size_t(r)], shown[std::size_t(r + n)])) {
                ++same;
                first = first < 0 ? r : first;
                last = r;
            }
        if (same > best_rows) {
            best = n;
            best_rows = same;
            region_top = n > 0 ? first : first + n;
            region_bottom = n > 0 ? last + n : last;
        }
    }
    if (best == 0)
        return;
    top = region_top;
    bottom = region_bottom;
    const int n = best > 0 ? best : -best;
    // The model as the scroll would leave it: the rows that come in erased.
    std::array<ShownRow, output_rows> moved = shown;
    const ShownRow erased{};
    if (best > 0) {
        for (int r = top; r <= bottom - n; ++r)
            moved[std::size_t(r)] = shown[std::size_t(r + n)];
        for (int r = bottom - n + 1; r <= bottom; ++r)
            moved[std::size_t(r)] = erased;
    } else {
        for (int r = bottom; r >= top + n; --r)
            moved[std::size_t(r)] = shown[std::size_t(r - n)];
        for (int r = top; r < top + n; ++r)
            moved[std::size_t(r)] = erased;
    }
    // Scrolled only when it costs less than writing what differs in place.
    constexpr int scroll_cost = 20;
    int in_place = 0;
    int scrolled = scroll_cost;
    for (int r = top; r <= bottom; ++r) {
        in_place += row_cost(want[std::size_t(r)], shown[std::size_t(r)]);
        scrolled += row_cost(want[std::size_t(r)], moved[std::size_t(r)]);
    }
    if (scrolled >= in_place)
        return;
    out += tiparm(csr, top, bottom);
    at_row = at_column = -1;
    if (best > 0) {
        move_to(bottom, 0);
        out += tiparm(indn, n);
    } else {
        move_to(top, 0);
        out += tiparm(rin, n);
    }
    out += tiparm(csr, 0, screen_lines - 1);
    at_row = at_column = -1;
    shown = moved;
}

// About the bytes that writing want over have takes: a byte a cell that
// differs, a move to each run of them, blanks to the end erased in a few.
int TerminalOutput::row_cost(const ShownRow& want, const ShownRow& have) const
{
    constexpr int move_cost = 8;
    int cost = 0;
    int last_written = -move_cost;
    const int erase_from = el != nullptr && erase_keeps_colour ? blank_end(want, 0) : video_columns;
    for (int c = 0; c < video_columns; ++c) {
        if (looks_same(want[std::size_t(c)], have[std::size_t(c)]))
            continue;
        if (c >= erase_from && erase_from >= 0)
            return cost + move_cost;
        cost += c - last_written > rewrite_gap ? move_cost + 1 : c - last_written;
        last_written = c;
    }
    return cost;
}

// A row whose text from column first on moved right or left by a few cells:
// insert or delete character moves it, and only the cells that come in are
// written. False when the row did not change that way.
bool TerminalOutput::shift_row(const ShownRow& want, int row, int first)
{
    ShownRow& have = shown[std::size_t(row)];
    auto moved = [&](int k) {  // want[j] == have[j - k] from first + max(k, 0) to the end
        for (int j = first; j < video_columns; ++j) {
            const int from = j - k;
            if (from < first || from >= video_columns)
                continue;
            if (!looks_same(want[std::size_t(j)], have[std::size_t(from)]))
                return false;
        }
        return true;
    };
    for (int k = 1; k <= widest_shift && first + k < video_columns; ++k) {
        if (ich != nullptr && moved(k)) {
            move_to(row, first);
            set_pen(cell_style(want[std::size_t(first)].attribute, mode, session->colours));
            out += tiparm(ich, k);
            for (int j = video_columns - 1; j >= first + k; --j)
                have[std::size_t(j)] = have[std::size_t(j - k)];
            for (int j = first; j < first + k; ++j) {
                have[std::size_t(j)].known = false;
                put_cell(row, j, want[std::size_t(j)]);
            }
            return true;
        }
        if (dch != nullptr && moved(-k)) {
            move_to(row, first);
            out += tiparm(dch, k);
            for (int j = first; j < video_columns - k; ++j)
                have[std::size_t(j)] = have[std::size_t(j + k)];
            for (int j = video_columns - k; j < video_columns; ++j)
                have[std::size_t(j)].known = false;  // the erased cells at the end
            return true;
        }
    }
    return false;
}

// From column first on only blanks of one look: the column they start at, else -1.
int TerminalOutput::blank_end(const ShownRow& want, int first) const
{
    int start = video_columns;
    while (start > first && blank_glyph(want[std::size_t(start - 1)].character) &&
           looks_same(want[std::size_t(start - 1)], want[video_columns - 1]))
        --start;
    return start < video_columns ? start : -1;
}

void TerminalOutput::write_row(const ShownRow& want, int row)
{
    const ShownRow& have = shown[std::size_t(row)];
    int first = 0;
    while (first < video_columns && looks_same(want[std::size_t(first)], have[std::size_t(first)]))
        ++first;
    if (first == video_columns)
        return;
    if (shift_row(want, row, first))
        first = 0;  // the cells still different are written below
    // Blanks to the end of the row are erased in their colour where the
    // terminal erases in the current colours.
    int erase_from = el != nullptr && erase_keeps_colour ? blank_end(want, first) : -1;
    if (erase_from >= 0 && video_columns - erase_from <= std::int64_t(std::strlen(el)))
        erase_from = -1;
    for (int c = first; c < video_columns; ++c) {
        if (looks_same(want[std::size_t(c)], shown[std::size_t(row)][std::size_t(c)]))
            continue;
        if (c >= erase_from && erase_from >= 0) {
            move_to(row, c);
            set_pen(cell_style(want[std::size_t(c)].attribute, mode, session->colours));
            out += el;
            for (int e = c; e < video_columns; ++e)
                shown[std::size_t(row)][std::size_t(e)] = want[std::size_t(e)];
            return;
        }
        // Over a short gap on the same row the text is written again.
        if (at_row == row && at_column >= 0 && at_column < c && c - at_column <= rewrite_gap)
            for (int g = at_column; g < c; ++g)
                put_cell(row, g, want[std::size_t(g)]);
        put_cell(row, c, want[std::size_t(c)]);
    }
}

void TerminalOutput::update(const std::array<ShownRow, output_rows>& want, int rows,
                            std::uint8_t bios_mode, int cursor_row, int cursor_column)
{
    screen_lines = LINES;
    out.clear();
    if (bios_mode != mode)
        cleared = false;  // every style changes with the mode
    mode = bios_mode;
    if (!cleared) {
        pen = Pen{};
        set_pen(CellStyle{});
        out += clear;
        for (ShownRow& row : shown)
            for (ShownCell& cell : row)
                cell = ShownCell{};
        at_row = at_column = 0;
        cleared = true;
    }
    scroll_rows(want, rows);
    for (int row = 0; row < rows; ++row)
        write_row(want[std::size_t(row)], row);
    if (cursor_row >= 0)
        move_to(cursor_row, cursor_column);
    write_plain(out);
}

} // namespace veltrane
