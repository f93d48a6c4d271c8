// MACRO: defines or deletes one of the 36 macros of the Alt keys in the
// ProfileOptions record, and keeps MacroCount. Reads the shared TokenList and
// the command field; the records are played by keyboard input, edit_field
// (text macros) and the merge (file macros).
#include <algorithm>
#include <array>
#include <optional>

#include "commands/command_handlers.hpp"
#include "commands/command_messages.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {


// Checks the words of the command from left to right, then either clears one macro record or fills
// it with a type, a length and a text. The handler turns the key into a record number, has the
// data string cut out of the raw field, and passes it to store. The count in the options changes
// only when a record goes from undefined to defined or back, so the defined bit has to be read
// before the type byte is overwritten. A refused command leaves the record and the count as they
// were.
enum class MacroMessage : std::uint8_t {
    InvalidKey,
    DataRequired,
    InvalidType,
    NullData,
    Truncated,
};

constexpr std::array<MessageString, 5> macro_message_texts{{
    "INVALID macro key specified.\n",
    "Macro data string is REQUIRED.\n",
    "INVALID macro type given.\n",
    "Null macro data string NOT ALLOWED.\n",
    "Macro data string TOO LONG, has been truncated.\n",
}};
// Ties only the size of the table to the last enumerator. The order is not checked, and show
// indexes by the enum value, so both lists must change together.
static_assert(macro_message_texts.size() == std::size_t(MacroMessage::Truncated) + 1);

void show(DataArea& data, MacroMessage message)
{
    show_error(data, macro_message_texts[std::size_t(message)]);
}

std::uint8_t fold(std::uint8_t c)
{
    return c >= 'a' && c <= 'z' ? std::uint8_t(c - 'a' + 'A') : c;
}

// Alt+A to Alt+Z are records 0 to 25, Alt+1 to Alt+9 26 to 34, Alt+0 35.
std::optional<std::size_t> record_number(std::span<const std::uint8_t> key)
{
    if (key.size() != 1)
        return std::nullopt;
    const std::uint8_t c = fold(key[0]);
    if (c >= 'A' && c <= 'Z')
        return std::size_t(c - 'A');
    // The digits follow the 26 letters: '3' gives 26 + 2 = 28.
    if (c >= '1' && c <= '9')
        return std::size_t(26 + (c - '1'));
    if (c == '0')
        return std::size_t(35);
    return std::nullopt;
}

bool is_defined(const MacroRecord& record)
{
    return (record.bytes[macro_byte::type] & macro_type::defined) != 0;
}

void add_to_count(ProfileOptions& options, int change)
{
    // The sum is narrowed back to 16 bits, so taking 1 from a count of 0 would give 65535; the
    // caller subtracts only for a defined record.
    store_le16(options.macro_count, std::uint16_t(load_le16(options.macro_count) + change));
}

// The data string: the rest of the field split with the first character of
// word 4 as the delimiter, as search arguments are. Empty when there is none.
std::span<const std::uint8_t> data_string(const DataArea& data)
{
    const std::span<const std::uint8_t> field(data.commands.command_line.text.data(),
                                              command_field_size);
    // The words array counts from 0 but token_word from 1, so this is word 4. The caller must have
    // made sure that there are four words.
    const TokenWord& word4 = data.commands.tokens.words[3];
    const std::span<const std::uint8_t> rest = field.subspan(word4.start);
    TokenList list;
    // With /a b/ the slash is the delimiter and the result is "a b", which the blank-separated
    // tokens would have cut in two.
    if (tokenize(rest, list, rest[0]) == 0)
        return {};
    return token_word(rest, list, 1);
}

void store(DataArea& data, MacroRecord& record, std::uint8_t type,
           std::span<const std::uint8_t> string)
{
    // Tested before the type byte is written; replacing a macro that is already defined must not
    // count it twice.
    if (!is_defined(record))
        add_to_count(data.options, 1);
    record.bytes[macro_byte::type] = type;
    record.bytes[macro_byte::length] = std::uint8_t(string.size());
    record.bytes[macro_byte::length + 1] = 0;
    std::ranges::copy(string, record.bytes.begin() + macro_byte::text);
}

} // namespace

CommandResult cmd_macro(DataArea& data)
{
    const TokenList& tokens = data.commands.tokens;
    const std::span<const std::uint8_t> field(data.commands.command_line.text);
    if (tokens.count < 3) {
        show_error(data, message_text(CommandMessage::TooFewParameters));
        return CommandResult::Done;
    }
    const std::optional<std::size_t> number = record_number(token_word(field, tokens, 2));
    if (!number) {
        show(data, MacroMessage::InvalidKey);
        return CommandResult::Done;
    }
    MacroRecord& record = data.options.macros[*number];
    const std::uint8_t kind = fold(token_word(field, tokens, 3)[0]);
    // Deleting needs no data string, so it comes before the check for a fourth word. Only the
    // first letter of word 3 decides.
    if (kind == 'D') {
        if (is_defined(record))
            add_to_count(data.options, -1);
        record.bytes[macro_byte::type] = 0;
        record.bytes[macro_byte::length] = record.bytes[macro_byte::length + 1] = 0;
        play(data, Service::ClickHigh);
        return CommandResult::Done;
    }
    if (tokens.count < 4) {
        show(data, MacroMessage::DataRequired);
        return CommandResult::Done;
    }
    if (kind != 'P' && kind != 'F') {
        show(data, MacroMessage::InvalidType);
        return CommandResult::Done;
    }
    std::span<const std::uint8_t> string = data_string(data);
    if (string.empty()) {
        show(data, MacroMessage::NullData);
        return CommandResult::Done;
    }
    // Too long a string is no refusal: the message appears and the shortened string is still
    // stored.
    if (string.size() > longest_macro_text) {
        string = string.first(longest_macro_text);
        show(data, MacroMessage::Truncated);
    }
    store(data, record, kind == 'P' ? macro_type::text : macro_type::file, string);
    play(data, Service::ClickHigh);
    return CommandResult::Done;
}

} // namespace veltrane
