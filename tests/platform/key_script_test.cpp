/*
 * Runs parse_key_script on short scripts and checks the list of ScriptKey items or the error it
 * gives. Plain characters and names in angle brackets become a BIOS character and scan code, lock
 * keys carry a shift bit, and a character with no PC form is kept as a refused item. A script that
 * cannot be parsed returns false with one message that starts with its line and column. Each case
 * uses a fresh list and error string, so no test depends on another.
 */
#include "platform/headless/key_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrane {
namespace {

TEST(KeyScript, KeysBecomeBiosPairs)
{
    struct Case {
        std::string script;
        BiosKey key;
    };
    // The first byte is the character and the second the scan code. Keys without a character have
    // 0 first, and there the modifier changes the scan code: F1 is 0x3B, with Shift 0x54, with Alt
    // 0x68. Ctrl and a letter give the letter's number, so <C-z> is 0x1A. <xNN> and é have no key
    // of their own and get scan code 0.
    const Case cases[] = {
        {"a", {'a', 0x1E}},          {"A", {'A', 0x1E}},          {" ", {' ', 0x39}},
        {"<Enter>", {0x0D, 0x1C}},   {"<Esc>", {0x1B, 0x01}},     {"<S-Tab>", {0x00, 0x0F}},
        {"<BS>", {0x08, 0x0E}},      {"<Up>", {0x00, 0x48}},      {"<Del>", {0x00, 0x53}},
        {"<F1>", {0x00, 0x3B}},      {"<F10>", {0x00, 0x44}},     {"<S-F1>", {0x00, 0x54}},
        {"<C-F10>", {0x00, 0x67}},   {"<A-F1>", {0x00, 0x68}},    {"<C-PgUp>", {0x00, 0x84}},
        {"<C-Home>", {0x00, 0x77}},  {"<A-a>", {0x00, 0x1E}},     {"<A-z>", {0x00, 0x2C}},
        {"<A-1>", {0x00, 0x78}},     {"<A-0>", {0x00, 0x81}},     {"<C-a>", {0x01, 0x1E}},
        {"<C-z>", {0x1A, 0x2C}},     {"<lt>", {'<', 0x33}},       {"<x1A>", {0x1A, 0x00}},
        {"é", {0x82, 0x00}},         {"1", {'1', 0x02}},          {"?", {'?', 0x35}},
    };
    for (const Case& c : cases) {
        std::vector<ScriptKey> keys;
        std::string error;
        ASSERT_TRUE(parse_key_script(c.script, keys, error)) << c.script << ": " << error;
        ASSERT_EQ(keys.size(), 1u) << c.script;
        EXPECT_EQ(keys[0].key, c.key) << c.script;
        EXPECT_EQ(keys[0].lock_bit, 0) << c.script;
    }
}

TEST(KeyScript, LineBreaksAndCommentsAreNotKeys)
{
    std::vector<ScriptKey> keys;
    std::string error;
    // The unknown <Foo> raises no error because the comment runs to the end of its line. What
    // remains is a, b, c, a space and d, so the space is item 3.
    ASSERT_TRUE(parse_key_script("# a comment <Foo>\nab\n\nc d\n", keys, error)) << error;
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[3].key.character, ' ');
}

// A character with no PC form is typed as a terminal sends it and is
// refused there: a refused item between the keys around it.
TEST(KeyScript, ACharacterWithNoPcFormIsARefusedKey)
{
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(parse_key_script("é€x—", keys, error)) << error;
    // The count is of characters, not of UTF-8 bytes, and a refused one keeps its place in the
    // list.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].key, (BiosKey{0x82, 0x00}));
    EXPECT_FALSE(keys[0].refused);
    EXPECT_TRUE(keys[1].refused);
    EXPECT_EQ(keys[2].key.character, 'x');
    EXPECT_TRUE(keys[3].refused);
}

TEST(KeyScript, LockKeysToggleShiftBits)
{
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(parse_key_script("<CapsLock><NumLock><ScrollLock>", keys, error));
    ASSERT_EQ(keys.size(), 3u);
    // These are the BIOS shift flags for the Caps, Num and Scroll locks.
    EXPECT_EQ(keys[0].lock_bit, 0x40);
    EXPECT_EQ(keys[1].lock_bit, 0x20);
    EXPECT_EQ(keys[2].lock_bit, 0x10);
}

TEST(KeyScript, BadNamesAreReportedWithLineAndColumn)
{
    struct Case {
        std::string script, error;
    };
    // The position counts from 1 and points at the '<' that opens the name, after any leading
    // spaces. A name that is never closed is quoted without a '>'. Unlike € above, ☺ fails the
    // whole script.
    const Case cases[] = {
        {"ab<Foo>", "1:3: unknown key <Foo>"},
        {"ok\n  <F11>", "2:3: unknown key <F11>"},
        {"<x1G>", "1:1: unknown key <x1G>"},
        {"x<Enter", "1:2: unknown key <Enter"},
        {"<A-F0>", "1:1: unknown key <A-F0>"},
        // not UTF-8, and the glyph of a control byte (☺ is 0x01)
        {"a\xFF", "1:2: a character the PC cannot type (use <xNN>)"},
        {"ab\xE2\x98\xBA", "1:3: a character the PC cannot type (use <xNN>)"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptKey> keys;
        std::string error;
        EXPECT_FALSE(parse_key_script(c.script, keys, error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace veltrane
