// The movement commands TOP, UP, DOWN, LEFT and RIGHT: the command line's side, which reads
// the count from the shared TokenList. The window and the cursor move only through the
// movement commands of editing/. BOTTOM, whose BOTTOM * reads the file to its end, is a file
// command (files/cmd_segments.cpp).
#include <cstdint>
#include <optional>

#include "commands/command_handlers.hpp"
#include "commands/command_messages.hpp"
#include "commands/parse_values.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "editing/cursor_keys.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {

// The amount of UP, DOWN, LEFT and RIGHT: the second word as a count, or the default when
// there is none; words after the second are not looked at. A count that cannot be read, or
// one with a minus sign or "*", moves nothing and shows why.
std::optional<std::uint16_t> move_amount(DataArea& data, std::uint16_t default_amount)
{
    const TokenList& tokens = data.commands.tokens;
    if (tokens.count < 2)
        return default_amount;
    const std::optional<ParsedCount> count = parse_count(token_word(command_text(data.commands), tokens, 2));
    if (!count) {
        show_error(data, message_text(CommandMessage::InvalidCount));
        return std::nullopt;
    }
    if (count->minus || count->asterisk) {
        show_error(data, message_text(CommandMessage::ScrollOutOfRange));
        return std::nullopt;
    }
    return count->value;
}

} // namespace

// TOP takes no arguments and ignores any given.
CommandResult cmd_top(DataArea& data)
{
    (void)cmd_move_top(data);
    return CommandResult::Done;
}

// A count of 0 reaches the routine, which refuses it with ClickLow.
CommandResult cmd_up(DataArea& data)
{
    if (const auto amount = move_amount(data, vertical_default(data.options)))
        (void)cmd_move_up(data, *amount);
    return CommandResult::Done;
}

CommandResult cmd_down(DataArea& data)
{
    if (const auto amount = move_amount(data, vertical_default(data.options)))
        (void)cmd_move_down(data, *amount);
    return CommandResult::Done;
}

CommandResult cmd_left(DataArea& data)
{
    if (const auto amount = move_amount(data, horizontal_default(data.options)))
        (void)cmd_move_left(data, *amount);
    return CommandResult::Done;
}

CommandResult cmd_right(DataArea& data)
{
    if (const auto amount = move_amount(data, horizontal_default(data.options)))
        (void)cmd_move_right(data, *amount);
    return CommandResult::Done;
}

} // namespace veltrane
