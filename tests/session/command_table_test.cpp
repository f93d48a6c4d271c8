#include "session/command_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace veltrane {
namespace {

std::span<const std::uint8_t> bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string_view command_named(std::string_view word)
{
    const CommandRow* row = find_table_row(command_table, RowKind::Command, bytes(word));
    return row == nullptr ? "(none)" : row->name;
}

struct WordRow {
    std::string_view name;      // the row, in table order
    std::string_view shortest;  // the shortest word that selects it
};

// Every command word in table order, with the shortest word that selects it: what a
// user may type for each command.
constexpr std::array<WordRow, 41> command_words{{
    {"BOTTOM", "B"}, {"BOUNDS", "BOU"}, {"CD", "C"},
    {"CHANGED", "CH"}, {"CU", "CU"}, {"CHANGEU", "CHANGEU"},
    {"CF", "CF"}, {"CHANGEF", "CHANGEF"}, {"CL", "CL"},
    {"CHANGEL", "CHANGEL"}, {"COLUMN", "CO"}, {"DOWN", "D"},
    {"END", "E"}, {"ECLOSE", "EC"}, {"EOPEN", "EO"},
    {"FILES", "F"}, {"GET", "G"}, {"LEFT", "L"},
    {"LINENO", "LI"}, {"MERGE", "M"}, {"MASK", "MA"},
    {"MACRO", "MAC"}, {"MARGIN", "MAR"}, {"NEXT", "N"},
    {"PUT", "P"}, {"QUIT", "Q"}, {"RIGHT", "R"},
    {"SD", "S"}, {"SEARCHD", "SE"}, {"SU", "SU"},
    {"SEARCHU", "SEARCHU"}, {"SF", "SF"}, {"SEARCHF", "SEARCHF"},
    {"SL", "SL"}, {"SEARCHL", "SEARCHL"}, {"SET", "SET"},
    {"TOP", "T"}, {"TABS", "TA"}, {"UP", "U"},
    {"UNDO", "UN"}, {"REDO", "RE"},
}};

TEST(FindTableRow, EveryWordSelectsItsOwnRowFromItsShortestForm)
{
    for (const WordRow& w : command_words) {
        // The full name, and every leading part from the shortest one on, select the row.
        for (std::size_t n = w.shortest.size(); n <= w.name.size(); ++n)
            EXPECT_EQ(command_named(w.name.substr(0, n)), w.name) << w.name.substr(0, n);
        // Anything shorter selects a row above it.
        for (std::size_t n = 1; n < w.shortest.size(); ++n) {
            const CommandRow* row = find_table_row(command_table, RowKind::Command,
                                                   bytes(w.name.substr(0, n)));
            ASSERT_NE(row, nullptr) << w.name.substr(0, n);
            EXPECT_LT(row - command_table.data(), &w - command_words.data()) << w.name.substr(0, n);
        }
    }
}

TEST(FindTableRow, ShortWordSelectsFirstMatchingRow)
{
    struct Case { std::string_view word, row; };
    constexpr Case cases[] = {
        {"B", "BOTTOM"},     {"BO", "BOTTOM"},  {"BOU", "BOUNDS"},  {"C", "CD"},
        {"CH", "CHANGED"},   {"CHANGE", "CHANGED"}, {"CHANGEU", "CHANGEU"}, {"S", "SD"},
        {"SE", "SEARCHD"},   {"SEA", "SEARCHD"}, {"SET", "SET"},    {"T", "TOP"},
        {"TA", "TABS"},      {"M", "MERGE"},    {"MA", "MASK"},     {"MAC", "MACRO"},
        {"MAR", "MARGIN"},   {"E", "END"},      {"L", "LEFT"},      {"LI", "LINENO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(command_named(c.word), c.row) << c.word;
}

TEST(FindTableRow, UnknownWordsMatchNothing)
{
    constexpr std::string_view words[] = {
        "BOTTOMS",    // longer than its name
        "CHANGEDX",   // longer than its name
        "SEARCHDOWN", // longer than any name field
        "X", "Z", "B0", "TOPS", "UPP",
        "b",          // not folded: case must be folded before the lookup
        "",           // an empty word selects no row, not the first one
    };
    for (std::string_view word : words)
        EXPECT_EQ(command_named(word), "(none)") << word;
}

TEST(FindTableRow, KindSelectsAmongRowsOfOneTable)
{
    // A table shaped as the SET options: option rows and, in the same table, keyword rows of
    // one kind per option; the lookup also serves tables of other row types.
    struct OptionRow { std::string_view name; RowKind kind; std::uint8_t value; };
    constexpr RowKind hscroll_keywords{0x0B};
    constexpr std::array<OptionRow, 5> table{{
        {"HSCROLL", RowKind::SetOption, 0x0B},
        {"PARA", RowKind::SetOption, 0},
        {"HALF", hscroll_keywords, 1},
        {"PAGE", hscroll_keywords, 2},
        {"PARK", RowKind{0x0C}, 3},
    }};
    static_assert(names_fit(table, 8));
    const auto* option = find_table_row(table, RowKind::SetOption, bytes("P"));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->name, "PARA");
    const auto* keyword = find_table_row(table, hscroll_keywords, bytes("P"));
    ASSERT_NE(keyword, nullptr);
    EXPECT_EQ(keyword->name, "PAGE");
    EXPECT_EQ(find_table_row(table, hscroll_keywords, bytes("PARK")), nullptr);
    EXPECT_EQ(find_table_row(table, RowKind::Command, bytes("H")), nullptr);
}

} // namespace
} // namespace veltrane
