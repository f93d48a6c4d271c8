#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "buffer/line_store.hpp"
#include "buffer_fixture.hpp"

namespace veltrane {
namespace {

using testing::BufferFixture;

// Lines of the text below: "ab" at 0, "" at 3, "cd" at 4, "ef" at 7; end at 10.
constexpr std::string_view sample = "ab\n\ncd\nef\n";

struct MoveCase {
    std::string_view text;
    std::uint16_t from, count;
    bool ok;
    std::uint16_t result;
};

TEST(LinesForward, StepsOverLineEndsAndFailsWithTheEndOffset)
{
    constexpr MoveCase cases[] = {
        {sample, 0, 1, true, 3},   {sample, 0, 2, true, 4},   {sample, 0, 3, true, 7},
        {sample, 3, 1, true, 4},   // from the empty line
        {sample, 4, 0, true, 4},   // no step at all
        {sample, 0, 4, false, 10}, // the 4th line end is the last byte: no line after it
        {sample, 7, 1, false, 10}, // from the last line
        {sample, 10, 1, false, 10}, // from the end
        {sample, 0, 500, false, 10},
        {"", 0, 1, false, 0},
    };
    for (const MoveCase& c : cases) {
        BufferFixture f(c.text);
        std::uint16_t result = 0xBEEF;
        EXPECT_EQ(lines_forward(f.buffer().text, c.from, c.count, result), c.ok)
            << c.from << " by " << c.count;
        EXPECT_EQ(result, c.result) << c.from << " by " << c.count;
    }
}

TEST(LinesBack, StepsBackAndFailsOnReachingTheFirstLine)
{
    constexpr std::string_view with_empty = "x\na\n\nb\n";  // "x" 0, "a" 2, "" 4, "b" 5; end 7
    constexpr MoveCase cases[] = {
        {sample, 4, 1, true, 3},   // onto the empty line
        {sample, 7, 1, true, 4},   {sample, 7, 2, true, 3},
        {sample, 10, 1, true, 7},  // from the end onto the last line
        {sample, 3, 1, false, 0},  // from the second line: the wanted line is the first
        {sample, 7, 3, false, 0},
        {sample, 4, 5, false, 0},
        {sample, 0, 1, false, 0},  // from the start
        {with_empty, 4, 1, true, 2},  // from an empty line
        {with_empty, 5, 1, true, 4},  // onto an empty line
        {with_empty, 5, 2, true, 2},
        {with_empty, 4, 2, false, 0},
        {"", 0, 1, false, 0},
    };
    for (const MoveCase& c : cases) {
        BufferFixture f(c.text);
        std::uint16_t result = 0xBEEF;
        EXPECT_EQ(lines_back(f.buffer().text, c.from, c.count, result), c.ok)
            << c.text << " from " << c.from << " by " << c.count;
        EXPECT_EQ(result, c.result) << c.text << " from " << c.from << " by " << c.count;
    }
}

struct FindCase {
    std::uint16_t from;
    std::string_view string;
    bool ok;
    std::uint16_t found;
};

// "abc" at 0, "abd" at 4, "xab" at 8; end at 12.
constexpr std::string_view haystack = "abc\nabd\nxab\n";

std::span<const std::uint8_t> bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(FindForward, FirstOccurrenceAtOrAfterTheOffset)
{
    constexpr FindCase cases[] = {
        {0, "ab", true, 0},  {1, "ab", true, 4},  {5, "ab", true, 9}, {10, "ab", false, 0},
        {0, "bd", true, 5},  {0, "abc", true, 0}, {0, "b", true, 1},  {11, "b", false, 0},
        {0, "zz", false, 0}, {9, "abc", false, 0},
        {12, "a", false, 0}, // at the end
        {0, "", false, 0},
    };
    for (const FindCase& c : cases) {
        BufferFixture f(haystack);
        std::uint16_t found = 0;
        EXPECT_EQ(find_forward(f.buffer().text, c.from, bytes(c.string), found), c.ok)
            << c.string << " from " << c.from;
        if (c.ok) {
            EXPECT_EQ(found, c.found) << c.string << " from " << c.from;
        }
    }
}

TEST(FindBack, LastOccurrenceAtOrBeforeTheOffset)
{
    constexpr FindCase cases[] = {
        {11, "ab", true, 9}, {8, "ab", true, 4}, {3, "ab", true, 0}, {0, "ab", true, 0},
        {12, "b", true, 10}, // from the end offset
        {200, "x", true, 8}, // an offset past the end starts at the last byte
        {3, "bd", false, 0}, {11, "zz", false, 0}, {11, "abc", true, 0},
        {11, "", false, 0},
    };
    for (const FindCase& c : cases) {
        BufferFixture f(haystack);
        std::uint16_t found = 0;
        EXPECT_EQ(find_back(f.buffer().text, c.from, bytes(c.string), found), c.ok)
            << c.string << " from " << c.from;
        if (c.ok) {
            EXPECT_EQ(found, c.found) << c.string << " from " << c.from;
        }
    }
    BufferFixture empty;
    std::uint16_t found = 0;
    EXPECT_FALSE(find_back(empty.buffer().text, 0, bytes("a"), found));
    EXPECT_FALSE(find_forward(empty.buffer().text, 0, bytes("a"), found));
}

} // namespace
} // namespace veltrane
