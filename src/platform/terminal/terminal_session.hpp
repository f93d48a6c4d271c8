#pragma once
// The terminal itself: the locale, curses mode on standard input and output,
// the key settings (raw, no flow control, a short escape delay) and the way
// back to the shell's terminal on every way out, fatal signals included.
// Nothing outside platform/terminal/ touches curses.
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrane {

// How the terminal shows colours.
enum class ColourDepth : std::uint8_t {
    None,     // no colours: bold, underline, reverse and blink only
    Eight,    // 8 colours; the high-intensity foreground becomes bold
    Sixteen,  // 16 foregrounds: the high-intensity bit is a bright colour
};

// Cursor shapes the terminal can be asked for (DECSCUSR style).
enum class CursorStyle : std::uint8_t { Block, Underline, Bar };

struct TerminalSession {
    ColourDepth colours = ColourDepth::None;
    bool quiet = false;        // --quiet: the bell never rings
    bool can_shape = false;    // the terminal describes a cursor-style string (Ss)
    bool linux_console = false;
    bool bracketed_paste = false;  // on: a paste comes between the PS and PE strings
};

// Enters curses mode. False with a message when there is no terminal.
bool enter_terminal(TerminalSession& session, bool quiet, std::string& error);
// Leaves curses mode and gives the terminal back as it was (also the
// alternate screen and the cursor style). Safe to call more than once.
void leave_terminal();
// Whether curses mode is on.
bool terminal_active();

// The terminal bell, unless --quiet.
void ring_terminal_bell(const TerminalSession& session);
// Asks the terminal for a cursor style; nothing when it has no such string.
void set_cursor_style(const TerminalSession& session, CursorStyle style);

// Blocks in ppoll(2) until standard input is readable or a signal (a window
// size change) arrives. Never spins.
void wait_for_terminal_input();

// Writes text straight to standard output (outside curses).
void write_plain(std::string_view text);

} // namespace veltrane
