// Drawing the cells with curses. Every cell is copied into curses' screen
// only when it differs from what was drawn, then wnoutrefresh/doupdate let
// curses send the difference to the terminal.
#include "platform/terminal/terminal_screen.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include <curses.h>

#include "platform/cp437.hpp"

namespace veltrane {

namespace {

// PC colour numbers (blue 1, green 2, cyan 3, red 4, ...) as curses numbers.
constexpr std::array<std::uint8_t, 8> curses_colour = {0, 4, 2, 6, 1, 5, 3, 7};
// How light each PC colour looks, for drawing colours without colour.
constexpr std::array<std::uint8_t, 8> lightness = {0, 1, 4, 5, 2, 3, 6, 7};

CellStyle colour_style(std::uint8_t attribute, ColourDepth depth)
{
    CellStyle style;
    style.coloured = true;
    const bool bright = attribute & 0x08;
    style.foreground = curses_colour[attribute & 0x07];
    if (bright && depth == ColourDepth::Sixteen)
        style.foreground = std::uint8_t(style.foreground + 8);
    style.bold = bright && depth == ColourDepth::Eight;
    style.background = curses_colour[(attribute >> 4) & 0x07];
    style.blink = attribute & 0x80;
    return style;
}

// The monochrome adapter's rules: foreground 1 on black underlines, a
// background lighter than the foreground is reverse video, black on black
// hides the character; colour attributes follow the same lightness rule.
CellStyle monochrome_style(std::uint8_t attribute)
{
    CellStyle style;
    const unsigned foreground = attribute & 0x07;
    const unsigned background = (attribute >> 4) & 0x07;
    style.bold = attribute & 0x08;
    style.blink = attribute & 0x80;
    if (foreground == 0 && background == 0)
        style.blank = true;
    else if (lightness[background] > lightness[foreground])
        style.reverse = true;
    else if (foreground == 1 && background == 0)
        style.underline = true;
    return style;
}

attr_t drawn_attributes(const CellStyle& style)
{
    attr_t attributes = A_NORMAL;
    attributes |= style.bold ? A_BOLD : 0;
    attributes |= style.underline ? A_UNDERLINE : 0;
    attributes |= style.reverse ? A_REVERSE : 0;
    attributes |= style.blink ? A_BLINK : 0;
    return attributes;
}

} // namespace

CellStyle cell_style(std::uint8_t attribute, std::uint8_t bios_mode, ColourDepth depth)
{
    if (bios_mode == 2 || bios_mode == 7 || depth == ColourDepth::None)
        return monochrome_style(attribute);
    return colour_style(attribute, depth);
}

short colour_pair_number(std::uint8_t foreground, std::uint8_t background, ColourDepth depth)
{
    if (depth == ColourDepth::Sixteen)
        return short(1 + foreground + 16 * background);
    // 64 combinations in pairs 1..63 and pair 0: grey on black is curses'
    // pair 0, so black on black takes its number 7.
    const int index = background * 8 + (foreground & 0x07);
    return short(index == 7 ? 0 : index == 0 ? 7 : index);
}

CursorStyle cursor_style_of(std::uint16_t shape, std::uint8_t bios_mode)
{
    const unsigned start = (shape >> 8) & 0x1F;
    const unsigned end = shape & 0x1F;
    const unsigned last_line = bios_mode == 7 ? 13 : 7;
    if (start > end)
        return CursorStyle::Bar;  // the split cursor: top and bottom lines
    if (start + 2 >= last_line)
        return CursorStyle::Underline;
    return CursorStyle::Block;
}

int RowView::terminal_row(int row) const
{
    if (!short_terminal)
        return row;
    if (row == video_rows - 1)
        return least_terminal_rows - 1;
    const int at = row - first_row;
    return at >= 0 && at < least_terminal_rows - 1 ? at : -1;
}

RowView follow_cursor(RowView view, int terminal_lines, int cursor_row)
{
    view.short_terminal = terminal_lines < video_rows;
    if (!view.short_terminal)
        view.first_row = 0;
    else if (cursor_row == 0)
        view.first_row = 0;
    else if (cursor_row == video_rows - 2)
        view.first_row = 1;
    return view;
}

void TerminalVideo::start()
{
    if (session.colours == ColourDepth::Sixteen) {
        for (short background = 0; background < 8; ++background)
            for (short foreground = 0; foreground < 16; ++foreground)
                init_pair(colour_pair_number(std::uint8_t(foreground), std::uint8_t(background),
                                             session.colours),
                          foreground, background);
    } else if (session.colours == ColourDepth::Eight) {
        for (short background = 0; background < 8; ++background)
            for (short foreground = 0; foreground < 8; ++foreground)
                if (short pair = colour_pair_number(std::uint8_t(foreground),
                                                    std::uint8_t(background), session.colours))
                    init_pair(pair, foreground, background);
    }
    idlok(stdscr, TRUE);  // scrolled rows move on the terminal, not redrawn
    direct = output.start(session);
    set_mode(session.colours == ColourDepth::None ? 7 : 3);
    redraw_all = true;
}

bool TerminalVideo::too_small() const
{
    return LINES < least_terminal_rows || COLS < video_columns;
}

int TerminalVideo::visible_cursor_row() const
{
    const std::uint16_t index = cursor_index();
    return cursor_visible() && index < video_rows * video_columns ? index / video_columns : -1;
}

void TerminalVideo::present()
{
    if (too_small()) {
        show_size_notice();
        return;
    }
    if (notice_showing) {
        werase(stdscr);
        notice_showing = false;
        redraw_all = true;
        output.forget();
    }
    if (redraw_all)
        clearok(curscr, TRUE);  // after a resize the terminal holds anything
    const RowView before = view;
    view = follow_cursor(view, LINES, visible_cursor_row());
    if (view.first_row != before.first_row || view.short_terminal != before.short_terminal)
        moved_view = true;
    if (direct) {
        place_cursor();
        write_cells();
        redraw_all = false;
    } else {
        draw_cells();
        place_cursor();
        wnoutrefresh(stdscr);
        doupdate();
    }
    const int style = int(cursor_style_of(cursor_shape(), mode()));
    if (cursor_mode == 1 && style != shown_style) {
        set_cursor_style(session, CursorStyle(style));
        shown_style = style;
    }
}

void TerminalVideo::draw_cells()
{
    const bool all = redraw_all || moved_view || shown_mode != mode();
    for (int row = 0; row < video_rows; ++row) {
        const int line = view.terminal_row(row);
        for (int column = 0; column < video_columns; ++column) {
            const std::size_t at = std::size_t(row * video_columns + column);
            const Cell cell = cells[at];
            if (!all && cell.character == shown[at].character && cell.attribute == shown[at].attribute)
                continue;
            const CellStyle style = cell_style(cell.attribute, mode(), session.colours);
            const wchar_t text[2] = {style.blank ? L' ' : wchar_t(cp437_glyphs[cell.character]), 0};
            const attr_t attributes = drawn_attributes(style);
            const short pair =
                style.coloured ? colour_pair_number(style.foreground, style.background, session.colours)
                               : 0;
            cchar_t drawn;
            setcchar(&drawn, text, attributes, pair, nullptr);
            if (line >= 0)
                mvwadd_wchnstr(stdscr, line, column, &drawn, 1);
            shown[at] = cell;
        }
    }
    shown_mode = mode();
    redraw_all = false;
    moved_view = false;
}

// The cells by the terminal's rows, handed to the output with the cursor.
void TerminalVideo::write_cells()
{
    std::array<ShownRow, output_rows> want{};
    const int rows = view.short_terminal ? least_terminal_rows : video_rows;
    for (int row = 0; row < video_rows; ++row) {
        const int line = view.terminal_row(row);
        if (line < 0)
            continue;
        for (int column = 0; column < video_columns; ++column) {
            const Cell cell = cells[std::size_t(row * video_columns + column)];
            want[std::size_t(line)][std::size_t(column)] = ShownCell{cell.character, cell.attribute, true};
        }
    }
    const std::uint16_t index = cursor_index();
    const bool visible = cursor_mode != 0 && index < video_rows * video_columns;
    output.update(want, rows, mode(),
                  visible ? view.terminal_row(index / video_columns) : -1, index % video_columns);
}

void TerminalVideo::place_cursor()
{
    const std::uint16_t index = cursor_index();
    const bool visible = cursor_visible() && index < video_rows * video_columns;
    // Without a cursor-style string, "very visible" is the block the Linux
    // console shows.
    int wanted = 0;
    if (visible)
        wanted = !session.can_shape && cursor_style_of(cursor_shape(), mode()) == CursorStyle::Block ? 2 : 1;
    if (wanted != cursor_mode) {
        curs_set(wanted);
        cursor_mode = wanted;
        shown_style = -1;  // some terminals reset the style with the cursor
    }
    leaveok(stdscr, !visible);  // a hidden cursor need not be moved back
    if (visible)
        wmove(stdscr, view.terminal_row(index / video_columns), index % video_columns);
}

// Ctrl+Q leaves as a hangup would: a modified text is kept in NAME.save.
constexpr const char* leave_notice = "Ctrl+Q leaves (changes kept in a .save file).";

void TerminalVideo::show_size_notice()
{
    if (!notice_showing || redraw_all) {  // the sizes in the text change too
        if (!notice_showing)
            clearok(curscr, TRUE);  // curses does not know what the output drew
        werase(stdscr);
        char text[120];
        std::snprintf(text, sizeof text,
                      "Veltrane needs %d x %d (now %d x %d).",
                      video_columns, least_terminal_rows, COLS, LINES);
        mvwaddnstr(stdscr, 0, 0, text, COLS);
        if (LINES > 1)
            mvwaddnstr(stdscr, 1, 0, leave_notice, COLS);
        notice_showing = true;
        redraw_all = false;  // leaving the notice draws everything again
    }
    if (cursor_mode != 0) {
        curs_set(0);
        cursor_mode = 0;
    }
    wnoutrefresh(stdscr);
    doupdate();
}

} // namespace veltrane
