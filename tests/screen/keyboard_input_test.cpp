/*
 * Feeds key presses to read_key and checks the Key that comes back, or that the press was refused
 * with a ClickLow. Most cases go through result_of, which types a marker key after the tested one
 * to tell the two outcomes apart. What a key gives depends on state in the data area, such as the
 * locks, edit switches, key set and macros, so the tests change that state between tables of
 * cases. The later tests look at what happens around a read: the message and indicators on row 25,
 * the number of waits, and keys dropped by a flush.
 */
#include "screen/keyboard_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_tables.hpp"
#include "screen/message_line.hpp"
#include "session/key_actions.hpp"
#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

using test::Machine;
using Tones = std::vector<std::string>;

constexpr Key refused{true, 0xFF};  // stands for "sounded ClickLow, read the next key"

// Types the keys and then "~"; the key read is the first key's result, or
// `refused` when read_key sounded ClickLow and went on to the "~".
Key result_of(Machine& m, std::string_view keys)
{
    // Tones left from an earlier case would otherwise be counted against this one.
    m.sound.tones.clear();
    m.keyboard.type(keys);
    // A refused key makes read_key go on to another, so there has to be one to find. For this
    // reason "~" cannot itself be a tested key.
    m.keyboard.type("~");
    const Key key = read_key(*m.data);
    if (key == character_key('~')) {
        EXPECT_EQ(m.sound.tones, Tones{"ClickLow"}) << keys;
        return refused;
    }
    EXPECT_TRUE(m.sound.tones.empty()) << keys;
    // After an accepted key the marker is still to come. Reading it here keeps it out of the next
    // case and shows that the tested keys gave exactly one Key.
    EXPECT_EQ(read_key(*m.data), character_key('~')) << keys;
    return key;
}

struct Case {
    std::string_view keys;
    Key expected;
};

// The cases share one machine, so a lock or option set before the call holds for the whole table.
void expect_all(Machine& m, std::span<const Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(result_of(m, c.keys), c.expected) << c.keys;
}

TEST(ReadKey, CursorKeysByScrollLock)
{
    const Case normal[] = {
        {"<Left>", code_key(KeyCode::Left)},       {"<Right>", code_key(KeyCode::Right)},
        {"<Up>", code_key(KeyCode::Up)},           {"<Down>", code_key(KeyCode::Down)},
        {"<Home>", code_key(KeyCode::Home)},       {"<End>", code_key(KeyCode::End)},
        {"<PgUp>", code_key(KeyCode::ScrollBack)}, {"<PgDn>", code_key(KeyCode::ScrollForward)},
        {"<Ins>", code_key(KeyCode::Insert)},      {"<Del>", code_key(KeyCode::Delete)},
        {"<C-Left>", code_key(KeyCode::CtrlLeft)}, {"<C-Right>", code_key(KeyCode::CtrlRight)},
        {"<C-Home>", code_key(KeyCode::CtrlHome)}, {"<C-End>", code_key(KeyCode::CtrlEnd)},
        {"<C-PgUp>", code_key(KeyCode::Top)},      {"<C-PgDn>", code_key(KeyCode::Bottom)},
    };
    // Scroll Lock gives the plain cursor keys other codes and refuses most of the Ctrl
    // combinations; Ctrl+PgUp and Ctrl+PgDn mean the same in both tables.
    const Case scrolled[] = {
        {"<Left>", code_key(KeyCode::ShiftLeft)},  {"<Right>", code_key(KeyCode::ShiftRight)},
        {"<Up>", code_key(KeyCode::ScrollBack)},   {"<Down>", code_key(KeyCode::ScrollForward)},
        {"<Home>", code_key(KeyCode::SetMark)},    {"<End>", code_key(KeyCode::SwapMark)},
        {"<PgUp>", code_key(KeyCode::Top)},        {"<PgDn>", code_key(KeyCode::Bottom)},
        {"<C-PgUp>", code_key(KeyCode::Top)},      {"<C-PgDn>", code_key(KeyCode::Bottom)},
        {"<Ins>", refused},  {"<Del>", refused},  {"<C-Home>", refused},
        {"<C-Left>", refused}, {"<C-Right>", refused}, {"<C-End>", refused},
    };
    Machine m;
    expect_all(m, normal);
    // The lock key yields no Key of its own; it is taken in by the first read of the next table.
    m.keyboard.type("<ScrollLock>");
    expect_all(m, scrolled);
    // The four cells are Caps, Num, Scroll and Insert in that order, so S stands alone in column
    // 79.
    EXPECT_EQ(m.row_text(25, 77, 80), "  S ");
    m.keyboard.type("<ScrollLock>");
    // Running the first table again shows that the second press took the lock off and left nothing
    // behind.
    expect_all(m, normal);
}

TEST(ReadKey, CharacterRules)
{
    // Control characters are not refused as a group: 0x0D, 0x09 and 0x1B pass as characters, while
    // Ctrl+J, which is 0x0A, does not.
    const Case standard[] = {
        {"a", character_key('a')},       {"<Enter>", character_key(0x0D)},
        {"<Tab>", character_key(0x09)},  {"<Esc>", character_key(0x1B)},
        {"<BS>", code_key(KeyCode::Backspace)},
        {"<x1A>", refused},  {"<C-j>", refused},  {"<xFF>", refused},
        {"<S-Tab>", refused},  // scan codes below 0x10 are never looked up
    };
    Machine m;
    m.data->options.edit_switches = edit_switch::extend_ascii;
    expect_all(m, standard);
    EXPECT_EQ(result_of(m, "<x82>"), character_key(0x82));

    // The assignment replaces all the switches, so extend_ascii goes off here. That is why 0x82,
    // accepted just above, is refused in the next table.
    m.data->options.edit_switches = edit_switch::upper_case;
    const Case upper[] = {
        {"a", character_key('A')}, {"z", character_key('Z')}, {"Q", character_key('Q')},
        {"1", character_key('1')}, {"<x82>", refused},       {"<xE1>", refused},
    };
    expect_all(m, upper);
}

TEST(ReadKey, FunctionKeysReachTheCurrentKeySet)
{
    Machine m;
    ScreenState& screen = m.data->screen;
    assign_key_list(screen, normal_key_list, screen.keys.actions);
    // A refusal has several causes here: the action is off, the slot is empty, or the key is a
    // function key with Shift, Ctrl or Alt.
    const Case set0[] = {
        {"<F1>", code_key(slot_key_code(1))}, {"<F2>", code_key(slot_key_code(2))},
        {"<F4>", refused},  // RECALL is off
        {"<F8>", refused},  // an empty slot
        {"<F9>", refused},  // SRCH D without a search string
        {"<S-F1>", refused}, {"<C-F2>", refused}, {"<A-F10>", refused},
    };
    expect_all(m, set0);
    // Drawing a set's labels also makes it current: F3 now gives slot 1 * 10 + 3 = 13 and F10
    // gives slot 20. F2 and F6 reach slots 12 and 16, whose actions are off.
    draw_key_labels(screen, 1);
    const Case set1[] = {
        {"<F3>", code_key(slot_key_code(13))}, {"<F10>", code_key(slot_key_code(20))},
        {"<F2>", refused}, {"<F6>", refused},
    };
    expect_all(m, set1);
}

TEST(ReadKey, MacroKeysNeedADefinedMacro)
{
    Machine m;
    ProfileOptions& options = m.data->options;
    EXPECT_EQ(result_of(m, "<A-q>"), refused);  // no macro defined at all

    options.macros[0].bytes[0] = 0x81;   // Alt+A: text
    options.macros[35].bytes[0] = 0x82;  // Alt+0: file
    // The macros are filled in directly, so the count is set by hand as well; it is kept as two
    // bytes, low byte first.
    store_le16(options.macro_count, 2);
    EXPECT_EQ(result_of(m, "<A-a>"), code_key(KeyCode::TextMacro));
    // The code tells only text from file. Which macro was meant is passed on in current_macro, an
    // index into options.macros.
    EXPECT_EQ(m.data->screen.keys.current_macro, 0);
    EXPECT_EQ(result_of(m, "<A-0>"), code_key(KeyCode::FileMacro));
    EXPECT_EQ(m.data->screen.keys.current_macro, 35);
    EXPECT_EQ(result_of(m, "<A-q>"), refused);  // some macros, none on Q
    EXPECT_EQ(result_of(m, "<A-1>"), refused);
}

TEST(ReadKey, MessageGoesEvenWhenTheKeyIsRefused)
{
    Machine m;
    show_info(*m.data, "File size exceeds buffer. First segment read.\n");
    std::vector<std::string> row_at_wait;
    // Runs at each wait for a key, so it records the row as the user sees it before that key
    // arrives.
    m.keyboard.on_wait = [&] { row_at_wait.push_back(m.row_text(25, 1, 4)); };
    m.keyboard.type("<S-F1>z");
    EXPECT_EQ(read_key(*m.data), character_key('z'));
    // One wait for the refused Shift+F1 and one for z, both inside a single read_key call.
    ASSERT_EQ(row_at_wait.size(), 2u);
    EXPECT_EQ(row_at_wait[0], "File");
    // No key list is assigned in this test, so blanks follow the digit 1 where " KEYS " would
    // stand.
    EXPECT_EQ(row_at_wait[1], "01  ");  // the key labels, before the next key came
}

TEST(ShiftState, IndicatorsFollowTheLocksWhileWaiting)
{
    Machine m;
    redraw_message_line(*m.data);
    // Caps Lock and Num Lock only change the shift state, while Ins changes it and is a key as
    // well. The read therefore ends at the third event, and x is left unread.
    m.keyboard.type("<CapsLock><NumLock><Ins>x");
    EXPECT_EQ(read_key(*m.data), code_key(KeyCode::Insert));
    EXPECT_EQ(m.row_text(25, 77, 80), "CN I");
    EXPECT_EQ(m.keyboard.waits, 3);  // one blocking wait per event: nothing spins

    insert_state_off(*m.data);
    EXPECT_EQ(m.row_text(25, 77, 80), "CN  ");
    // Set directly, without a key event, so that two locks are on for the next call to clear. Caps
    // Lock is the one it leaves.
    m.keyboard.shift_state |= shift_bit::scroll_lock;
    lock_states_off(*m.data);
    EXPECT_EQ(m.keyboard.shift_state, shift_bit::caps_lock);
    EXPECT_EQ(m.row_text(25, 77, 80), "C   ");
}

TEST(FlushKeys, DropsWhatWaitsButNotLaterKeys)
{
    Machine m;
    m.keyboard.type_ahead(bios_key_for_character('a'));
    m.keyboard.type_ahead(bios_key_for_character('b'));
    // A key given by type() arrives only when the program waits for one, so the flush does not
    // meet it; type_ahead puts a key in the waiting queue at once.
    m.keyboard.type("c");
    flush_keys(*m.data);
    EXPECT_TRUE(m.keyboard.waiting.empty());
    EXPECT_EQ(read_key(*m.data), character_key('c'));
}

TEST(Folding, OnlyLettersChange)
{
    // '@' and '{' are the codes just before 'A' and just after 'z', so a range that is one too
    // wide would change them. 0x82 and 0xE1 lie above the ASCII letters and must stay as they are.
    std::array<std::uint8_t, 8> text{'a', 'Z', '1', 0x82, 0xE1, '{', 'q', '@'};
    fold_range_upper(text);
    EXPECT_EQ(text, (std::array<std::uint8_t, 8>{'A', 'Z', '1', 0x82, 0xE1, '{', 'Q', '@'}));
    // Folding down does not restore the first text: 'Z' was a capital from the start and now
    // becomes 'z'.
    fold_range_lower(text);
    EXPECT_EQ(text, (std::array<std::uint8_t, 8>{'a', 'z', '1', 0x82, 0xE1, '{', 'q', '@'}));
}

} // namespace
} // namespace veltrane
