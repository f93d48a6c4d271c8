#pragma once
// The keyboard device at a terminal: keys decoded by ncursesw from the
// terminal's terminfo description (no escape sequences of our own) and
// turned into the BIOS pairs a PC keyboard gives. F11 and F12, which no PC
// program sees here, toggle Num Lock and Scroll Lock. Waiting blocks in
// ppoll(2); the screen is presented before every wait.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/terminal/terminal_screen.hpp"
#include "platform/terminal/terminal_session.hpp"

namespace veltrane {

class HostFileSystem;

// What a terminal key stands for: a PC key, or a lock it toggles.
struct TerminalKey {
    BiosKey key{};
    std::uint8_t lock_bit = 0;  // a shift-state bit to toggle instead of a key
    BiosKey with_num_lock{};    // a keypad key: what it gives while Num Lock is on (none: the same)
};

// A string that terminals in common use send for a PC key, named or not in
// the terminal's description (Home as ESC [ 1 ~, ESC [ H or ESC O H, F1 as
// ESC O P or ESC [ 1 1 ~, the keypad's application forms).
struct KeyVariant {
    std::string_view sequence;
    std::string_view pc_key;   // a name of bios_key_named; empty: known, and refused when it arrives
    BiosKey with_num_lock{};   // a keypad key's pair while Num Lock is on; none: the same
};

// Every such string, for adding to the ones the description names.
std::span<const KeyVariant> key_variants();
// What a variant stands for.
TerminalKey key_for_variant(const KeyVariant& variant);

// The PC key of a terminfo key capability ("kf13", "kLFT5", "khome"), or
// none. kf13 and up follow the xterm numbering (12 per modifier); the Linux
// console numbers its shifted keys from Shift+F3 on.
std::optional<TerminalKey> key_for_capability(std::string_view capability, bool linux_console);

// Every capability key_for_capability knows, for building the code table.
std::vector<std::string_view> known_key_capabilities();

// The PC key a typed character gives: control characters as Ctrl with the
// letter (Backspace for ^H and ^?), ASCII with its key's scan code, other
// characters of the PC character set as their byte with scan code 0. None
// for a character the PC cannot type.
std::optional<BiosKey> key_for_typed_character(char32_t character);

class TerminalKeyboard final : public KeyboardDevice {
public:
    TerminalKeyboard(TerminalSession& terminal, TerminalVideo& screen)
        : session(terminal), video(screen)
    {
    }
    // Builds the table of key codes from the terminal's description.
    void start();

    bool key_waiting(BiosKey& key) override;
    BiosKey read_key() override;
    void wait_for_input(std::uint8_t known_shift) override;

    // Its waiting writes go to the host before each wait; none for the key viewer.
    HostFileSystem* files = nullptr;
    // Keys and sequences refused so far (each with the reject click); the
    // key viewer shows them, and its waits end at a refusal too.
    std::uint32_t refused = 0;
    bool wake_on_refusal = false;

private:
    enum class Step : std::uint8_t { NoInput, KeyWaits, ShiftChanged, Ignored };
    struct CodeKey {
        int code;  // the curses key code
        TerminalKey key;
    };

    void take_typed_key();
    Step decode_one();
    Step take_code(int code, bool with_alt);
    Step take_key(const TerminalKey& key, bool with_alt);
    Step take_escape();
    Step accept(BiosKey key);
    Step drop();
    void skip_control_sequence();
    Step take_single_shift();
    Step take_paste();
    void add_variant_codes();

    TerminalSession& session;
    TerminalVideo& video;
    std::vector<CodeKey> code_keys;
    int paste_start_code = 0;       // the code of the bracketed paste's start string, 0 none
    std::string paste_end;          // the string that ends a bracketed paste
    std::optional<BiosKey> waiting;  // the one key in the buffer
};

} // namespace veltrane
