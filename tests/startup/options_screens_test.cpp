// The start-up screens on a fake machine: the logo, the frame and title of
// each screen, moving between fields and screens, the keys each screen
// refuses, RETURN, RESETP, and the two validators that name no file.
#include "startup/options_screens.hpp"

#include <gtest/gtest.h>

#include <map>

#include "startup/start_up.hpp"
#include "support/fake_platform.hpp"

namespace veltrane {
namespace {

using test::Machine;

// Runs start_up on the keys; each time the editor waits the screen is noted
// under the number of that wait, so a test can look at any moment.
struct StartUpRun {
    Machine m;
    std::vector<std::array<std::string, 25>> screens;  // as UTF-8 text
    std::vector<std::array<std::string, 25>> bytes;    // the CP437 bytes
    std::vector<std::pair<int, int>> cursors;
    std::vector<int> errors;  // error tones so far

    void run(std::string_view keys)
    {
        m.keyboard.type(keys);
        m.keyboard.on_wait = [this] {
            std::array<std::string, 25> rows;
            for (int r = 1; r <= 25; ++r)
                rows[std::size_t(r - 1)] = m.row_text(r);
            screens.push_back(rows);
            for (int r = 1; r <= 25; ++r) {
                rows[std::size_t(r - 1)].clear();
                for (int c = 1; c <= 80; ++c)
                    rows[std::size_t(r - 1)] += char(m.character_at(r, c));
            }
            bytes.push_back(rows);
            cursors.push_back(m.cursor());
            errors.push_back(count("ErrorTone"));
        };
        start_up(*m.data);
    }
    int count(std::string_view tone) const
    {
        return int(std::count(m.sound.tones.begin(), m.sound.tones.end(), tone));
    }
};

struct StartUp : ::testing::Test, StartUpRun {};

TEST_F(StartUp, LogoThenPrimaryOptionsAndReturnLeaves)
{
    run("<F10>");
    EXPECT_EQ(m.data->session.edit_mode, EditMode::Leave);
    ASSERT_EQ(screens.size(), 1u);
    const auto& s = screens[0];
    std::string rule;
    for (int i = 0; i < 78; ++i)
        rule += "═";
    EXPECT_EQ(s[0], "╔" + rule + "╗");
    EXPECT_NE(s[2].find("◄  Veltrane Full-Screen Text Editor  ►"), std::string::npos);
    EXPECT_EQ(s[2].substr(0, 3), "║");
    EXPECT_NE(s[4].find("╡ Primary Options ╞"), std::string::npos);
    EXPECT_EQ(s[6].rfind("          INPUT FILE ═══►", 0), 0u);
    EXPECT_NE(s[6].find("{Leave blank for NEW file}"), std::string::npos);
    EXPECT_NE(s[15].find("DISPLAY MODE ═► 3  ═══════════════╬►  2 = 80 x 25 B & W"),
              std::string::npos);
    EXPECT_NE(s[17].find("DEFAULT DISK ═► A"), std::string::npos);
    EXPECT_NE(s[21].find("Text Buffer Size is 65535 Characters"), std::string::npos);
    EXPECT_EQ(s[23].substr(0, 3), "╠");
    // The logo's click comes first; the screen is cleared when the screens end.
    ASSERT_FALSE(m.sound.tones.empty());
    EXPECT_EQ(m.sound.tones[0], "ClickLow");
    EXPECT_EQ(m.row_text(5), std::string(80, ' '));
}

TEST_F(StartUp, NoLogoWhenTheHostSaysSo)
{
    m.process.show_logo = false;
    run("<F10>");
    EXPECT_EQ(count("ClickLow"), 0);
}

TEST_F(StartUp, ScreenKeysLeadBetweenTheThreeScreens)
{
    // F4 Profile, F5 Tabs & Mask, F3 back to Primary, F10 leave.
    run("<F4><F5><F3><F10>");
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_NE(screens[1][4].find("╡ Profile Options ╞"), std::string::npos);
    EXPECT_NE(screens[2][4].find("╡ Tabs & Mask Options ╞"), std::string::npos);
    EXPECT_NE(screens[3][4].find("╡ Primary Options ╞"), std::string::npos);
    EXPECT_EQ(count("ClickLow"), 1);  // the logo's only
}

TEST_F(StartUp, EachScreenRefusesItsOwnKeyAndReturnOutsideScreenOne)
{
    // F3 on Primary; F4 then F4 and F10 on Profile; F5 then F5 on Tabs.
    run("<F3><F4><F4><F10><F5><F5><F3><F10>");
    EXPECT_EQ(count("ClickLow"), 1 + 4);
    EXPECT_EQ(m.data->session.edit_mode, EditMode::Leave);
}

TEST_F(StartUp, FieldMovesFollowTheNeighbours)
{
    // Up on INPUT FILE is refused; five Downs reach DEFAULT DISK; Enter wraps.
    run("<Up><Down><Down><Down><Down><Down><Enter><F10>");
    EXPECT_EQ(count("ClickLow"), 2);
    ASSERT_EQ(screens.size(), 8u);
}

TEST_F(StartUp, CursorStandsOnEachFieldInTurn)
{
    std::vector<std::pair<int, int>> places;
    m.keyboard.type("<Down><Down><Down><Down><Down><Enter><F10>");
    m.keyboard.on_wait = [&] { places.push_back(m.cursor()); };
    start_up(*m.data);
    const std::vector<std::pair<int, int>> want{{7, 27},  {9, 27},  {11, 27}, {14, 27},
                                                {16, 27}, {18, 27}, {7, 27}};
    EXPECT_EQ(places, want);
}

TEST_F(StartUp, DisplayModeOutsideOneToThreeIsRefused)
{
    // Down to DISPLAY MODE, type 4 (ends the one-character field), then 2.
    // The refused digit gives way to the mode in force; the cursor stays.
    run("<Down><Down><Down><Down>4<Enter>2<Enter><F10>");
    ASSERT_EQ(screens.size(), 9u);
    EXPECT_EQ(screens[6][24].substr(0, 38), "ERROR: Requested display mode INVALID.");
    EXPECT_EQ(bytes[6][15][26], '3');
    EXPECT_EQ(cursors[6], (std::pair<int, int>{16, 27}));
    EXPECT_EQ(bytes[8][15][26], '2');
    EXPECT_EQ(cursors[8], (std::pair<int, int>{18, 27}));
    EXPECT_EQ(m.data->screen.display.code, DisplayCode::BlackWhite);
    EXPECT_EQ(errors[8] - errors[4], 1);
}

TEST_F(StartUp, DefaultDiskBeyondTheDrivesShowsTheCurrentOne)
{
    run("<Down><Down><Down><Down><Down>Q<Enter><F10>");
    ASSERT_EQ(screens.size(), 8u);
    EXPECT_EQ(screens[7][24].substr(0, 36), "ERROR: INVALID disk drive specified.");
    EXPECT_EQ(bytes[7][17][26], 'A');
    EXPECT_EQ(cursors[7], (std::pair<int, int>{7, 27}));
}

TEST_F(StartUp, ResetpPutsBackTheBuiltInOptionsAndDropsMacros)
{
    m.keyboard.type("<F8><F10>");
    int waits = 0;
    m.keyboard.on_wait = [&] {
        if (++waits == 1) {
            m.data->options.vt_scroll_inc = 3;
            m.data->options.macros[5].bytes[0] = 0x81;
            store_le16(m.data->options.macro_count, 1);
        }
    };
    start_up(*m.data);
    EXPECT_EQ(m.data->options.vt_scroll_inc, 12);
    EXPECT_EQ(m.data->options.macros[5].bytes[0], 0);
    EXPECT_EQ(load_le16(m.data->options.macro_count), 0);
}

TEST_F(StartUp, TypedLettersAreFoldedIntoTheField)
{
    run("ab<F10>");
    EXPECT_EQ(m.data->startup.fields[0].text[0], 'A');
    EXPECT_EQ(m.data->startup.fields[0].text[1], 'B');
    EXPECT_EQ(m.data->startup.fields[0].length, 3);
}

} // namespace
} // namespace veltrane

namespace veltrane {
namespace {

TEST_F(StartUp, AMaskOfTenCharactersIsStoredWithItsLineEnd)
{
    // F5, down to the first mask field, ten characters (their case kept), back and out.
    run("<F5><Down><Down>abcdeFGHIJ<Enter><F3><F10>");
    EXPECT_EQ(load_le16(m.data->options.mask_length), 11);
    const auto& text = m.data->options.mask_text;
    EXPECT_EQ(std::string(text.begin(), text.begin() + 11), "abcdeFGHIJ\n");
}

TEST_F(StartUp, ErasingAMaskFieldEmptiesTheMask)
{
    m.keyboard.type("<F5><Down><Down><C-End><Enter><F3><F10>");
    int waits = 0;
    m.keyboard.on_wait = [&] {
        if (++waits == 1) {
            store_le16(m.data->options.mask_length, 4);
            std::copy_n("abc\n", 4, m.data->options.mask_text.begin());
        }
    };
    start_up(*m.data);
    EXPECT_EQ(load_le16(m.data->options.mask_length), 0);
    EXPECT_EQ(m.data->options.mask_text[0], 0);
}

TEST_F(StartUp, LeftMarginTooCloseToTheRightOneKeepsTheOldValue)
{
    // F4, five rows down is LEFT MARGIN, the next RIGHT MARGIN: the right one
    // first, then back up to the left one.
    struct Case {
        std::string_view right, left;
        int kept;
        bool refused;
    };
    constexpr Case cases[] = {
        {"60", "100", 0, true}, {"60", "56", 0, true}, {"60", "55", 55, false},
        {"0", "100", 100, false},
    };
    for (const Case& c : cases) {
        StartUpRun t;
        t.run("<F4><Down><Down><Down><Down><Down><Down>" + std::string(c.right) + "<Enter><Up><Up>" +
              std::string(c.left) + "<Enter><F3><F10>");
        EXPECT_EQ(t.m.data->options.left_margin, c.kept) << c.left;
        EXPECT_EQ(t.m.data->options.right_margin, c.right == "60" ? 60 : 0) << c.left;
        bool shown = false;
        for (const auto& s : t.screens)
            shown = shown || s[24].rfind("ERROR: Left & Right margins OVERLAP.", 0) == 0;
        EXPECT_EQ(shown, c.refused) << c.left;
    }
}

TEST_F(StartUp, ReserveOutsideThreeToSixtyThreeKeepsTheOldValue)
{
    // Left from READ ONLY wraps to VT SCROLL INC; two rows down is RESERVE [Kb].
    run("<F4><Left><Down><Down>2<Enter><F3><F10>");
    EXPECT_EQ(load_le16(m.data->options.reserve_kb), 4);
    ASSERT_FALSE(screens.empty());
    bool shown = false;
    for (const auto& s : screens)
        shown = shown || s[24].rfind("ERROR: INVALID buffer reserve value.", 0) == 0;
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace veltrane
