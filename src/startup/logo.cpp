// The logo of the first start: an eight-row emblem of the product name in
// upper half blocks, a double box with the name, and the version line.
#include "startup/logo.hpp"

#include <array>
#include <string_view>

#include "data_area.hpp"
#include "screen/display.hpp"
#include "startup/options_texts.hpp"

namespace veltrane {

namespace {

using namespace std::string_view_literals;

// "#" marks a block; every row is 54 columns from column 21.
constexpr std::array<std::string_view, 8> emblem_rows{{
    "#   #  #####  #      #####  ####    ###   #   #  #####",
    "#   #  #      #        #    #   #  #   #  ##  #  #    ",
    "#   #  #      #        #    #   #  #   #  ##  #  #    ",
    "#   #  ####   #        #    ####   #####  # # #  #### ",
    " # #   #      #        #    # #    #   #  # # #  #    ",
    " # #   #      #        #    #  #   #   #  #  ##  #    ",
    "  #    #      #        #    #   #  #   #  #  ##  #    ",
    "  #    #####  #####    #    #   #  #   #  #   #  #####",
}};

// Turns one emblem row into a string for put_string: a two-byte escape pair, one character per
// column, a closing pair and the newline. A 54-column row takes 59 bytes of the 64.
constexpr BuiltText<64> emblem_text(std::string_view row)
{
    BuiltText<64> t;
    t.put("\x1b\x01");
    for (char c : row)
        t.put(c == '#' ? "\xDF"sv : " "sv);
    // The sv suffix keeps the zero byte; as a plain literal the text would end at it and lose the
    // newline.
    t.put("\x1b\x00\n"sv);
    return t;
}

// Built at compile time, so that the width checks below can measure the finished strings.
constexpr auto emblem = [] {
    std::array<BuiltText<64>, 8> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = emblem_text(emblem_rows[i]);
    return rows;
}();

constexpr BuiltText<44> box_rule(char left, char right)
{
    BuiltText<44> t;
    // A single char has no terminator, hence the views of length 1. The rule is 1 + 36 + 1 = 38
    // columns wide.
    t.put(std::string_view(&left, 1)).repeat('\xCD', 36).put(std::string_view(&right, 1));
    t.put("\n");
    return t;
}

constexpr auto box_top = box_rule('\xC9', '\xBB');
constexpr auto box_bottom = box_rule('\xC8', '\xBC');
constexpr auto box_side = [] {
    BuiltText<44> t;
    t.put("\xBA").repeat(' ', 36).put("\xBA\n");
    return t;
}();
constexpr MessageString logo_name = "\x1b\x01" "Veltrane Text Editor" "\x1b\x00\n"sv;
constexpr MessageString version_line =
    "\x1b\x05" "Version " VELTRANE_VERSION "  -  for 80 x 25 text terminals" "\x1b\x00\n"sv;

// Escape pairs and the newline do not count as columns. Only the first row is measured, so an edit
// to another row must keep the 54 columns itself.
static_assert(shown_columns(emblem[0].view()) == 54);
static_assert(shown_columns(box_top.view()) == 38);
// The name's 20 columns run from 30 to 49; the box interior ends at 57.
static_assert(30 + shown_columns(logo_name) - 1 <= 21 + 36);  // inside the box

void put_at(DataArea& data, int row, int column, MessageString text)
{
    set_cursor(data, row, column);
    put_string(data, text);
}

} // namespace

void draw_logo(DataArea& data)
{
    clear_screen(data);
    hide_cursor(data);
    for (std::size_t i = 0; i < emblem.size(); ++i)
        put_at(data, int(4 + i), 21, emblem[i].view());
    put_at(data, 15, 21, box_top.view());
    for (int row = 16; row <= 18; ++row)
        put_at(data, row, 21, box_side.view());
    // Drawn after the sides, whose 36 blanks would otherwise wipe the name from row 17.
    put_at(data, 17, 30, logo_name);
    put_at(data, 19, 21, box_bottom.view());
    put_at(data, 24, 14, version_line);
    play(data, Service::ClickLow);
}

void show_logo(DataArea& data)
{
    ProcessServices& process = data.platform.process;
    if (!process.show_logo)
        return;
    draw_logo(data);
    // With no pause the logo stays drawn and no key is read.
    if (process.logo_pause_ms == 0)
        return;
    data.platform.video.present();
    KeyboardDevice& keyboard = data.platform.keyboard;
    if (keyboard.wait_for_key_or_time(process.logo_pause_ms))
        (void)keyboard.read_key();  // the key that ended the pause is not typed into a field
}

} // namespace veltrane
