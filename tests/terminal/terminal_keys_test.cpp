// Which PC key a terminfo key capability and a typed character stand for.
#include <gtest/gtest.h>

#include "platform/pc_keys.hpp"
#include "platform/terminal/terminal_keys.hpp"

namespace veltrane {
namespace {

// "F1", "lock 20" or "none": what a capability gives, in key-script names.
std::string describe(std::optional<TerminalKey> key)
{
    // An empty result must be caught before the key is read through the optional.
    if (!key)
        return "none";
    // A lock bit takes precedence over the key, since a lock key changes the shift state and puts
    // no key in the buffer.
    if (key->lock_bit)
        return "lock " + std::to_string(key->lock_bit);
    // Tries each name until one stands for the same key. A key missing from this list comes back
    // as "other", so a new expected name in the tables must be added here too.
    for (std::string name : {"F1", "F10", "S-F1", "S-F3", "S-F10", "C-F1", "C-F10", "A-F1",
                             "A-F10", "C-Left", "Left", "S-Tab", "BS", "C-PgUp", "Home"})
        if (bios_key_named(name) == key->key)
            return name;
    return "other";
}

// Usually the groups are twelve apart: kf13 is 12 + 1, Shift F1, and kf34 is 24 + 10, Ctrl F10. On
// the Linux console the shifted keys start ten after the plain ones, so kf13 is Shift F3. Numbers
// that fall on no PC key, such as kf23, give none, as does a name with trailing letters.
TEST(KeyForCapability, FunctionKeysFollowTheTerminalsNumbering)
{
    struct Case { const char* capability; bool linux_console; const char* key; };
    constexpr Case cases[] = {
        {"kf1", false, "F1"},     {"kf10", false, "F10"},   {"kf11", false, "lock 32"},
        {"kf12", false, "lock 16"}, {"kf13", false, "S-F1"}, {"kf22", false, "S-F10"},
        {"kf23", false, "none"},  {"kf25", false, "C-F1"},  {"kf34", false, "C-F10"},
        {"kf37", false, "none"},  {"kf49", false, "A-F1"},  {"kf58", false, "A-F10"},
        {"kf59", false, "none"},  {"kf13", true, "S-F3"},   {"kf20", true, "S-F10"},
        {"kf21", true, "none"},   {"kf11", true, "lock 32"}, {"kf1x", false, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(key_for_capability(c.capability, c.linux_console)), c.key) << c.capability;
}

TEST(KeyForCapability, NavigationKeysAndTheirModifiedForms)
{
    struct Case { const char* capability; const char* key; };
    // The suffix 5 means Ctrl. Plain kLFT is the shifted arrow in terminfo and gives the ordinary
    // Left, while suffix 3 has no counterpart here.
    constexpr Case cases[] = {
        {"kLFT5", "C-Left"}, {"kLFT", "Left"}, {"kPRV5", "C-PgUp"}, {"ka1", "Home"},
        {"kcbt", "S-Tab"},   {"kbs", "BS"},    {"kLFT3", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(key_for_capability(c.capability, false)), c.key) << c.capability;
    // Known but without a PC key of its own: dropped when it arrives.
    EXPECT_EQ(key_for_capability("kb2", false)->key, BiosKey{});
}

TEST(KeyForTypedCharacter, ControlsAsciiAndThePcCharacterSet)
{
    struct Case { char32_t typed; std::optional<BiosKey> key; };
    // Each key is a character code followed by a scan code. Ctrl-A and ☺ share character 0x01 and
    // differ in the scan code, 0x1E against 0. Typed 0x7F becomes Backspace, so ⌂ is what yields
    // character 0x7F. Characters outside the PC set give no key.
    const Case cases[] = {
        {0x01, BiosKey{0x01, 0x1E}}, {0x0A, BiosKey{0x0A, 0x24}}, {0x08, BiosKey{0x08, 0x0E}},
        {0x7F, BiosKey{0x08, 0x0E}}, {0x0D, BiosKey{0x0D, 0x1C}}, {0x13, BiosKey{0x13, 0x1F}},
        {'a', BiosKey{0x61, 0x1E}},  {'A', BiosKey{0x41, 0x1E}},  {'~', BiosKey{0x7E, 0x29}},
        {U'é', BiosKey{0x82, 0x00}}, {U'░', BiosKey{0xB0, 0x00}}, {U'☺', BiosKey{0x01, 0x00}},
        {U'⌂', BiosKey{0x7F, 0x00}}, {U'\u00A0', BiosKey{0xFF, 0x00}}, {U'€', std::nullopt},
        {U'日', std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_for_typed_character(c.typed), c.key) << std::hex << unsigned(c.typed);
}

} // namespace
} // namespace veltrane
