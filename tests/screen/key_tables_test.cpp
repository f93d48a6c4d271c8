/*
 * Exercises the tables that tie function keys to actions and checks the outcome on screen row 25,
 * in its attributes and in the tones sounded. The fixture assigns the normal key list before it
 * draws the row, so its tests start with key set 0 on screen. A slot points at an action and the
 * enabled flag sits in the action, which is why one change can show in two key sets. Tests that
 * change a slot directly call redraw_message_line before they read the row again. The two KeyLists
 * tests build their own machine, because they choose the list themselves.
 */
#include "screen/key_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "session/key_actions.hpp"
#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

using test::Machine;
using Tones = std::vector<std::string>;

constexpr std::uint8_t normal = 0x17;
constexpr std::uint8_t emphasis = 0x74;

// Row 25 as the user sees it: the key set, then each key's number and label.
std::string label_row(char key_set, const std::array<std::string_view, 10>& labels)
{
    // The row comes to 80 cells: 1 for the key set, 10 keys of 7 cells each, and 9 for the closing
    // part. Key k (from 0) has its digit in column 2 + 7k, so the third key's digit stands in
    // column 16 and its label in 17 to 22.
    std::string row(1, key_set);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        // The modulo makes the tenth key show as 0: k = 9 gives 10 % 10.
        row += char('0' + (k + 1) % 10);
        // An empty label still takes six blanks, otherwise the digits after it would move left.
        row += labels[k].empty() ? "      " : labels[k];
    }
    return row + "  KB→    ";
}

// Row 25 with the normal list assigned, per key set.
const std::array<std::string, 4> labels_of_set{
    label_row('0', {" KEYS ", " SWAP ", " LINE ", "", "INSERT", "DELETE", "", "", "", ""}),
    label_row('1',
              {" KEYS ", "", " END  ", " QUIT ", " WRAP ", "", "", " MASK ", "SCROLL", "INDENT"}),
    label_row('2', {" KEYS ", "", "", "", "", "", "", "", "", ""}),
    label_row('3', {" KEYS ", "PRINTS", "SPACE ", "EJECT ", "", "", "", "", "", ""}),
};

class KeyTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The labels are drawn from the assigned slots, so the list has to be in place before the
        // redraw.
        assign_key_list(screen, normal_key_list, screen.keys.actions);
        redraw_message_line(d);
    }

    // Presses a function key and runs its action, as the mode loops do.
    void press(std::string_view key)
    {
        m.keyboard.type(key);
        const Key read = read_key(d);
        // The check comes before slot_of, which is given function-key codes only. A failing ASSERT
        // leaves just this helper, so the calling test runs on.
        ASSERT_TRUE(read.is_code && read.value >= 0x29) << key;
        // Starts as the opposite of the expected Done, which proves that the action's result was
        // written.
        KeyResult result = KeyResult::Leave;
        ASSERT_TRUE(run_key_action(d, slot_of(read.code()), result)) << key;
        EXPECT_EQ(result, KeyResult::Done);
    }

    Machine m;
    // These references point into the machine, so it must stay declared ahead of them: members are
    // initialised in declaration order.
    DataArea& d = *m.data;
    ScreenState& screen = d.screen;
};

TEST_F(KeyTables, KeysStepsThroughTheFourSetsAndBack)
{
    // Slots 1, 11, 21 and 31 all hold a KEYS action, so F1 works in each set; step 4 gives 4 % 4 =
    // 0, the set it began with.
    for (int step = 1; step <= 4; ++step) {
        press("<F1>");
        EXPECT_EQ(screen.keys.current_key_set, step % 4);
        EXPECT_EQ(m.row_text(25), labels_of_set[std::size_t(step % 4)]) << step;
    }
    // A refused key would have sounded ClickLow.
    EXPECT_TRUE(m.sound.tones.empty());
}

TEST_F(KeyTables, LabelsAreEmphasisedOnlyWhileEnabled)
{
    draw_key_labels(screen, 3);
    redraw_message_line(d);
    // The digits stand in columns 16 and 23, where column - 2 is 14 and 21, both multiples of 7.
    // They stay normal between emphasised labels.
    for (int column = 10; column <= 29; ++column)  // PRINTS, SPACE, EJECT and the digits between
        EXPECT_EQ(m.attribute_at(25, column), (column - 2) % 7 == 0 ? normal : emphasis) << column;
    for (int column = 31; column <= 71; ++column)
        EXPECT_EQ(m.attribute_at(25, column), normal) << column;
}

TEST_F(KeyTables, OneActionInTwoSlotsChangesInBoth)
{
    // Slot 9 is the ninth key of set 0, with its digit in column 2 + 8 * 7 = 58; slot 25 is the
    // fifth key of set 2, with its digit in column 30.
    enable_key(screen, 9);  // SRCH D, also on slot 25 (key set 2, F5)
    redraw_message_line(d);
    EXPECT_EQ(m.row_text(25, 58, 64), "9SRCH D");
    EXPECT_EQ(find_key_slot(screen, 9).action, find_key_slot(screen, 25).action);
    draw_key_labels(screen, 2);
    redraw_message_line(d);
    EXPECT_EQ(m.row_text(25, 30, 36), "5SRCH D");

    // The flag is cleared in the shared action, so slot 9 loses its label too, as the switch back
    // to set 0 shows.
    disable_key(screen, 25);  // in the set on screen: relabelled at once
    redraw_message_line(d);
    EXPECT_EQ(m.row_text(25), labels_of_set[2]);
    draw_key_labels(screen, 0);
    redraw_message_line(d);
    EXPECT_EQ(m.row_text(25), labels_of_set[0]);
}

TEST_F(KeyTables, DisabledOrEmptySlotIsRefused)
{
    // Stays Leave through all three calls: a refusal returns false and does not write the result.
    KeyResult result = KeyResult::Leave;
    EXPECT_FALSE(run_key_action(d, 4, result));   // RECALL, off
    EXPECT_FALSE(run_key_action(d, 8, result));   // empty
    EXPECT_FALSE(run_key_action(d, 41, result));  // no such slot
    EXPECT_EQ(result, KeyResult::Leave);
    EXPECT_EQ(m.sound.tones, (Tones{"ClickLow", "ClickLow", "ClickLow"}));
}

TEST_F(KeyTables, ActionsWithoutHandlersRefuseTheKey)
{
    // An action whose row still points at the stand-in, on an enabled slot.
    KeyAction waiting{0, key_not_ready, "NONE  "};
    assign_key(screen, 3, waiting);
    enable_key(screen, 3);
    KeyResult result = KeyResult::Leave;
    // Unlike a disabled slot, this one does run: the call returns true with Done, and the ClickLow
    // comes from the handler.
    EXPECT_TRUE(run_key_action(d, 3, result));
    EXPECT_EQ(result, KeyResult::Done);
    EXPECT_EQ(m.sound.tones, Tones{"ClickLow"});
}

KeyResult leave(DataArea& data)
{
    play(data, Service::ClickHigh);
    return KeyResult::Leave;
}

TEST_F(KeyTables, AssignReplacesAndReleaseEmpties)
{
    // The slot keeps the address of this local, as the comparison with &own below shows, so it
    // must outlive its time in slot 3.
    KeyAction own{0, leave, "OWN   "};
    KeyAction& line = key_action(screen, KeyActionId::Line);
    assign_key(screen, 3, own);  // LINE is released from slot 3 first
    EXPECT_EQ(line.flags & key_flag::enabled, 0);
    EXPECT_EQ(find_key_slot(screen, 3).action, &own);
    enable_key(screen, 3);
    redraw_message_line(d);
    EXPECT_EQ(m.row_text(25, 16, 22), "3OWN   ");

    // Set to the opposite of the Leave that the handler returns.
    KeyResult result = KeyResult::Done;
    EXPECT_TRUE(run_key_action(d, 3, result));
    EXPECT_EQ(result, KeyResult::Leave);
    EXPECT_EQ(m.sound.tones, Tones{"ClickHigh"});

    release_key(screen, 3);
    EXPECT_TRUE(find_key_slot(screen, 3).empty);
    // Releasing clears the flag in the action as well as emptying the slot; on the row the digit 3
    // stays and its label turns blank.
    EXPECT_EQ(own.flags & key_flag::enabled, 0);
    redraw_message_line(d);
    EXPECT_EQ(m.row_text(25, 16, 22), "3      ");
}

TEST(KeyLists, ReadOnlyListOffersNoChangingKey)
{
    Machine m;
    ScreenState& screen = m.data->screen;
    assign_key_list(screen, read_only_key_list, screen.keys.actions);
    std::vector<int> used;
    // Walks the slots in ascending order, so the comparison below also fails on an extra slot, not
    // just on a missing one.
    for (int slot = 1; slot <= key_slot_count; ++slot)
        if (!find_key_slot(screen, slot).empty)
            used.push_back(slot);
    EXPECT_EQ(used, (std::vector<int>{1, 2, 4, 9, 11, 14, 19, 21, 23, 24, 25, 26, 31, 32, 33, 34}));
    EXPECT_EQ(find_key_slot(screen, 14).action, &key_action(screen, KeyActionId::Quit));
    redraw_message_line(*m.data);
    // Slots 4 and 9 are in use yet show blanks here, because their actions are assigned but not
    // enabled.
    EXPECT_EQ(m.row_text(25), label_row('0', {" KEYS ", " SWAP ", "", "", "", "", "", "", "", ""}));

    // The normal list covers every slot of the read-only one.
    release_key_list(screen, normal_key_list);
    for (int slot = 1; slot <= key_slot_count; ++slot)
        EXPECT_TRUE(find_key_slot(screen, slot).empty) << slot;
    // Looks at the action table itself, since empty slots alone would not show an action that was
    // left enabled.
    for (const KeyAction& action : screen.keys.actions)
        EXPECT_EQ(action.flags & key_flag::enabled, 0) << action.label;
}

TEST(KeyLists, NormalListSlotsAndKeySets)
{
    Machine m;
    ScreenState& screen = m.data->screen;
    assign_key_list(screen, normal_key_list, screen.keys.actions);
    struct Case {
        int slot;
        KeyActionId action;
        bool enabled;
    };
    // Slots 10 and 29 share ChangeDown, the other action that this list places in two slots. A
    // case marked false is assigned but off, which differs from the empty slots checked at the
    // end.
    constexpr Case cases[] = {
        {1, KeyActionId::Keys0, true},       {11, KeyActionId::Keys1, true},
        {21, KeyActionId::Keys2, true},      {31, KeyActionId::Keys3, true},
        {10, KeyActionId::ChangeDown, false}, {29, KeyActionId::ChangeDown, false},
        {16, KeyActionId::Undelete, false},  {17, KeyActionId::Split, false},
        {20, KeyActionId::Indent, true},     {34, KeyActionId::Eject, true},
        {8, KeyActionId::Undo, false},       {12, KeyActionId::Redo, false},
    };
    for (const Case& c : cases) {
        const KeySlot slot = find_key_slot(screen, c.slot);
        EXPECT_EQ(slot.action, &key_action(screen, c.action)) << c.slot;
        // Ten slots make a set, counted from 1: slot 10 gives 9 / 10 = 0, slot 11 gives 1 and slot
        // 20 still gives 1.
        EXPECT_EQ(slot.key_set, (c.slot - 1) / 10) << c.slot;
        EXPECT_EQ((slot.action->flags & key_flag::enabled) != 0, c.enabled) << c.slot;
    }
    for (int slot : {22, 35, 40})
        EXPECT_TRUE(find_key_slot(screen, slot).empty) << slot;
}

} // namespace
} // namespace veltrane
