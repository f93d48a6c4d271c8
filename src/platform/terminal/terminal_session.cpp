// Curses mode and its undoing. A crash cannot call endwin safely, so the
// strings that undo curses mode are prepared while starting and the crash
// handler only writes them and puts the saved terminal modes back (write(2)
// and tcsetattr(3) are safe there), then dies of the signal. Every other
// signal that would end the process is a hangup (platform/hangup.hpp): the
// editor leaves through its own way out, which leaves curses mode.
#include "platform/terminal/terminal_session.hpp"

#include "platform/hangup.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <curses.h>
#include <term.h>  // tputs; its capability macros stay in this file

namespace veltrane {

namespace {

// What undoes curses mode, written by the signal handler: normal
// attributes and colours, the normal cursor, the keypad's normal mode, the
// cursor style, bracketed paste off and the main screen. The normal way out
// lets endwin do its part and writes only what endwin leaves set (the
// cursor style and bracketed paste), from its own text.
struct PreparedText {
    std::array<char, 512> bytes{};
    std::size_t length = 0;
};

PreparedText restore_text;     // everything, for a fatal signal
PreparedText beyond_endwin;    // what endwin does not undo
// The cursor style's reset where the description has none: the terminal's default style.
constexpr const char* default_cursor_style = "\033[0 q";
termios saved_modes{};
bool have_saved_modes = false;
bool curses_on = false;
sigset_t wait_mask;  // the mask during ppoll: the window size change and the hangups let through

// A terminfo string, or null when the terminal has none.
const char* terminfo_string(const char* name)
{
    char* text = tigetstr(name);
    return text == nullptr || text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

PreparedText* collecting = nullptr;  // where collect_prepared_byte puts tputs' bytes

int collect_prepared_byte(int c)
{
    if (collecting->length < collecting->bytes.size())
        collecting->bytes[collecting->length++] = char(c);
    return c;
}

// Adds a string to a prepared text, its padding expanded into plain bytes.
void add_prepared_string(PreparedText& text, const char* string)
{
    collecting = &text;
    tputs(string, 1, collect_prepared_byte);
}

// The strings that undo what the session set, by capability: the cursor
// style only when the session shapes the cursor, bracketed paste only when
// it turned it on.
void prepare_restore_text(const TerminalSession& session)
{
    const char* style_reset = nullptr;
    if (session.can_shape)
        style_reset = terminfo_string("Se") ? terminfo_string("Se") : default_cursor_style;
    const char* paste_off = session.bracketed_paste ? terminfo_string("BD") : nullptr;
    restore_text.length = 0;
    beyond_endwin.length = 0;
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx"})
        if (const char* text = terminfo_string(name))
            add_prepared_string(restore_text, text);
    for (const char* text : {style_reset, paste_off}) {
        if (text == nullptr)
            continue;
        add_prepared_string(restore_text, text);
        add_prepared_string(beyond_endwin, text);
    }
    if (const char* text = terminfo_string("rmcup"))
        add_prepared_string(restore_text, text);
}

void write_all(const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= std::size_t(written);
    }
}

void restore_after_crash(int signal_number)
{
    const int saved_errno = errno;
    if (curses_on) {
        write_all(restore_text.bytes.data(), restore_text.length);
        if (have_saved_modes)
            tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
    }
    errno = saved_errno;
    // The handler was reset to the default on entry: dying of the signal
    // once this handler returns keeps the exit status the shell expects.
    raise(signal_number);
}

void install_signal_handlers()
{
    install_signal_dispositions(restore_after_crash);
    // Curses' own window-size handler and the hangup note run only inside
    // ppoll, so that neither can slip in between a check and the wait.
    sigset_t waited = hangup_signals();
    sigaddset(&waited, SIGWINCH);
    sigprocmask(SIG_BLOCK, &waited, &wait_mask);
    sigdelset(&wait_mask, SIGWINCH);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (sigismember(&hangup_signals(), signal_number) == 1)
            sigdelset(&wait_mask, signal_number);
}

bool codeset_is_utf8()
{
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

void choose_locale()
{
    std::setlocale(LC_ALL, "");
    if (!codeset_is_utf8())
        std::setlocale(LC_CTYPE, "C.UTF-8");  // the glyphs need a UTF-8 codeset
}

ColourDepth colour_depth()
{
    if (!has_colors() || start_color() == ERR)
        return ColourDepth::None;
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
        // Every colour cell has a pair of its own, so pair 0 can be the
        // terminal's own colours: the monochrome modes look like the
        // terminal, and resetting the attributes after an update is short.
        use_default_colors();
        return ColourDepth::Sixteen;
    }
    if (COLORS >= 8 && COLOR_PAIRS >= 64)
        return ColourDepth::Eight;
    return ColourDepth::None;
}

} // namespace

bool enter_terminal(TerminalSession& session, bool quiet, std::string& error)
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal (use --keys to run without one)";
        return false;
    }
    choose_locale();
    have_saved_modes = tcgetattr(STDIN_FILENO, &saved_modes) == 0;
    // The terminal type is tried first on its own: a newterm that fails
    // keeps memory nothing can free.
    int found = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &found) != OK || found != 1) {
        const char* term = std::getenv("TERM");
        error = std::string("cannot use the terminal type ") + (term ? term : "(TERM is not set)");
        return false;
    }
    del_curterm(cur_term);
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        error = "cannot start the terminal";
        return false;
    }
    raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q arrive as keys
    noecho();
    nonl();
    set_escdelay(25);
    curs_set(0);
    session.quiet = quiet;
    session.colours = colour_depth();
    session.can_shape = terminfo_string("Ss") != nullptr;
    session.linux_console = std::strncmp(termname(), "linux", 5) == 0;
    // A paste arrives between the start and end strings the description names.
    session.bracketed_paste = terminfo_string("BE") && terminfo_string("BD") &&
                              terminfo_string("PS") && terminfo_string("PE");
    prepare_restore_text(session);
    if (session.bracketed_paste) {
        PreparedText paste_on;  // written directly: what curses buffers before its first update can be lost
        add_prepared_string(paste_on, terminfo_string("BE"));
        write_all(paste_on.bytes.data(), paste_on.length);
    }
    curses_on = true;
    install_signal_handlers();
    std::atexit(leave_terminal);  // also a plain exit() leaves curses mode
    return true;
}

void leave_terminal()
{
    if (!curses_on || isendwin())
        return;
    endwin();
    // After endwin, so that nothing curses still sends can come behind it.
    write_all(beyond_endwin.bytes.data(), beyond_endwin.length);
}

bool terminal_active()
{
    return curses_on && !isendwin();
}

void ring_terminal_bell(const TerminalSession& session)
{
    if (!session.quiet && terminal_active())
        beep();
}

void set_cursor_style(const TerminalSession& session, CursorStyle style)
{
    if (!session.can_shape)
        return;
    // Blinking block, underline and bar: a PC cursor blinks.
    const int code = style == CursorStyle::Block ? 1 : style == CursorStyle::Underline ? 3 : 5;
    const char* text = tiparm(terminfo_string("Ss"), code);
    if (text)
        write_all(text, std::strlen(text));
}

void wait_for_terminal_input()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &wait_mask);
    if (ready <= 0)
        return;
    // The terminal is gone, or reading it would give the end of input: a
    // terminal in raw mode is readable with nothing in it only then.
    int bytes = 0;
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
        ((input.revents & POLLIN) != 0 && ioctl(STDIN_FILENO, FIONREAD, &bytes) == 0 && bytes == 0))
        note_hangup();
}

void write_plain(std::string_view text)
{
    write_all(text.data(), text.size());
}

} // namespace veltrane
