#pragma once
// The PC keyboard's BIOS pairs by name: what each key gives as character
// byte and scan code, as both hosts must deliver them.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.hpp"

namespace veltrane {

// The pair of a key that types the character (US layout); scan 0 for bytes
// no key types directly (as entered with Alt and the keypad).
BiosKey bios_key_for_character(std::uint8_t character);

// The pair of a named key: "Enter", "S-Tab", "F1", "S-F1", "C-F1", "A-F1",
// "C-Left", "A-a", "A-0", "C-a" and so on. None for an unknown name.
std::optional<BiosKey> bios_key_named(std::string_view name);

// The scan code of a letter key (a..z or A..Z), 0 for other bytes.
std::uint8_t letter_scan_code(std::uint8_t letter);

} // namespace veltrane
