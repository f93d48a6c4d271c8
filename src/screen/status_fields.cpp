// The status fields of the command-row template. Write only the template's
// value bytes (and the SP selector) and the window's visible positions.
#include "screen/status_fields.hpp"

#include "buffer/line_store.hpp"

namespace veltrane {

namespace {

constexpr MessageString template_text = screen_text(ScreenText::CommandTemplate);

// The byte of the template shown in a column.
constexpr std::size_t field(int column)
{
    return byte_of_column(template_text, column);
}

constexpr std::size_t mode_field = field(34);
constexpr std::size_t vs_field = field(42);
constexpr std::size_t hs_field = field(48);
constexpr std::size_t bn_field = field(54);
constexpr std::size_t wi_field = field(65);
constexpr std::size_t sp_field = field(76);

// Every value field starts right after its selector escape; the labels
// before them read as the row shows them.
static_assert(template_text.substr(mode_field - 5, 5) == "MD\x1a\x1b\x01");
static_assert(template_text.substr(vs_field - 6, 6) == " VS\x1a\x1b\x01");
static_assert(template_text.substr(hs_field - 6, 6) == " HS\x1a\x1b\x01");
static_assert(template_text.substr(bn_field - 6, 6) == " BN\x1a\x1b\x01");
static_assert(template_text.substr(wi_field - 6, 6) == " WI\x1a\x1b\x01");
static_assert(template_text.substr(sp_field - 6, 6) == " SP\x1a\x1b\x01");
static_assert(template_text.substr(sp_field + 5) == "\n");

// The last `digits` characters of the number's five-digit form.
void write_number(ScreenState& screen, std::size_t at, std::uint16_t value, std::size_t digits)
{
    std::array<std::uint8_t, 5> area{};
    format_number5(value, area);
    for (std::size_t i = 0; i < digits; ++i)
        screen.command_template[at + i] = char(area[5 - digits + i]);
}

// Two numbers of three digits with the colon between them, as BN and WI show them.
void write_pair(ScreenState& screen, std::size_t at, std::uint16_t first, std::uint16_t second)
{
    write_number(screen, at, first, 3);
    screen.command_template[at + 3] = ':';
    write_number(screen, at + 4, second, 3);
}

} // namespace

void write_mode_field(ScreenState& screen, const ProfileOptions& options)
{
    struct Letter {
        std::uint8_t bit;
        char letter;
    };
    constexpr std::array<Letter, 4> letters{{
        {edit_switch::word_wrapping, 'W'},
        {edit_switch::mask_input, 'M'},
        {edit_switch::auto_scroll, 'S'},
        {edit_switch::auto_indent, 'I'},
    }};
    for (std::size_t i = 0; i < letters.size(); ++i)
        screen.command_template[mode_field + i] =
            (options.edit_switches & letters[i].bit) != 0 ? letters[i].letter : ' ';
}

void write_scroll_fields(ScreenState& screen, const ProfileOptions& options)
{
    write_number(screen, vs_field, options.vt_scroll_inc, 2);
    write_number(screen, hs_field, options.hz_scroll_inc, 2);
}

void write_bounds_field(ScreenState& screen, const ProfileOptions& options)
{
    write_pair(screen, bn_field, options.left_bound, options.right_bound);
}

void write_window_field(ScreenState& screen)
{
    WindowState& window = screen.window;
    window.first_visible = std::uint8_t(window.horizontal_offset + 1);
    window.last_visible = std::uint8_t(window.first_visible + screen.display.screen_columns - 9);
    write_pair(screen, wi_field, window.first_visible, window.last_visible);
}

void write_space_field(ScreenState& screen, const TextBuffer& text)
{
    const bool below = (text.flags & buffer_flag::below_minimum) != 0;
    screen.command_template[sp_field - 1] = below ? '\x07' : '\x01';
    write_number(screen, sp_field, text.free, 5);
}

void write_status_fields(ScreenState& screen, const ProfileOptions& options, const TextBuffer& text)
{
    write_mode_field(screen, options);
    write_scroll_fields(screen, options);
    write_bounds_field(screen, options);
    write_window_field(screen);
    write_space_field(screen, text);
}

} // namespace veltrane
