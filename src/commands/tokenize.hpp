#pragma once
// Splitting a line into words and finding a word in a name table: the two steps that all
// command-like input shares (the command line, the prefix area, SET). Nothing here is shown.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <span>
#include <string_view>

#include "commands/commands_state.hpp"

namespace veltrane {

constexpr std::uint8_t blank = 0x20;

// Splits text into list and returns the word count; the text's size is the maximum length.
// A delimiter of 0 takes the text's first byte. With the blank, a run of blanks separates two
// words; any other delimiter stands alone, so two in a row give an empty word, and so does one
// at the very end. The split stops at 0x0A, NUL, the end of the text or the eighth word.
std::uint16_t tokenize(std::span<const std::uint8_t> text, TokenList& list, std::uint8_t delimiter);

// Word `number` (1 for the first) of a list split from text; empty beyond the count.
std::span<const std::uint8_t> token_word(std::span<const std::uint8_t> text, const TokenList& list,
                                         std::size_t number);
// The same word, writable, for folding it in place.
std::span<std::uint8_t> token_word(std::span<std::uint8_t> text, const TokenList& list,
                                   std::size_t number);

// Folds a to z to A to Z in place; every other byte stays as it is.
void fold_upper(std::span<std::uint8_t> word);

// Kinds of name-table rows. The SET keyword rows use 0x0A to 0x0F, one kind per option.
enum class RowKind : std::uint8_t { Command = 1, LineCommand = 2, SetOption = 4 };

// The command, line-command and SET tables share one row form: a name (upper case, 9 bytes
// at most for commands, 8 for the others) and a kind, beside each table's own fields.
template <typename Row>
concept NameTableRow = requires(const Row& row) {
    { row.name } -> std::convertible_to<std::string_view>;
    { row.kind } -> std::convertible_to<RowKind>;
};

// A word selects a name when it equals the name's leading part, byte for byte; so a word
// longer than the name matches nothing. An empty word matches nothing either. Case is not
// folded here: the caller folds the word first.
constexpr bool row_name_matches(std::string_view name, std::span<const std::uint8_t> word)
{
    if (word.empty() || word.size() > name.size())
        return false;
    return std::ranges::equal(word, name.substr(0, word.size()),
                              [](std::uint8_t w, char n) { return w == std::uint8_t(n); });
}

// The first row in table order of the given kind whose name begins with the word, or nullptr.
template <std::ranges::contiguous_range Table>
    requires NameTableRow<std::ranges::range_value_t<Table>>
constexpr const std::ranges::range_value_t<Table>*
find_table_row(const Table& table, RowKind kind, std::span<const std::uint8_t> word)
{
    for (const auto& row : table)
        if (row.kind == kind && row_name_matches(row.name, word))
            return &row;
    return nullptr;
}

// The text the shared TokenList was split from: the command field's 70 bytes.
inline std::span<const std::uint8_t> command_text(const CommandState& commands)
{
    return std::span<const std::uint8_t>(commands.command_line.text).first(command_field_size);
}

// For the static_assert under each table: every name has 1 to name_bytes bytes of A to Z and
// 0 to 9, and every row has a kind.
template <std::ranges::range Table>
constexpr bool names_fit(const Table& table, std::size_t name_bytes)
{
    return std::ranges::all_of(table, [name_bytes](const auto& row) {
        const std::string_view name = row.name;
        return !name.empty() && name.size() <= name_bytes && std::uint8_t(row.kind) != 0 &&
               std::ranges::all_of(name, [](char c) {
                   return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
               });
    });
}

} // namespace veltrane
