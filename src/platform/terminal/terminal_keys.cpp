// Key decoding. Curses matches the terminal's key strings from terminfo
// (the extended ones such as kLFT5 and kf25 included) and gives key codes;
// the table below names the PC key for each capability, and the codes are
// found once at start with key_defined(). Characters come as wide
// characters from the UTF-8 input.
#include "platform/terminal/terminal_keys.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include "platform/cp437.hpp"
#include "platform/hangup.hpp"
#include "platform/host_files.hpp"
#include "platform/pc_keys.hpp"

namespace veltrane {

namespace {

struct CapabilityRow {
    std::string_view capability;
    std::string_view pc_key;  // a name of bios_key_named
};

// Shifted navigation keys give the plain key's pair, as on a PC.
constexpr std::array<CapabilityRow, 39> capability_rows{{
    {"kcuu1", "Up"},       {"kcud1", "Down"},     {"kcub1", "Left"},    {"kcuf1", "Right"},
    {"khome", "Home"},     {"kend", "End"},       {"kpp", "PgUp"},      {"knp", "PgDn"},
    {"kich1", "Ins"},      {"kdch1", "Del"},      {"kcbt", "S-Tab"},    {"kbs", "BS"},
    {"kent", "Enter"},     {"ka1", "Home"},       {"ka3", "PgUp"},      {"kc1", "End"},
    {"kc3", "PgDn"},       {"kLFT5", "C-Left"},   {"kRIT5", "C-Right"}, {"kHOM5", "C-Home"},
    {"kEND5", "C-End"},    {"kPRV5", "C-PgUp"},   {"kNXT5", "C-PgDn"},  {"kUP", "Up"},
    {"kri", "Up"},         {"kDN", "Down"},       {"kind", "Down"},     {"kLFT", "Left"},
    {"kRIT", "Right"},     {"kHOM", "Home"},      {"kEND", "End"},      {"kPRV", "PgUp"},
    {"kNXT", "PgDn"},      {"kIC", "Ins"},        {"kDC", "Del"},       {"kbeg", ""},
    {"kb2", ""},           {"kUP5", ""},          {"kDN5", ""},
}};
// kbeg, kb2 (the keypad's 5) and Ctrl+Up/Down exist on a PC, but give
// codes no program of its time reads: they are known, and dropped.

constexpr int function_key_capabilities = 63;

// The strings other terminals send, taken whatever TERM says. The keypad's
// application forms are its navigation keys, and with Num Lock on the
// digits, the point and the operators as the keypad types them.
constexpr std::array<KeyVariant, 52> variant_rows{{
    {"\033[1~", "Home"},  {"\033[H", "Home"},   {"\033OH", "Home"},   {"\033[7~", "Home"},
    {"\033[4~", "End"},   {"\033[F", "End"},    {"\033OF", "End"},    {"\033[8~", "End"},
    {"\033[2~", "Ins"},   {"\033[3~", "Del"},   {"\033[5~", "PgUp"},  {"\033[6~", "PgDn"},
    {"\033[A", "Up"},     {"\033[B", "Down"},   {"\033[C", "Right"},  {"\033[D", "Left"},
    {"\033OA", "Up"},     {"\033OB", "Down"},   {"\033OC", "Right"},  {"\033OD", "Left"},
    {"\033OP", "F1"},     {"\033OQ", "F2"},     {"\033OR", "F3"},     {"\033OS", "F4"},
    {"\033[11~", "F1"},   {"\033[12~", "F2"},   {"\033[13~", "F3"},   {"\033[14~", "F4"},
    {"\033[[A", "F1"},    {"\033[[B", "F2"},    {"\033[[C", "F3"},    {"\033[[D", "F4"},
    {"\033[[E", "F5"},
    {"\033Op", "Ins", {'0', 0x52}},    {"\033Oq", "End", {'1', 0x4F}},
    {"\033Or", "Down", {'2', 0x50}},   {"\033Os", "PgDn", {'3', 0x51}},
    {"\033Ot", "Left", {'4', 0x4B}},   {"\033Ou", "", {'5', 0x4C}},
    {"\033Ov", "Right", {'6', 0x4D}},  {"\033Ow", "Home", {'7', 0x47}},
    {"\033Ox", "Up", {'8', 0x48}},     {"\033Oy", "PgUp", {'9', 0x49}},
    {"\033On", "Del", {'.', 0x53}},    {"\033OM", "Enter"},
    {"\033Ok", "+"},  {"\033Om", "-"}, {"\033Oj", "*"}, {"\033Oo", "/"},
    {"\033OE", ""},   {"\033[E", ""},  {"\033[G", ""},
}};
// The keypad's 5 has no key of its own without Num Lock (ESC O u, ESC O E,
// ESC [ E, ESC [ G): known, and refused.

// kfN as the PC function key it is: xterm numbers 12 keys per modifier
// (13 Shift, 25 Ctrl, 49 Alt); the Linux console sends Shift+F1 and
// Shift+F2 as F11 and F12 and numbers Shift+F3 to Shift+F10 kf13 to kf20.
std::optional<TerminalKey> function_key(int number, bool linux_console)
{
    auto pc_function_key = [](const char* prefix, int n) {
        return TerminalKey{*bios_key_named(std::string(prefix) + "F" + std::to_string(n)), 0};
    };
    if (number >= 1 && number <= 10)
        return pc_function_key("", number);
    if (number == 11)
        return TerminalKey{{}, shift_bit::num_lock};
    if (number == 12)
        return TerminalKey{{}, shift_bit::scroll_lock};
    if (linux_console)
        return number >= 13 && number <= 20 ? std::optional(pc_function_key("S-", number - 10))
                                             : std::nullopt;
    if (number >= 13 && number <= 22)
        return pc_function_key("S-", number - 12);
    if (number >= 25 && number <= 34)
        return pc_function_key("C-", number - 24);
    if (number >= 49 && number <= 58)
        return pc_function_key("A-", number - 48);
    return std::nullopt;
}

// Alt with a plain function key (a terminal that sends Esc before it).
BiosKey with_alt(BiosKey key)
{
    const std::uint8_t f1 = bios_key_named("F1")->scan;
    const std::uint8_t alt_f1 = bios_key_named("A-F1")->scan;
    if (key.character == 0 && key.scan >= f1 && key.scan < f1 + 10)
        return {0, std::uint8_t(alt_f1 + key.scan - f1)};
    return key;
}

BiosKey named(std::string_view name)
{
    return *bios_key_named(name);
}

// The keypad's grey operators type their character with the keypad's scan code.
BiosKey keypad_operator(char c)
{
    switch (c) {
    case '+': return {'+', 0x4E};
    case '-': return {'-', 0x4A};
    case '*': return {'*', 0x37};
    default: return {'/', 0x35};
    }
}

} // namespace

std::optional<TerminalKey> key_for_capability(std::string_view capability, bool linux_console)
{
    if (capability.size() > 2 && capability.substr(0, 2) == "kf") {
        int number = 0;
        const char* first = capability.data() + 2;
        const char* last = capability.data() + capability.size();
        const auto [end, failure] = std::from_chars(first, last, number);
        if (failure != std::errc{} || end != last)
            return std::nullopt;
        return function_key(number, linux_console);
    }
    for (const CapabilityRow& row : capability_rows)
        if (row.capability == capability)
            return row.pc_key.empty() ? TerminalKey{} : TerminalKey{named(row.pc_key), 0};
    return std::nullopt;
}

std::span<const KeyVariant> key_variants()
{
    return variant_rows;
}

TerminalKey key_for_variant(const KeyVariant& variant)
{
    TerminalKey key;
    if (variant.pc_key.size() == 1)  // a grey keypad operator: its character's key
        key.key = keypad_operator(variant.pc_key[0]);
    else if (!variant.pc_key.empty())
        key.key = named(variant.pc_key);
    key.with_num_lock = variant.with_num_lock;
    return key;
}

std::vector<std::string_view> known_key_capabilities()
{
    static const std::vector<std::string> function_names = [] {
        std::vector<std::string> names;
        for (int n = 1; n <= function_key_capabilities; ++n)
            names.push_back("kf" + std::to_string(n));
        return names;
    }();
    std::vector<std::string_view> names(function_names.begin(), function_names.end());
    for (const CapabilityRow& row : capability_rows)
        names.push_back(row.capability);
    return names;
}

std::optional<BiosKey> key_for_typed_character(char32_t c)
{
    switch (c) {
    case 0x08: case 0x7F: return named("BS");
    case 0x09: return named("Tab");
    case 0x0D: return named("Enter");
    case 0x1B: return named("Esc");
    case 0x00: return BiosKey{0x00, 0x03};  // Ctrl+2
    case 0x1C: return BiosKey{0x1C, 0x2B};  // Ctrl+Backslash
    case 0x1D: return BiosKey{0x1D, 0x1B};  // Ctrl+]
    case 0x1E: return BiosKey{0x1E, 0x07};  // Ctrl+6
    case 0x1F: return BiosKey{0x1F, 0x0C};  // Ctrl+-
    default: break;
    }
    if (c < 0x20)  // Ctrl+J and the other Ctrl+letters
        return BiosKey{std::uint8_t(c), letter_scan_code(std::uint8_t('a' + c - 1))};
    if (c < 0x7F)
        return bios_key_for_character(std::uint8_t(c));
    if (const auto byte = cp437_byte_of_glyph(c))
        return BiosKey{*byte, bios_key_for_character(*byte).scan};
    return std::nullopt;
}

namespace {

WINDOW* input_window = nullptr;  // a pad: reading from it never refreshes the screen

// One input from curses within timeout_ms (0: only what is there already).
int read_input(wint_t& value, int timeout_ms)
{
    wtimeout(input_window, timeout_ms);
    return wget_wch(input_window, &value);
}

constexpr int escape_delay_ms = 25;

} // namespace

void TerminalKeyboard::start()
{
    input_window = newpad(1, 1);
    keypad(input_window, TRUE);
    for (std::string_view capability : known_key_capabilities()) {
        const std::string name(capability);
        const char* text = tigetstr(name.c_str());
        if (text == nullptr || text == reinterpret_cast<char*>(-1))
            continue;
        const int code = key_defined(text);
        const auto key = key_for_capability(capability, session.linux_console);
        if (code > 0 && key)
            code_keys.push_back({code, *key});
    }
    add_variant_codes();
    if (session.bracketed_paste) {
        const char* start = tigetstr("PS");
        paste_start_code = KEY_MAX + 1;
        while (char* bound = keybound(paste_start_code, 0)) {
            std::free(bound);
            ++paste_start_code;
        }
        if (key_defined(start) != 0 || define_key(start, paste_start_code) != OK)
            paste_start_code = 0;
        paste_end = tigetstr("PE");
    }
}

// A variant the description names with a key of the table above keeps
// that key and learns only its Num Lock form; the others take the
// variant's key, under a code of their own past the ones curses gave the
// description's extended keys. A string that clashes with a longer or
// shorter one the description names is left out.
void TerminalKeyboard::add_variant_codes()
{
    int next_code = KEY_MAX + 1;
    for (const KeyVariant& variant : key_variants()) {
        const std::string sequence(variant.sequence);
        const TerminalKey key = key_for_variant(variant);
        int code = key_defined(sequence.c_str());
        if (code < 0)
            continue;
        if (code == 0) {
            while (char* bound = keybound(next_code, 0)) {
                std::free(bound);
                ++next_code;
            }
            code = next_code++;
            if (define_key(sequence.c_str(), code) != OK)
                continue;
        }
        CodeKey* known = nullptr;
        for (CodeKey& row : code_keys)
            if (row.code == code)
                known = &row;
        if (known)
            known->key.with_num_lock = key.with_num_lock;
        else
            code_keys.push_back({code, key});
    }
}

bool TerminalKeyboard::key_waiting(BiosKey& key)
{
    take_typed_key();
    if (!waiting)
        return false;
    key = *waiting;
    return true;
}

BiosKey TerminalKeyboard::read_key()
{
    while (!waiting)
        wait_for_input(shift_state);
    const BiosKey key = *waiting;
    waiting.reset();
    return key;
}

void TerminalKeyboard::wait_for_input(std::uint8_t known_shift)
{
    for (;;) {
        const std::uint32_t refused_before = refused;
        take_typed_key();
        if (waiting || shift_state != known_shift || hangup_noted() ||
            (wake_on_refusal && refused != refused_before))
            return;  // the editor's wait looks at the hangup note
        video.present();
        if (files)
            (void)files->flush_all();
        wait_for_terminal_input();
    }
}

// Decodes typed input until a key waits, a lock changed or nothing is left:
// one key at a time, so a lock toggles only when the keys before it are read.
void TerminalKeyboard::take_typed_key()
{
    while (!waiting) {
        const Step step = decode_one();
        if (step == Step::NoInput || step == Step::ShiftChanged)
            return;
    }
}

TerminalKeyboard::Step TerminalKeyboard::decode_one()
{
    wint_t value = 0;
    const int got = read_input(value, 0);
    if (got == ERR)
        return Step::NoInput;
    if (got == KEY_CODE_YES)
        return take_code(int(value), false);
    if (value == 0x1B)
        return take_escape();
    if (auto key = key_for_typed_character(char32_t(value)))
        return accept(*key);
    return drop();
}

TerminalKeyboard::Step TerminalKeyboard::take_code(int code, bool alt)
{
    if (code == KEY_RESIZE) {
        video.resized();
        return Step::Ignored;
    }
    if (code == paste_start_code && code != 0)
        return take_paste();
    for (const CodeKey& row : code_keys)
        if (row.code == code)
            return take_key(row.key, alt);
    return drop();
}

TerminalKeyboard::Step TerminalKeyboard::take_key(const TerminalKey& key, bool alt)
{
    if (key.lock_bit != 0) {
        shift_state ^= key.lock_bit;
        return Step::ShiftChanged;
    }
    if ((shift_state & shift_bit::num_lock) && key.with_num_lock != BiosKey{})
        return accept(key.with_num_lock);
    if (key.key == BiosKey{})
        return drop();
    return accept(alt ? with_alt(key.key) : key.key);
}

// Esc alone is Esc; Esc with a letter or digit right behind it (within the
// escape delay curses already waited) is Alt with that key, ESC O alone
// Alt+O. What looks like a control sequence (ESC [ ..., ESC O and a
// character) that neither the description nor the variants name is read
// whole and refused, so that no part of it arrives as typed text.
TerminalKeyboard::Step TerminalKeyboard::take_escape()
{
    wint_t next = 0;
    const int got = read_input(next, 0);
    if (got == ERR)
        return accept(named("Esc"));
    if (got == KEY_CODE_YES)
        return take_code(int(next), true);
    if (next == 'O')
        return take_single_shift();
    if (next < 0x80 && std::isalnum(int(next)))
        return accept(*bios_key_named(std::string("A-") + char(std::tolower(int(next)))));
    if (next == 0x1B) {
        unget_wch(next);
        return accept(named("Esc"));
    }
    if (next == '[')
        skip_control_sequence();
    return drop();
}

// ESC O: Alt+O when nothing follows within the escape delay; otherwise a
// sequence (parameters, then one final character) refused whole.
TerminalKeyboard::Step TerminalKeyboard::take_single_shift()
{
    wint_t next = 0;
    if (read_input(next, escape_delay_ms) == ERR)
        return accept(named("A-o"));
    for (int count = 0; count < 32 && ((next >= '0' && next <= '9') || next == ';'); ++count)
        if (read_input(next, escape_delay_ms) != OK)
            break;
    return drop();
}

void TerminalKeyboard::skip_control_sequence()
{
    for (int count = 0; count < 32; ++count) {
        wint_t next = 0;
        if (read_input(next, escape_delay_ms) != OK || (next >= 0x40 && next <= 0x7E))
            return;
    }
}

// A bracketed paste, read byte by byte straight from the terminal (curses
// would decode the keys in it) up to its end string, so that what follows
// it stays for curses. Every byte is text; a paste whose end never comes
// ends when the terminal has been silent for a second.
TerminalKeyboard::Step TerminalKeyboard::take_paste()
{
    constexpr int silence_ms = 1000;
    paste.begin();
    std::size_t matched = 0;  // bytes of the end string seen so far
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, silence_ms) <= 0)
            break;
        unsigned char byte = 0;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (byte == static_cast<unsigned char>(paste_end[matched])) {
            if (++matched == paste_end.size())
                break;
            continue;
        }
        // Not the end after all: what looked like it is text.
        for (std::size_t i = 0; i < matched; ++i)
            paste.add_utf8_byte(static_cast<unsigned char>(paste_end[i]));
        matched = byte == static_cast<unsigned char>(paste_end[0]) ? 1 : 0;
        if (matched == 0)
            paste.add_utf8_byte(byte);
    }
    return accept(paste_key);
}

TerminalKeyboard::Step TerminalKeyboard::accept(BiosKey key)
{
    if (video.too_small()) {
        // Nobody could see what a key does; Ctrl+Q, as the notice says,
        // leaves as a hangup would (the editor's wait runs the hangup path).
        if (key == named("C-q")) {
            note_hangup();
            return Step::ShiftChanged;
        }
        return drop();
    }
    waiting = key;
    note_key_arrived(key);
    return Step::KeyWaits;
}

TerminalKeyboard::Step TerminalKeyboard::drop()
{
    ring_terminal_bell(session);
    ++refused;
    return Step::Ignored;
}

} // namespace veltrane
