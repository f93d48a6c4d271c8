// Splitting a line into words. Writes only the TokenList it is given; folding changes only
// the word it is handed.
#include "commands/tokenize.hpp"

#include <cassert>

#include "options/line_limits.hpp"

namespace veltrane {

namespace {

constexpr bool ends_text(std::uint8_t c)
{
    return c == line_end_byte || c == 0x00;
}

// True when position pos starts no more words: past the maximum length or at a line end.
bool at_end(std::span<const std::uint8_t> text, std::size_t pos)
{
    return pos >= text.size() || ends_text(text[pos]);
}

} // namespace

std::uint16_t tokenize(std::span<const std::uint8_t> text, TokenList& list, std::uint8_t delimiter)
{
    assert(text.size() <= 0xFFFF);
    list = TokenList{};
    if (text.empty())
        return 0;
    if (delimiter == 0)
        delimiter = text[0];
    std::size_t pos = 0;
    // Eight words at most; the rest of the line is not looked at.
    while (list.count < list.words.size() && !at_end(text, pos)) {
        if (text[pos] == delimiter) {
            ++pos;
            if (delimiter == blank) {
                while (pos < text.size() && text[pos] == blank)
                    ++pos;
                // Blanks only separate: trailing blanks give no empty word.
                if (at_end(text, pos))
                    break;
            }
        }
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != delimiter && !ends_text(text[pos]))
            ++pos;
        list.words[list.count++] = {std::uint16_t(start), std::uint16_t(pos - start)};
        if (at_end(text, pos))
            break;
    }
    return list.count;
}

std::span<const std::uint8_t> token_word(std::span<const std::uint8_t> text, const TokenList& list,
                                         std::size_t number)
{
    assert(number >= 1 && number <= list.words.size());
    if (number > list.count)
        return {};
    const TokenWord& word = list.words[number - 1];
    return text.subspan(word.start, word.length);
}

std::span<std::uint8_t> token_word(std::span<std::uint8_t> text, const TokenList& list,
                                   std::size_t number)
{
    assert(number >= 1 && number <= list.words.size());
    if (number > list.count)
        return {};
    const TokenWord& word = list.words[number - 1];
    return text.subspan(word.start, word.length);
}

void fold_upper(std::span<std::uint8_t> word)
{
    for (std::uint8_t& c : word)
        if (c >= 'a' && c <= 'z')
            c = std::uint8_t(c - 'a' + 'A');
}

} // namespace veltrane
