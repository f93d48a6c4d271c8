// SEARCH and CHANGE in their four directions, and the eight repeat keys. The command word
// alone repeats the last search or change; otherwise word 2 opens the delimited arguments
// (any character may delimit them) and blank-separated count and columns follow them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "commands/command_handlers.hpp"
#include "commands/command_messages.hpp"
#include "commands/parse_values.hpp"
#include "commands/search_engine.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "editing/edit_field.hpp"
#include "options/line_limits.hpp"
#include "screen/change_guard.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {

// Turns a search or change command, or a repeat key, into one call of the search engine. A command
// with arguments is parsed into local variables first, and only when all of it is valid does
// define copy the search into the shared SearchState, so an error keeps the former search usable.
// A command without arguments checks the flags of that state and runs once with what it holds. The
// repeat keys go straight to the engine with a count of 1. Both ways end by clearing the changing
// flag.
enum class Direction : std::uint8_t { Down, Up, First, Last };

// The columns mean something only when the columns flag is set. A count of 0 is read differently
// by the two commands: a search then runs once, a change is only defined and not run.
struct Parameters {
    std::uint16_t count = 0;  // 0 when none is given
    bool columns = false;
    std::uint8_t left = 0;
    std::uint8_t right = 0;
};

// Returns false in every case, so that a parser can report an error and leave in one statement.
bool fail(DataArea& data, SearchMessage message)
{
    show_error(data, search_message(message));
    return false;
}

bool fail(DataArea& data, CommandMessage message)
{
    show_error(data, message_text(message));
    return false;
}

// Two choices are packed into the direction: Down and Up start at the cursor, First and Last at
// the edge, while Down and First scan downwards and Up and Last upwards. Last is therefore
// search_up from the edge.
void run_search(DataArea& data, Direction direction, std::uint16_t count)
{
    const ScanStart start = direction == Direction::Down || direction == Direction::Up
                                ? ScanStart::Cursor
                                : ScanStart::Edge;
    if (direction == Direction::Down || direction == Direction::First)
        (void)search_down(data, start, count);
    else
        (void)search_up(data, start, count);
}

// Keeps the same mapping as run_search; a new direction has to be added to both.
void run_change(DataArea& data, Direction direction, std::uint16_t count)
{
    const ScanStart start = direction == Direction::Down || direction == Direction::Up
                                ? ScanStart::Cursor
                                : ScanStart::Edge;
    if (direction == Direction::Down || direction == Direction::First)
        change_down(data, start, count);
    else
        change_up(data, start, count);
}

// Count, left column and right column after the arguments.
bool read_parameters(DataArea& data, std::span<const std::uint8_t> text, std::uint16_t length,
                     Parameters& p)
{
    // The words are positional, so a left column needs a count before it and a right column needs
    // both. No words at all is valid and leaves p as it came. After an error p may be half filled,
    // and the caller must drop it.
    TokenList words{};
    const std::uint16_t count = tokenize(text, words, blank);
    if (count > 3)
        return fail(data, CommandMessage::TooManyParameters);
    if (count >= 1) {
        const std::optional<ParsedCount> parsed = parse_count(token_word(text, words, 1));
        if (!parsed)
            return fail(data, CommandMessage::InvalidCount);
        if (parsed->minus)
            return fail(data, CommandMessage::PositiveRequired);
        p.count = parsed->value;
    }
    if (count >= 2) {
        const std::optional<std::uint16_t> left = parse_number(token_word(text, words, 2));
        if (!left || *left > 139)
            return fail(data, SearchMessage::InvalidLeft);
        p.columns = true;
        p.left = std::uint8_t(*left);
        // Without a right column the range is just wide enough for the argument to stand at the
        // left column: left 10 and length 3 give right 12. The cap at 255 keeps the value within
        // its byte.
        p.right = std::uint8_t(std::min(*left + length - 1, 255));
    }
    if (count == 3) {
        const std::optional<std::uint16_t> right = parse_number(token_word(text, words, 3));
        if (!right || *right > 140)
            return fail(data, SearchMessage::InvalidRight);
        // An explicit right column must lie beyond the left one, so 10 10 is refused, although a
        // one-character argument with left 10 alone gives that same range.
        if (*right <= p.left)
            return fail(data, SearchMessage::Overlap);
        p.right = std::uint8_t(*right);
    }
    return true;
}

// The length leaves out the end byte, which is written right behind the word, so text needs room
// for one byte more than the word. Callers refuse words longer than search_argument_size first.
void store(SearchArgument& argument, std::span<const std::uint8_t> word)
{
    argument.length = std::uint16_t(word.size());
    std::ranges::copy(word, argument.text.begin());
    argument.text[word.size()] = line_end_byte;
}

// The arguments and parameters of a command with more than its word; false with the error
// shown, the stored arguments left as they were.
bool read_arguments(DataArea& data, bool change, SearchArgument& search, SearchArgument& with,
                    Parameters& p)
{
    const std::span<const std::uint8_t> line = command_text(data.commands);
    // Word 2 of the blank-separated tokens only marks where the arguments begin. They are split
    // again from there, because they may hold blanks themselves. The caller has made sure that
    // word 2 exists.
    const std::span<const std::uint8_t> rest = line.subspan(data.commands.tokens.words[1].start);
    TokenList args{};
    const std::uint16_t count = tokenize(rest, args, 0);
    if (count == 0 || args.words[0].length == 0)
        return fail(data, SearchMessage::SearchInvalid);
    if (args.words[0].length > search_argument_size)
        return fail(data, SearchMessage::SearchTooLong);
    store(search, token_word(rest, args, 1));
    std::size_t last = 1;
    if (change) {
        // "/abc/" names no replacement; "/abc//" names the empty one.
        const TokenWord& second = args.words[1];
        // In /abc// the second word starts at 5 with length 0, so end is 5 and finds the closing
        // delimiter there. The test says nothing when only one word was found, which is why count
        // is checked as well.
        const std::size_t end = std::size_t(second.start) + second.length;
        const bool closed = end < rest.size() && rest[end] == rest[0];
        if (count < 2 || (second.length == 0 && !closed))
            return fail(data, SearchMessage::ChangeNotFound);
        if (args.words[1].length > search_argument_size)
            return fail(data, SearchMessage::ChangeTooLong);
        const auto replacement = token_word(rest, args, 2);
        // Only the replacement is held to this, since it is what goes into the text; the search
        // argument may contain such bytes.
        const std::string_view refusal = beyond_ascii_refusal(data.files);
        const auto beyond_ascii = [](std::uint8_t b) { return b >= 0x80; };
        if (!refusal.empty() && std::ranges::any_of(replacement, beyond_ascii)) {
            show_error(data, refusal);
            return false;
        }
        store(with, replacement);
        last = 2;
    }
    // Finds the delimiter that closes the last argument: in /a/b/ 5 the second word starts at 3
    // with length 1, so close is 4 and the parameters are read from 5 on.
    const TokenWord& word = args.words[last - 1];
    const std::size_t close = std::size_t(word.start) + word.length;
    if (close >= rest.size() || rest[close] != rest[0])
        return true;  // the argument ran to the end of the line: no parameters
    return read_parameters(data, rest.subspan(close + 1), search.length, p);
}

// A change needs both flags, as the search argument finds the place and the change argument
// replaces it. The search is tested first, so its message wins when neither is defined.
bool repeat_ready(DataArea& data, bool change)
{
    const SearchState& s = data.commands.search;
    if ((s.flags & search_flag::search_defined) == 0)
        return fail(data, SearchMessage::SearchNotDefined);
    if (change && (s.flags & search_flag::change_defined) == 0)
        return fail(data, SearchMessage::ChangeNotDefined);
    return true;
}

void define(DataArea& data, const SearchArgument& search, const Parameters& p)
{
    SearchState& s = data.commands.search;
    s.search = search;
    s.flags = std::uint8_t(s.flags | search_flag::search_defined);
    // Nothing of the former search may apply to the new one. Old column numbers can stay in the
    // state because they count only with explicit_columns set, and a former replacement is no
    // longer offered for repeating.
    s.flags &= std::uint8_t(~(search_flag::change_defined | search_flag::last_valid |
                              search_flag::explicit_columns));
    if (p.columns) {
        s.flags |= search_flag::explicit_columns;
        s.left_column = p.left;
        s.right_column = p.right;
    }
    enable_search_keys(data);
}

CommandResult run_command(DataArea& data, Direction direction, bool change)
{
    SearchState& s = data.commands.search;
    // Comes before any change to the state, so a refused change leaves the search, its flags and
    // the remaining count alone.
    if (change && !may_change_text(data, ChangeCheck::ReadOnly))
        return CommandResult::Done;
    s.remaining = 0;
    if (data.commands.tokens.count < 2) {
        if (repeat_ready(data, change)) {
            if (change)
                run_change(data, direction, 1);
            else
                run_search(data, direction, 1);
        }
    } else {
        SearchArgument search{};
        SearchArgument with{};
        Parameters p{};
        if (read_arguments(data, change, search, with, p)) {
            define(data, search, p);
            if (!change) {
                disable_change_keys(data);
                redraw_message_line(data);
                run_search(data, direction, std::max<std::uint16_t>(p.count, 1));
            } else {
                // Must follow define, which clears change_defined; set earlier, the flag would be
                // lost and a repeated change refused.
                s.change = with;
                s.flags |= search_flag::change_defined;
                enable_change_keys(data);
                redraw_message_line(data);
                // With /a/b/ the change is only stored, ready to be repeated one at a time; with
                // /a/b/ 5 it runs at once with a count of 5.
                if (p.count != 0)
                    run_change(data, direction, p.count);
            }
        }
    }
    s.flags &= std::uint8_t(~search_flag::changing);
    return CommandResult::Done;
}

// Does not look at the defined flags itself, so it depends on the enable and disable calls made in
// define and run_command to keep the keys in step with the stored arguments.
KeyResult repeat_key(DataArea& data, Direction direction, bool change)
{
    if (change)
        run_change(data, direction, 1);
    else
        run_search(data, direction, 1);
    data.commands.search.flags &= std::uint8_t(~search_flag::changing);
    return KeyResult::Done;
}

} // namespace

// The result is Done even after an error, since the message has been shown by then.
CommandResult cmd_searchd(DataArea& data) { return run_command(data, Direction::Down, false); }
CommandResult cmd_searchu(DataArea& data) { return run_command(data, Direction::Up, false); }
CommandResult cmd_searchf(DataArea& data) { return run_command(data, Direction::First, false); }
CommandResult cmd_searchl(DataArea& data) { return run_command(data, Direction::Last, false); }
CommandResult cmd_changed(DataArea& data) { return run_command(data, Direction::Down, true); }
CommandResult cmd_changeu(DataArea& data) { return run_command(data, Direction::Up, true); }
CommandResult cmd_changef(DataArea& data) { return run_command(data, Direction::First, true); }
CommandResult cmd_changel(DataArea& data) { return run_command(data, Direction::Last, true); }

KeyResult key_search_down(DataArea& data) { return repeat_key(data, Direction::Down, false); }
KeyResult key_search_up(DataArea& data) { return repeat_key(data, Direction::Up, false); }
KeyResult key_search_first(DataArea& data) { return repeat_key(data, Direction::First, false); }
KeyResult key_search_last(DataArea& data) { return repeat_key(data, Direction::Last, false); }
KeyResult key_change_down(DataArea& data) { return repeat_key(data, Direction::Down, true); }
KeyResult key_change_up(DataArea& data) { return repeat_key(data, Direction::Up, true); }
KeyResult key_change_first(DataArea& data) { return repeat_key(data, Direction::First, true); }
KeyResult key_change_last(DataArea& data) { return repeat_key(data, Direction::Last, true); }

} // namespace veltrane
