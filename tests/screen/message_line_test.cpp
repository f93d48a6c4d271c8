/*
 * Checks how row 25 is shared by the key labels, information and error messages, prompts, an input
 * line and the shift indicators. A message covers the labels until the next key is read, and
 * message.flags records what holds the row, so a redraw or a clear acts differently depending on
 * it. The texts passed in end with a newline, which is not shown. The tests keep the text cursor
 * at row 7, column 20, and expect it back there after the row has been written. Several of them
 * record the row at each wait for a key, since it has changed again by the time the call returns.
 */
#include "screen/message_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_tables.hpp"
#include "screen/keyboard_input.hpp"
#include "session/key_actions.hpp"
#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

using test::Machine;
using Tones = std::vector<std::string>;

constexpr std::uint8_t normal = 0x17;
constexpr std::uint8_t highlight = 0x1E;
constexpr std::uint8_t emphasis = 0x74;

// 80 cells but 82 bytes, as the arrow takes three bytes in UTF-8; cutting this string by column
// needs care after that point.
const std::string set0_labels =
    "01 KEYS 2 SWAP 3 LINE 4      5INSERT6DELETE7      8      9      0        KB→    ";

const std::string quit_prompt = "File has been modified. QUIT anyway?  {Y or N} \x10 \n";

// The editing keys assigned and row 25 showing their labels, the cursor in the text.
class MessageLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        assign_key_list(d.screen, normal_key_list, d.screen.keys.actions);
        redraw_message_line(d);
        // Comes last, so that the checks on the cursor start from a place of their own and not
        // from one left by the drawing.
        set_cursor(d, 7, 20);
    }

    Machine m;
    DataArea& d = *m.data;
};

TEST_F(MessageLine, LabelsShowTheAssignedKeys)
{
    EXPECT_EQ(m.row_text(25), set0_labels);
    // The key set digit and the four indicator cells from column 77 are highlighted, while the
    // keys' digits are normal and enabled labels are emphasised.
    EXPECT_EQ(m.attribute_at(25, 1), highlight);
    EXPECT_EQ(m.attribute_at(25, 2), normal);
    EXPECT_EQ(m.attribute_at(25, 3), emphasis);   // " KEYS "
    EXPECT_EQ(m.attribute_at(25, 24), normal);    // RECALL is off: blanks
    EXPECT_EQ(m.attribute_at(25, 76), normal);
    EXPECT_EQ(m.attribute_at(25, 77), highlight);
    EXPECT_EQ(m.cursor(), std::make_pair(7, 20));
}

TEST_F(MessageLine, InfoStaysUntilTheNextKeyWhichStillActs)
{
    show_info(d, "Complete file has been read into buffer.\n");
    // The text is 40 characters long, and the other 40 cells are blanked, the indicators included.
    EXPECT_EQ(m.row_text(25), "Complete file has been read into buffer." + std::string(40, ' '));
    EXPECT_EQ(m.sound.tones, Tones{"InfoTone"});
    EXPECT_EQ(m.cursor(), std::make_pair(7, 20));

    redraw_message_line(d);  // a redraw while it shows leaves it
    EXPECT_EQ(m.row_text(25, 1, 8), "Complete");

    m.keyboard.type("x");
    // One key both takes the message away and is returned to the caller, so the user need not
    // press it twice.
    EXPECT_EQ(read_key(d), character_key('x'));
    EXPECT_EQ(m.row_text(25), set0_labels);
    EXPECT_EQ(m.cursor(), std::make_pair(7, 20));
}

TEST_F(MessageLine, KeysTypedBeforeTheMessageAreDropped)
{
    m.keyboard.type_ahead(bios_key_for_character('q'));
    m.keyboard.type_ahead(bios_key_for_character('r'));
    show_info(d, "Use GET command to load file text.\n");
    // Keys typed before the user could see the message must not be the ones that clear it.
    EXPECT_TRUE(m.keyboard.waiting.empty());
    m.keyboard.type("z");
    EXPECT_EQ(read_key(d), character_key('z'));
}

TEST_F(MessageLine, SecondErrorOnlySoundsItsTone)
{
    // show_error puts "ERROR: " in front: 7 characters and the 39 of the text make the 46 checked
    // below. Only the word and its colon, columns 1 to 6, are emphasised.
    show_error(d, "Input file is READ ONLY, cannot modify.\n");
    show_error(d, "Text buffer free space BELOW MINIMUM. NO MORE changes.\n");
    EXPECT_EQ(m.sound.tones, (Tones{"ErrorTone", "ErrorTone"}));
    EXPECT_EQ(m.row_text(25, 1, 46), "ERROR: Input file is READ ONLY, cannot modify.");
    EXPECT_EQ(m.row_text(25, 47, 80), std::string(34, ' '));
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(m.attribute_at(25, column), emphasis) << column;
    EXPECT_EQ(m.attribute_at(25, 7), normal);
    EXPECT_EQ(m.attribute_at(25, 8), normal);
}

TEST_F(MessageLine, ClearMessageOnlyActsOnAShowingMessage)
{
    // Writes to the row without setting a message flag, which is how clear_message can tell this
    // text from a message.
    set_cursor(d, 25, 1);
    put_string(d, "an input line of the tab editor\n");
    set_cursor(d, 7, 20);
    clear_message(d);  // nothing showing: row 25 is not touched
    EXPECT_EQ(m.row_text(25, 1, 8), "an input");

    show_info(d, "hello\n");
    clear_message(d);
    EXPECT_EQ(m.row_text(25), set0_labels);
    EXPECT_EQ(d.screen.message.flags, 0);
}

TEST_F(MessageLine, ReplyIsFoldedAndCursorComesBackHidden)
{
    // Shown beforehand so that the check at the end means something: the cursor's place is
    // restored, but it ends up hidden.
    show_cursor(d);
    std::vector<std::pair<int, int>> cursor_at_wait;
    std::vector<bool> visible_at_wait;
    std::vector<std::string> row_at_wait;
    m.keyboard.on_wait = [&] {
        cursor_at_wait.push_back(m.cursor());
        visible_at_wait.push_back(m.video.cursor_visible());
        row_at_wait.push_back(m.row_text(25));
    };
    m.keyboard.type("<F9><F2>y");  // F9 is off (refused), F2 is SWAP: an action, not a reply

    EXPECT_EQ(ask_reply(d, quit_prompt), 'Y');
    // The prompt sounds once when it opens. F9 is refused inside read_key with ClickLow, and F2
    // comes back as an action, so the prompt is put up again with its tone. That makes three
    // waits, the last one for y.
    EXPECT_EQ(m.sound.tones, (Tones{"InfoTone", "ClickLow", "InfoTone"}));
    ASSERT_EQ(row_at_wait.size(), 3u);
    // The text fills 49 cells, so 31 blanks complete the row and the cursor waits in column 50.
    // The byte 0x10 at the end of the prompt shows as the triangle.
    const std::string shown = "File has been modified. QUIT anyway?  {Y or N} ► ";
    for (std::size_t i = 0; i < row_at_wait.size(); ++i) {
        EXPECT_EQ(row_at_wait[i], shown + std::string(31, ' ')) << i;
        EXPECT_EQ(cursor_at_wait[i], std::make_pair(25, 50)) << i;
        EXPECT_TRUE(visible_at_wait[i]) << i;
    }
    EXPECT_EQ(m.cursor(), std::make_pair(7, 20));
    EXPECT_FALSE(m.video.cursor_visible());
    EXPECT_EQ(m.row_text(25), set0_labels);
}

TEST(AskReply, AnyCharacterKeyIsAReply)
{
    struct Case {
        std::string_view keys;
        std::uint8_t reply;
    };
    constexpr Case cases[] = {
        {"y", 'Y'}, {"N", 'N'}, {"2", '2'}, {"<Enter>", 0x0D}, {"<Esc>", 0x1B}, {"<Tab>", 0x09},
    };
    for (const Case& c : cases) {
        Machine m;
        m.keyboard.type(c.keys);
        // The reply is not compared with the letters that a prompt offers; checking it is left to
        // the caller.
        EXPECT_EQ(ask_reply(*m.data, "Reply with desired action \x10 \n"), c.reply) << c.keys;
        EXPECT_EQ(m.sound.tones, Tones{"InfoTone"}) << c.keys;
    }
}

TEST_F(MessageLine, PromptReplacesAShowingMessage)
{
    // A prompt takes the row over from a message that is showing, whereas a second error leaves
    // the first one in place.
    show_info(d, "      3 Changes were made.\n");
    std::vector<std::string> row_at_wait;
    m.keyboard.on_wait = [&] { row_at_wait.push_back(m.row_text(25, 1, 24)); };
    m.keyboard.type("<F2>n");
    EXPECT_EQ(ask_reply(d, "Printer TIME-OUT. Reply: R to retry or C to cancel. \n"), 'N');
    ASSERT_EQ(row_at_wait.size(), 2u);
    EXPECT_EQ(row_at_wait[1], "Printer TIME-OUT. Reply:");  // not the labels after the first key
    EXPECT_EQ(m.cursor(), std::make_pair(7, 20));
    // The replaced message does not come back after the reply.
    EXPECT_EQ(m.row_text(25), set0_labels);
}

TEST_F(MessageLine, CapsLockChangeOverwritesTheEndOfAMessage)
{
    // Fills the whole row, so the message covers the indicator cells too.
    const std::string message(80, 'm');
    show_info(d, message + "\n");
    std::vector<std::string> row_at_wait;
    m.keyboard.on_wait = [&] { row_at_wait.push_back(m.row_text(25)); };
    m.keyboard.type("<CapsLock>x");
    EXPECT_EQ(read_key(d), character_key('x'));

    ASSERT_EQ(row_at_wait.size(), 2u);
    EXPECT_EQ(row_at_wait[0], message);
    // A change of lock writes only the four cells from column 77; the other 76 still belong to the
    // message.
    EXPECT_EQ(row_at_wait[1], message.substr(0, 76) + "C   ");
    EXPECT_EQ(m.row_text(25, 1, 76), set0_labels.substr(0, 78));  // "→" takes 3 bytes
    EXPECT_EQ(m.row_text(25, 77, 80), "C   ");
    EXPECT_EQ(m.attribute_at(25, 77), highlight);
    EXPECT_EQ(m.cursor(), std::make_pair(7, 20));
}

TEST_F(MessageLine, InputLineKeepsTheIndicatorsOff)
{
    // The flag marks row 25 as an input line. While it is set, polling must not write the
    // indicators over the typed text, even though the shift state has changed.
    d.screen.message.flags = message_flag::input_line;
    set_cursor(d, 25, 1);
    put_string(d, std::string(80, 't') + "\n");
    set_cursor(d, 7, 20);
    m.keyboard.shift_state = shift_bit::num_lock;
    EXPECT_FALSE(poll_shift_state(d));
    EXPECT_EQ(m.row_text(25), std::string(80, 't'));
    d.screen.message.flags = 0;
    redraw_message_line(d);
    // The Num Lock change held back above shows as soon as the flag is gone and the row is drawn.
    EXPECT_EQ(m.row_text(25, 77, 80), " N  ");
}

} // namespace
} // namespace veltrane
