#pragma once
// The key-script notation of the headless host: printable characters stand
// for themselves, named keys go in angle brackets, line breaks are not keys
// and a line starting with '#' is a comment. <Paste>...</Paste> (over
// several lines if need be) is one paste: <Enter> is a line end in it, <Tab>
// a tab, <Esc> the Esc character, a function or cursor key the string an
// xterm sends for it, a character with no PC form is left out. Outside a
// paste such a character is a refused key.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"

namespace veltrane {

struct ScriptKey {
    BiosKey key{};
    std::uint8_t lock_bit = 0;  // a lock key: the shift-state bit it toggles, 0 for a key
    bool hangup = false;        // <Hangup>: the terminal goes away here
    // <Paste>...</Paste>: key is paste_key, and the text as a terminal would
    // paste it, already in the PC character set (see PasteArea).
    std::vector<std::uint8_t> pasted{};
    std::uint32_t left_out = 0;  // characters in it with no PC form
    // A character with no PC form (€), typed as a terminal sends it: the
    // keyboard refuses it with the reject click, and no key arrives.
    bool refused = false;
};

// Parses a script's text. On a bad key, false with "LINE:COL: unknown key <X>" in error.
bool parse_key_script(const std::string& text, std::vector<ScriptKey>& keys, std::string& error);

} // namespace veltrane
