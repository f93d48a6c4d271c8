#pragma once
// The key-script notation of the headless host: printable characters stand
// for themselves, named keys go in angle brackets, line breaks are not keys
// and a line starting with '#' is a comment.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"

namespace veltrane {

struct ScriptKey {
    BiosKey key{};
    std::uint8_t lock_bit = 0;  // a lock key: the shift-state bit it toggles, 0 for a key
    bool hangup = false;        // <Hangup>: the terminal goes away here
};

// Parses a script's text. On a bad key, false with "LINE:COL: unknown key <X>" in error.
bool parse_key_script(const std::string& text, std::vector<ScriptKey>& keys, std::string& error);

} // namespace veltrane
