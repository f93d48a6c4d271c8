#include "commands/tokenize.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {
namespace {

using namespace std::string_view_literals;

std::span<const std::uint8_t> bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::string> words_of(std::span<const std::uint8_t> text, const TokenList& list)
{
    std::vector<std::string> words;
    for (std::size_t n = 1; n <= list.count; ++n) {
        const auto word = token_word(text, list, n);
        words.emplace_back(word.begin(), word.end());
    }
    return words;
}

std::vector<std::string> split(std::string_view text, std::uint8_t delimiter)
{
    TokenList list;
    const std::uint16_t count = tokenize(bytes(text), list, delimiter);
    EXPECT_EQ(count, list.count) << text;
    return words_of(bytes(text), list);
}

using Words = std::vector<std::string>;

TEST(Tokenize, BlankSeparatesWordsByRuns)
{
    struct Case { std::string_view text; Words words; };
    const Case cases[] = {
        {"TOP", {"TOP"}},
        {"change /cat/dog/ *\n", {"change", "/cat/dog/", "*"}},
        {"   bounds   5    30\n", {"bounds", "5", "30"}},
        {"up 5   \n", {"up", "5"}},                    // trailing blanks give no empty word
        {"sd \"a b\"\n", {"sd", "\"a", "b\""}},       // quotes are ordinary characters
        {"sd 'a b'\n", {"sd", "'a", "b'"}},
        {"a\tb c\n", {"a\tb", "c"}},                   // a tab is not a blank
        {"a,b;c=d\n", {"a,b;c=d"}},                    // nor is any other separator
        {"put\nsecond line", {"put"}},                  // 0x0A ends the text
        {"get\0 5"sv, {"get"}},                         // so does NUL
        {"", {}},
        {"\n", {}},
        {"      ", {}},
        {"      \n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text, blank), c.words) << c.text;
}

TEST(Tokenize, OtherDelimitersStandAlone)
{
    struct Case { std::string_view text; std::uint8_t delimiter; Words words; };
    const Case cases[] = {
        {"/cat/dog/ *\n", '/', {"cat", "dog", " *"}},
        {"/abc/\n", '/', {"abc", ""}},
        {"/abc/", '/', {"abc", ""}},          // the end of the length ends it like 0x0A
        {"/abc\n", '/', {"abc"}},             // no closing delimiter: runs to the line end
        {"/abc//\n", '/', {"abc", "", ""}},   // two in a row give an empty word
        {"//\n", '/', {"", ""}},
        {"/\n", '/', {""}},
        {"/a b/c d/\n", '/', {"a b", "c d", ""}},
        {"xabcx\n", 0, {"abc", ""}},          // 0 takes the first byte as the delimiter
        {"/abc/\n", 0, {"abc", ""}},
        {"a/b\n", '/', {"a", "b"}},           // a word may start before the first delimiter
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text, c.delimiter), c.words) << c.text;
}

TEST(Tokenize, WordsAfterTheEighthAreNotSeen)
{
    EXPECT_EQ(split("a bb c d e f g h i j\n", blank),
              (Words{"a", "bb", "c", "d", "e", "f", "g", "h"}));
    EXPECT_EQ(split("/1/2/3/4/5/6/7/8/9/\n", '/'), (Words{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST(Tokenize, MaximumLengthEndsTheText)
{
    TokenList list;
    const auto text = bytes("abcdef ghi");
    EXPECT_EQ(tokenize(text.first(3), list, blank), 1);
    EXPECT_EQ(words_of(text, list), (Words{"abc"}));
    // Blanks count against the length too: nothing follows them within it.
    EXPECT_EQ(tokenize(bytes("ab      cd").first(6), list, blank), 1);
    EXPECT_EQ(tokenize(text.first(0), list, blank), 0);
    EXPECT_EQ(tokenize(text.first(0), list, 0), 0);
}

TEST(Tokenize, RecordsStartsAndClearsUnusedPairs)
{
    TokenList list;
    list.count = 8;
    list.words.fill({7, 7});
    const auto text = bytes("  set  hscroll\n");
    ASSERT_EQ(tokenize(text, list, blank), 2);
    EXPECT_EQ(list.words[0].start, 2);
    EXPECT_EQ(list.words[0].length, 3);
    EXPECT_EQ(list.words[1].start, 7);
    EXPECT_EQ(list.words[1].length, 7);
    for (std::size_t i = 2; i < list.words.size(); ++i) {
        EXPECT_EQ(list.words[i].start, 0);
        EXPECT_EQ(list.words[i].length, 0);
    }
    EXPECT_TRUE(token_word(text, list, 3).empty());
}

TEST(Tokenize, LongestCommandLine)
{
    // 69 characters and the 0x0A fill the 70 positions of the command field.
    std::array<std::uint8_t, command_field_size> field{};
    field.fill('x');
    field[69] = 0x0A;
    TokenList list;
    ASSERT_EQ(tokenize(field, list, blank), 1);
    EXPECT_EQ(list.words[0].length, 69);

    // Without the 0x0A the length alone ends the last word.
    field[69] = 'y';
    field[3] = blank;
    ASSERT_EQ(tokenize(field, list, blank), 2);
    EXPECT_EQ(list.words[1].start, 4);
    EXPECT_EQ(list.words[1].length, 66);
}

TEST(Tokenize, SecondSplitIsRelativeToItsOwnStart)
{
    // A search splits the rest of the line again from the first byte of word 2.
    const auto line = bytes("sd /abc/ 3\n");
    TokenList words;
    ASSERT_EQ(tokenize(line, words, blank), 3);
    const auto rest = line.subspan(words.words[1].start);
    TokenList delimited;
    ASSERT_EQ(tokenize(rest, delimited, 0), 2);
    EXPECT_EQ(words_of(rest, delimited), (Words{"abc", " 3"}));
}

TEST(FoldUpper, OnlyLettersOfTheFirstWordChange)
{
    std::string line = "set hscroll half\n";
    std::span<std::uint8_t> text{reinterpret_cast<std::uint8_t*>(line.data()), line.size()};
    TokenList list;
    ASSERT_EQ(tokenize(text, list, blank), 3);
    fold_upper(token_word(text, list, 1));
    EXPECT_EQ(line, "SET hscroll half\n");

    std::string mixed = "az{@`}\x81Zq9";
    fold_upper({reinterpret_cast<std::uint8_t*>(mixed.data()), mixed.size()});
    EXPECT_EQ(mixed, "AZ{@`}\x81ZQ9");
}

} // namespace
} // namespace veltrane
