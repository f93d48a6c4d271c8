// BOUNDS and MARGIN: the column range of searches and changes, and the margins of formatting
// and character entry. Write only those four ProfileOptions fields, the BN status field and
// the ScaleLine; the window is redrawn through the text window's drawing.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "commands/command_handlers.hpp"
#include "commands/command_messages.hpp"
#include "commands/parse_values.hpp"
#include "commands/settings.hpp"
#include "commands/settings_messages.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "options/line_limits.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr int smallest_margin_distance = 6;

std::span<const std::uint8_t> word(const DataArea& data, std::size_t number)
{
    return token_word(command_text(data.commands), data.commands.tokens, number);
}

// The word count check both commands start with: true when the count is 2 or 3.
bool two_or_three_words(DataArea& data)
{
    const std::uint16_t count = data.commands.tokens.count;
    if (count < 2) {
        show_error(data, message_text(CommandMessage::TooFewParameters));
        return false;
    }
    if (count > 3) {
        show_error(data, message_text(CommandMessage::TooManyParameters));
        return false;
    }
    return true;
}

// A number no greater than last, or nothing.
std::optional<std::uint8_t> number_up_to(std::span<const std::uint8_t> text, int last)
{
    const std::optional<std::uint16_t> n = parse_number(text);
    if (!n || *n > last)
        return std::nullopt;
    return std::uint8_t(*n);
}

// Both settings changed: the window shows the new margin or scale, and a click says so.
void settings_shown(DataArea& data)
{
    redraw_rows(data, 1, window_rows);
    refresh_highlight(data);
    play(data, Service::ClickHigh);
}

// One margin word: "=" (and anything after it) keeps the current value, OFF gives 0,
// otherwise a number up to last.
std::optional<std::uint8_t> margin_value(std::span<const std::uint8_t> text,
                                         std::uint8_t current, int last)
{
    if (!text.empty() && text[0] == '=')
        return current;
    if (is_off_word(text))
        return std::uint8_t(0);
    return number_up_to(text, last);
}

} // namespace

bool is_off_word(std::span<const std::uint8_t> word)
{
    constexpr std::string_view off = "OFF";
    if (word.empty() || word.size() > off.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const std::uint8_t c = word[i];
        const std::uint8_t folded = c >= 'a' && c <= 'z' ? std::uint8_t(c - 'a' + 'A') : c;
        if (folded != std::uint8_t(off[i]))
            return false;
    }
    return true;
}

// BOUNDS left right, or BOUNDS OFF. A bound of 0 sets no limit on its side.
CommandResult cmd_bounds(DataArea& data)
{
    if (!two_or_three_words(data))
        return CommandResult::Done;
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    if (data.commands.tokens.count == 2) {
        if (!is_off_word(word(data, 2))) {
            show_error(data, message_text(SettingsMessage::OffExpected));
            return CommandResult::Done;
        }
    } else {
        const std::optional<std::uint8_t> l = number_up_to(word(data, 2), left_bound_max);
        if (!l) {
            show_error(data, message_text(SettingsMessage::InvalidLeftBound));
            return CommandResult::Done;
        }
        const std::optional<std::uint8_t> r = number_up_to(word(data, 3), right_bound_max);
        if (!r) {
            show_error(data, message_text(SettingsMessage::InvalidRightBound));
            return CommandResult::Done;
        }
        if (*l != 0 && *r != 0 && *l >= *r) {
            show_error(data, message_text(SettingsMessage::BoundsOverlap));
            return CommandResult::Done;
        }
        left = *l;
        right = *r;
    }
    data.options.left_bound = left;
    data.options.right_bound = right;
    write_bounds_field(data.screen, data.options);
    build_scale_line(data);
    settings_shown(data);
    return CommandResult::Done;
}

// MARGIN left [right]; without a right word the right margin stays.
CommandResult cmd_margin(DataArea& data)
{
    if (!two_or_three_words(data))
        return CommandResult::Done;
    ProfileOptions& options = data.options;
    const std::optional<std::uint8_t> left =
        margin_value(word(data, 2), options.left_margin, left_margin_max);
    if (!left) {
        show_error(data, message_text(SettingsMessage::InvalidLeftMargin));
        return CommandResult::Done;
    }
    std::optional<std::uint8_t> right = options.right_margin;
    if (data.commands.tokens.count == 3)
        right = margin_value(word(data, 3), options.right_margin, right_margin_max);
    if (!right) {
        show_error(data, message_text(SettingsMessage::InvalidRightMargin));
        return CommandResult::Done;
    }
    if (*left != 0 && *right != 0 &&
        (*left >= *right || *right - *left < smallest_margin_distance)) {
        show_error(data, message_text(SettingsMessage::MarginsOverlap));
        return CommandResult::Done;
    }
    options.left_margin = *left;
    options.right_margin = *right;
    settings_shown(data);
    return CommandResult::Done;
}

} // namespace veltrane
