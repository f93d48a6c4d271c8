#pragma once
// The PC keyboard as the BIOS gives it: character byte and scan code pairs
// (INT 16h 00h read, 01h key waiting) and the shift-state byte at 0040:0017.
#include <array>
#include <cstdint>

namespace veltrane {

struct BiosKey {
    std::uint8_t character;  // 0 for keys without a character (function keys, arrows)
    std::uint8_t scan;       // the PC scan code
    friend bool operator==(BiosKey, BiosKey) = default;
};

// Bits of the shift-state byte.
namespace shift_bit {
constexpr std::uint8_t insert = 0x80;
constexpr std::uint8_t caps_lock = 0x40;
constexpr std::uint8_t num_lock = 0x20;
constexpr std::uint8_t scroll_lock = 0x10;
} // namespace shift_bit

constexpr std::uint8_t scan_insert = 0x52;

// A paste (the terminal's bracketed paste, <Paste> in a key script) waits in
// the buffer as this pair, a scan code no PC key gives; its text is in the
// keyboard's PasteArea until the next paste arrives.
constexpr BiosKey paste_key{0x00, 0xFF};

// What a pasted line end becomes in the paste's text (CR LF, LF and CR alike).
constexpr std::uint8_t pasted_line_end = 0x0D;
constexpr std::uint32_t paste_capacity = 65535;  // as much as the text buffer holds

// The text of the last paste in the PC character set: line ends as
// pasted_line_end, tabs as 0x09, an Esc as 0x1B, every other character as
// its PC byte; a character with no PC form is left out and counted.
struct PasteArea {
    std::array<std::uint8_t, paste_capacity> bytes{};
    std::uint32_t length = 0;
    std::uint32_t left_out = 0;  // characters with no PC form
    bool cut = false;            // the paste was longer than the area
    bool after_cr = false;       // a CR came last: an LF right after it is the same line end
    char32_t partial = 0;        // a UTF-8 character begun by add_utf8_byte
    int awaited = 0;             // its continuation bytes still to come

    void begin();
    void add_byte(std::uint8_t byte);
    // A pasted Unicode character: line ends, tab and Esc by their rules,
    // other control characters and characters with no PC form left out.
    void add_character(char32_t character);
    // A byte of UTF-8 text as a terminal sends it; a broken sequence is a
    // character left out.
    void add_utf8_byte(std::uint8_t byte);
};

class KeyboardDevice {
public:
    virtual ~KeyboardDevice() = default;

    // INT 16h 01h: whether a key waits in the buffer; the key is left there.
    virtual bool key_waiting(BiosKey& key) = 0;
    // INT 16h 00h: takes the next key, blocking until there is one.
    virtual BiosKey read_key() = 0;
    // Blocks (never spins) until a key waits or the shift-state byte differs
    // from known_shift. The editor's polling loop calls it between polls.
    virtual void wait_for_input(std::uint8_t known_shift) = 0;
    // Blocks (never spins) until a key waits or the milliseconds have
    // passed; true when a key waits. The start-up's logo pause uses it. The
    // default waits for input on the standard input, where a terminal types.
    virtual bool wait_for_key_or_time(std::uint16_t milliseconds);

    // The byte at 0040:0017, read and written directly by the editor.
    std::uint8_t shift_state = 0;
    // The text of the paste_key that was read last.
    PasteArea paste;

protected:
    // What the BIOS does when a key arrives: Ins toggles the Insert bit.
    void note_key_arrived(BiosKey key)
    {
        if (key.character == 0 && key.scan == scan_insert)
            shift_state ^= shift_bit::insert;
    }
};

} // namespace veltrane
