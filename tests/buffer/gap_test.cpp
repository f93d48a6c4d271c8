/*
 * Checks the two moves that editing the buffer is built on, open_gap and close_gap. Both shift the
 * text behind an offset and must keep the end, the free space, the below-minimum state and the
 * marks in step with it. open_gap can refuse and then has to leave everything alone; close_gap
 * gives no result to test. The tests call them directly on a BufferFixture, without window rows.
 */
#include <array>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "buffer/line_store.hpp"
#include "buffer_fixture.hpp"

namespace veltrane {
namespace {

using testing::BufferFixture;

TEST(OpenGap, MovesTheTextUpAndKeepsTheAccounts)
{
    BufferFixture f("abc\ndef\n", 20);
    ASSERT_TRUE(open_gap(f.buffer(), 4, 3));
    // The 3 bytes of the gap itself, 4 to 6, are left for the caller to fill, so only the text on
    // either side is compared.
    EXPECT_EQ(f.text().substr(0, 4), "abc\n");
    EXPECT_EQ(f.text().substr(7), "def\n");
    EXPECT_EQ(f.buffer().text.end, 11);
    EXPECT_EQ(f.buffer().text.free, 9);
}

TEST(OpenGap, RefusesMoreThanTheFreeSpaceAndChangesNothing)
{
    BufferFixture f("abc\ndef\n", 12);
    f.buffer().marks.position_mark = {4, true};
    // One byte more than the 4 free. The mark at 4 lies behind the offset and would have moved, so
    // it shows that the refusal comes before any change.
    EXPECT_FALSE(open_gap(f.buffer(), 0, 5));
    EXPECT_EQ(f.text(), "abc\ndef\n");
    EXPECT_EQ(f.buffer().text.free, 4);
    EXPECT_EQ(f.buffer().marks.position_mark.offset, 4);
    // At the end of the text there is nothing to shift; just the end and the free space change.
    ASSERT_TRUE(open_gap(f.buffer(), 8, 4));  // exactly the free space fits
    EXPECT_EQ(f.buffer().text.end, 12);
    EXPECT_EQ(f.buffer().text.free, 0);
    EXPECT_EQ(f.text().substr(0, 8), "abc\ndef\n");
}

TEST(CloseGap, DropsTheBytesBeforeTheOffset)
{
    BufferFixture f("abc\ndef\nghi\n", 20);
    // The offset is the end of the bytes to drop, not their start: 8 and 4 remove bytes 4 to 7,
    // "def\n". The count must not exceed the offset; when both are equal, all text before the
    // offset goes.
    close_gap(f.buffer(), 8, 4);
    EXPECT_EQ(f.text(), "abc\nghi\n");
    EXPECT_EQ(f.buffer().text.free, 12);
    close_gap(f.buffer(), 8, 8);  // everything
    EXPECT_EQ(f.text(), "");
    EXPECT_EQ(f.buffer().text.free, 20);
}

// Free space of exactly the minimum is already below it.
TEST(Gaps, TheBelowMinimumStateFollowsEveryMove)
{
    BufferFixture f("abc\n", 2005);  // 2,001 free
    check_free_space(f.buffer());
    EXPECT_EQ(f.buffer().text.flags & buffer_flag::below_minimum, 0);
    // One byte takes the free space from 2001 to 2000, which already counts as below the minimum.
    // Closing the gap again must restore the flag, the selector and the digits together.
    ASSERT_TRUE(open_gap(f.buffer(), 4, 1));
    EXPECT_EQ(f.buffer().text.free, 2000);
    EXPECT_NE(f.buffer().text.flags & buffer_flag::below_minimum, 0);
    EXPECT_EQ(f.buffer().free_space.selector, 7);
    close_gap(f.buffer(), 5, 1);
    EXPECT_EQ(f.buffer().text.flags & buffer_flag::below_minimum, 0);
    EXPECT_EQ(f.buffer().free_space.selector, 1);
    const auto& digits = f.buffer().free_space.digits;
    EXPECT_EQ(std::string(digits.begin(), digits.end()), " 2001");
}

// Offsets of "aaa\nbbb\nccc\nddd\n": lines at 0, 4, 8, 12; end 16.
TEST(Gaps, MarksMoveWithTheTextTheyPointAt)
{
    struct Case {
        std::string_view name;
        bool open;
        std::uint16_t offset, count;
        // The first entry is the position mark, the other four are block marks 0 to 3.
        std::array<std::uint16_t, 5> before, after;
    };
    // A mark exactly at the offset moves with the text behind it: opening 3 bytes at 8 takes 8 to
    // 11. Marks inside a closed range fall to its start. Closing 2 bytes before 7 drops bytes 5
    // and 6, so 6 becomes 5, while 8 becomes 6.
    constexpr Case cases[] = {
        {"open between lines", true, 8, 3, {0, 4, 8, 12, 16}, {0, 4, 11, 15, 19}},
        {"open at the start", true, 0, 2, {0, 4, 8, 12, 16}, {2, 6, 10, 14, 18}},
        {"open at the end", true, 16, 4, {0, 4, 8, 12, 16}, {0, 4, 8, 12, 20}},
        {"close a line", false, 8, 4, {0, 4, 8, 12, 16}, {0, 4, 4, 8, 12}},
        {"close two lines", false, 12, 8, {0, 4, 8, 12, 16}, {0, 4, 4, 4, 8}},
        {"close inside a line", false, 7, 2, {0, 4, 6, 8, 16}, {0, 4, 5, 6, 14}},
    };
    for (const Case& c : cases) {
        BufferFixture f("aaa\nbbb\nccc\nddd\n", 100);
        BufferMarks& marks = f.buffer().marks;
        marks.position_mark = {c.before[0], true};
        for (std::size_t k = 1; k < c.before.size(); ++k)
            marks.block_marks[k - 1] = {c.before[k], true};
        marks.block_marks[6] = {9, false};  // an unset mark keeps its stale value
        if (c.open)
            ASSERT_TRUE(open_gap(f.buffer(), c.offset, c.count)) << c.name;
        else
            close_gap(f.buffer(), c.offset, c.count);
        EXPECT_EQ(marks.position_mark.offset, c.after[0]) << c.name;
        for (std::size_t k = 1; k < c.after.size(); ++k)
            EXPECT_EQ(marks.block_marks[k - 1].offset, c.after[k]) << c.name << " mark " << k;
        // Offset 9 lies behind most of the moves, so a mark shifted without a look at its set flag
        // would show here.
        EXPECT_EQ(marks.block_marks[6].offset, 9) << c.name;
    }
}

} // namespace
} // namespace veltrane
