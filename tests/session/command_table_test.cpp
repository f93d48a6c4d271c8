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
    CommandHandler run;
};

// Every command word in table order, with the shortest word that selects it.
constexpr std::array<WordRow, 39> command_words{{
    {"BOTTOM", "B", cmd_bottom},     {"BOUNDS", "BOU", cmd_bounds},
    {"CD", "C", cmd_changed},        {"CHANGED", "CH", cmd_changed},
    {"CU", "CU", cmd_changeu},       {"CHANGEU", "CHANGEU", cmd_changeu},
    {"CF", "CF", cmd_changef},       {"CHANGEF", "CHANGEF", cmd_changef},
    {"CL", "CL", cmd_changel},       {"CHANGEL", "CHANGEL", cmd_changel},
    {"COLUMN", "CO", cmd_column},    {"DOWN", "D", cmd_down},
    {"END", "E", cmd_end},           {"ECLOSE", "EC", cmd_eclose},
    {"EOPEN", "EO", cmd_eopen},      {"FILES", "F", cmd_files},
    {"GET", "G", cmd_get},           {"LEFT", "L", cmd_left},
    {"LINENO", "LI", cmd_lineno},    {"MERGE", "M", cmd_merge},
    {"MASK", "MA", cmd_mask},        {"MACRO", "MAC", cmd_macro},
    {"MARGIN", "MAR", cmd_margin},   {"NEXT", "N", cmd_next},
    {"PUT", "P", cmd_put},           {"QUIT", "Q", cmd_quit},
    {"RIGHT", "R", cmd_right},       {"SD", "S", cmd_searchd},
    {"SEARCHD", "SE", cmd_searchd},  {"SU", "SU", cmd_searchu},
    {"SEARCHU", "SEARCHU", cmd_searchu}, {"SF", "SF", cmd_searchf},
    {"SEARCHF", "SEARCHF", cmd_searchf}, {"SL", "SL", cmd_searchl},
    {"SEARCHL", "SEARCHL", cmd_searchl}, {"SET", "SET", cmd_set},
    {"TOP", "T", cmd_top},           {"TABS", "TA", cmd_tabs},
    {"UP", "U", cmd_up},
}};

TEST(CommandTable, RowsInOrderWithTheirHandlers)
{
    for (std::size_t i = 0; i < command_words.size(); ++i) {
        EXPECT_EQ(command_table[i].name, command_words[i].name) << "row " << i + 1;
        EXPECT_TRUE(command_table[i].run == command_words[i].run) << command_words[i].name;
    }
}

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
