#pragma once
// Keyboard input: every keystroke of the editor comes through read_key,
// which keeps the shift indicators of row 25 current, clears a showing
// message, and turns the BIOS pair into a character or a KeyCode.
#include <array>
#include <cstdint>
#include <span>

namespace veltrane {

struct DataArea;

// The editor's number for a key that is not a plain character.
enum class KeyCode : std::uint8_t {
    Enter = 0x00,  // made by the line editor from a typed 0x0D, never by read_key
    Left = 0x01,
    Right = 0x02,
    Up = 0x03,
    Down = 0x04,
    Home = 0x05,
    CtrlHome = 0x06,
    CtrlLeft = 0x07,
    CtrlRight = 0x08,
    ShiftLeft = 0x0B,      // Left with Scroll Lock on
    ShiftRight = 0x0C,     // Right with Scroll Lock on
    ScrollBack = 0x0D,     // PgUp; Up with Scroll Lock on
    ScrollForward = 0x0E,  // PgDn; Down with Scroll Lock on
    Top = 0x0F,            // Ctrl+PgUp; PgUp with Scroll Lock on
    Bottom = 0x10,         // Ctrl+PgDn; PgDn with Scroll Lock on
    SetMark = 0x11,        // Home with Scroll Lock on
    SwapMark = 0x12,       // End with Scroll Lock on
    Insert = 0x13,
    Delete = 0x14,
    End = 0x15,
    CtrlEnd = 0x17,
    Backspace = 0x18,
    TextMacro = 0x19,  // current_macro names a text macro
    FileMacro = 0x1A,  // current_macro names a file macro
    Paste = 0x16,      // a paste: its text is in the keyboard's paste area
    FirstSlot = 0x29,  // a function key: 0x28 + slot number (1..40)
};

constexpr KeyCode slot_key_code(int slot)
{
    return KeyCode(0x28 + slot);
}

constexpr int slot_of(KeyCode code)
{
    return int(code) - 0x28;
}

// What read_key gives: a typed character, or a KeyCode.
struct Key {
    bool is_code = false;    // true: value is a KeyCode
    std::uint8_t value = 0;  // the character or the KeyCode
    bool pasted = false;     // a character of a paste: typed in the insert state, an Esc as text
    constexpr KeyCode code() const { return KeyCode(value); }
    friend constexpr bool operator==(const Key&, const Key&) = default;
};

constexpr Key character_key(std::uint8_t character)
{
    return {false, character};
}

constexpr Key code_key(KeyCode code)
{
    return {true, std::uint8_t(code)};
}

// Blocks (never spins) until a key is accepted; a refused key sounds
// ClickLow and is otherwise ignored. Once a hangup is noted it runs the
// hangup path, or gives the answer a HangupAnswer set as a typed character.
// While a paste is being typed, its characters come first.
Key read_key(DataArea& data);

// While it lives, a hangup gives the prompts this reply instead of running
// the hangup path: a prompt inside a file service cannot be left half done.
// No idle work runs meanwhile either.
class HangupAnswer {
public:
    HangupAnswer(DataArea& data, std::uint8_t reply);
    ~HangupAnswer();
    HangupAnswer(const HangupAnswer&) = delete;
    HangupAnswer& operator=(const HangupAnswer&) = delete;

private:
    DataArea& data;
    std::uint8_t before;
};
// Whether typing takes the character, and the key it gives (folded to
// upper case when the option says so); bytes that mean something in the
// buffer (0x0A, 0x1A, 0xFF), and the PC's extended characters unless they
// are allowed, are refused.
bool accept_character(const DataArea& data, std::uint8_t character, Key& key);
// Types the paste that was read last as keys: all of it, or only up to its
// first line end. The characters typing refuses are left out, with one
// ClickLow at the end.
void begin_paste_typing(DataArea& data, bool first_line_only);
// The rest of a paste being typed is dropped (the loop it was typed into ends).
void end_paste_typing(DataArea& data);
// Drops every key that waits in the keyboard buffer.
void flush_keys(DataArea& data);
// Refreshes the indicators when the shift state changed; whether a key waits.
bool poll_shift_state(DataArea& data);
// Insert off (each mode starts in overtype); Num Lock and Scroll Lock off.
void insert_state_off(DataArea& data);
void lock_states_off(DataArea& data);

constexpr std::uint8_t fold_upper(std::uint8_t c)
{
    return c >= 'a' && c <= 'z' ? std::uint8_t(c - 'a' + 'A') : c;
}

constexpr std::uint8_t fold_lower(std::uint8_t c)
{
    return c >= 'A' && c <= 'Z' ? std::uint8_t(c - 'A' + 'a') : c;
}

void fold_range_upper(std::span<std::uint8_t> text);
void fold_range_lower(std::span<std::uint8_t> text);

// ScanCodeTable: by scan code - 0x10 (0x10..0x84); 0 refuses the key. The
// second table serves while Scroll Lock is on.
constexpr std::uint8_t first_table_scan = 0x10;
constexpr std::uint8_t last_table_scan = 0x84;
using ScanCodeTable = std::array<std::uint8_t, last_table_scan - first_table_scan + 1>;
extern const std::array<ScanCodeTable, 2> scan_code_tables;

} // namespace veltrane
