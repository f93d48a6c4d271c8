/*
 * Tests how text becomes the lines of the window. Records come from two fixed pools, one for lines
 * and one for prefixes; a line record is filled from the buffer with its tabs laid out, hung on a
 * row together with a prefix, and given back when the row is released. The free count of each pool
 * serves as the ledger: a fresh fixture starts with 30 free in each, so a lost or doubled record
 * shows as a wrong count. The tests go from the pools up through loading one line to filling and
 * releasing whole windows.
 */
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "buffer/line_store.hpp"
#include "buffer_fixture.hpp"

namespace veltrane {
namespace {

using testing::BufferFixture;
using testing::layout_of;

// Counts a pool's free records by walking its chain. Links are record numbers from 1, with 0 as
// the end, so link 5 means records[4]. The chain must not loop, or the walk would not end.
int free_records(const RecordPool& pool)
{
    int count = 0;
    for (std::uint16_t at = pool.head; at != 0; at = pool.records[at - 1].pool_link)
        ++count;
    return count;
}

TEST(Pools, TakeHandsOutClearedRecordsInMemoryOrderUntilEmpty)
{
    BufferFixture f;
    BufferState& b = f.buffer();
    for (std::size_t i = 0; i < pool_records; ++i) {
        LineRecord* line = pool_take(b, 140);
        // The order of the takes holds only for a fresh pool, where take i gives record i. The
        // assertion also stops the test on nullptr, before the record is used.
        ASSERT_EQ(line, &b.line_pool.records[i]);
        EXPECT_EQ(line->maximum_length, 140);
        EXPECT_EQ(line->flags, 0);
        EXPECT_EQ(line->entry_options, 0);
        line->text.fill(0x41);  // dirty it for the reuse check below
        line->flags = 0xFF;
    }
    EXPECT_EQ(pool_take(b, 140), nullptr);
    // The pools run out separately: with no line record left, a prefix can still be taken.
    EXPECT_EQ(pool_take(b, 8), &b.prefix_pool.records[0]);
    EXPECT_EQ(pool_take(b, 70), nullptr);  // names neither pool

    LineRecord* last = &b.line_pool.records[pool_records - 1];
    pool_give(b, last);
    LineRecord* again = pool_take(b, 140);
    EXPECT_EQ(again, last);  // a stack: the record given last comes back first
    // The loop above left 0xFF in the flags and 0x41 throughout the text, so zeros here show that
    // a reused record is cleared before it is handed out again.
    EXPECT_EQ(again->flags, 0);
    EXPECT_EQ(again->text, decltype(again->text){});
}

TEST(Pools, GiveChoosesThePoolByWhereTheRecordLies)
{
    BufferFixture f;
    BufferState& b = f.buffer();
    LineRecord* line = pool_take(b, 140);
    LineRecord* prefix = pool_take(b, 8);
    // 60 is the size of neither pool, so a give that went by maximum_length could not place this
    // record. Its address alone has to bring it back to the line pool.
    line->maximum_length = 60;  // INPUT mode shortened the line being typed
    pool_give(b, line);
    pool_give(b, prefix);
    EXPECT_EQ(free_records(b.line_pool), 30);
    EXPECT_EQ(free_records(b.prefix_pool), 30);
    EXPECT_EQ(pool_take(b, 8), prefix);
    EXPECT_EQ(pool_take(b, 140), line);
}

TEST(Pools, FixedForeignAndAlreadyFreeRecordsAreLeftAlone)
{
    BufferFixture f;
    BufferState& b = f.buffer();
    LineRecord outside{};
    // With the length of a genuine line record, only the address tells that this one lies outside
    // the pool.
    outside.maximum_length = 140;
    LineRecord* line = pool_take(b, 140);
    pool_give(b, &b.start_marker);
    pool_give(b, &b.end_marker);
    pool_give(b, &outside);
    pool_give(b, nullptr);
    // 29 is the pool less the one record taken: the four gives above added nothing.
    EXPECT_EQ(free_records(b.line_pool), 29);
    pool_give(b, line);
    pool_give(b, line);  // a second give must not hand the record out twice
    EXPECT_EQ(free_records(b.line_pool), 30);
    // If the second give had linked the record twice, some take would repeat it, and the set,
    // which drops duplicates, would end up smaller than the pool. One nullptr could still make up
    // the number, so it is looked for separately.
    std::set<LineRecord*> taken;
    for (std::size_t i = 0; i < pool_records; ++i)
        taken.insert(pool_take(b, 140));
    EXPECT_EQ(taken.size(), pool_records);
    EXPECT_EQ(taken.count(nullptr), 0u);
}

std::string tabs(int n)
{
    return std::string(std::size_t(n), '\t');
}

TEST(LoadLineRecord, CopiesTheLineWithItsTabLayout)
{
    struct Case {
        std::string name, text, shown;  // shown: the record's positions, fillers as '~'
        // The buffer bytes consumed, and the record's characters without fillers but with the line
        // end. They are equal for a whole line; a cut line gets a 0x0A that is not in the buffer,
        // so its length is one more, as with 18 and 19.
        std::uint8_t stored, length;
        bool continues;
    };
    // 139 characters and the 0x0A fill the 140 positions exactly: the longest line that fits
    // whole.
    const std::string full(139, 'x');
    const Case cases[] = {
        {"plain", "abc\n", "abc\n", 4, 4, false},
        {"empty", "\n", "\n", 1, 1, false},
        {"139 characters", full + "\n", full + "\n", 140, 140, false},
        {"tab in column 1", "\tx\n", "\t~~~~~~~x\n", 3, 3, false},
        {"tab in column 8", "1234567\tx\n", "1234567\tx\n", 10, 10, false},
        {"tab in column 9", "12345678\tx\n", "12345678\t~~~~~~~x\n", 11, 11, false},
        // 18 tabs reach position 139 with the last tab's fillers cut; the two
        // tabs and "abc" left over are the next row's.
        {"tab line past 139", tabs(20) + "abc\n",
         [] {
             // 17 tabs of 8 positions fill 1 to 136. The 18th stands at 137, keeps two of its
             // seven fillers at 138 and 139, and leaves 140 for the line end.
             std::string s;
             for (int i = 0; i < 17; ++i)
                 s += "\t~~~~~~~";
             return s + "\t~~\n";
         }(),
         18, 19, true},
        {"tab cut at 139", std::string(136, 'y') + "\tz\n", std::string(136, 'y') + "\t~~\n",
         137, 138, true},
        // 139 positions filled and the line's 0x0A next: the line is whole.
        {"tab line of 139", std::string(132, 'y') + "\tyyy\n",
         std::string(132, 'y') + "\t~~~yyy\n", 137, 137, false},
    };
    for (const Case& c : cases) {
        // A second line follows, so the load has to stop at the line end or the cut and not merely
        // because the text runs out.
        BufferFixture f(c.text + "next\n");
        LineRecord* record = nullptr;
        std::uint16_t next = 0;
        ASSERT_TRUE(load_line_record(f.buffer(), f.options, 0, record, next)) << c.name;
        EXPECT_EQ(layout_of(*record), c.shown) << c.name;
        EXPECT_EQ(record->stored_length, c.stored) << c.name;
        EXPECT_EQ(record->length, c.length) << c.name;
        EXPECT_EQ(record->continues, c.continues) << c.name;
        // The load starts at offset 0, so the offset of the next line equals the bytes consumed.
        EXPECT_EQ(next, c.stored) << c.name;
        EXPECT_EQ(record->buffer_offset, 0) << c.name;
        EXPECT_EQ(record->screen_column_offset, 9) << c.name;
        EXPECT_EQ(record->maximum_length, 140) << c.name;
        // Behind the line end the record must be zero up to its last position. The index counts
        // from 0 and the position in the message from 1.
        for (std::size_t p = layout_of(*record).size(); p < record->text.size(); ++p)
            ASSERT_EQ(record->text[p], 0) << c.name << " position " << p + 1;
    }
}

TEST(LoadLineRecord, FillersAreCutAtPosition139WhateverTheTabStops)
{
    BufferFixture f(std::string(134, 'a') + "\tb\n");
    // The table is indexed by column less 1. Of the 30 fillers only four fit, in positions 136 to
    // 139; the rest would run past the end of the record.
    f.options.tab_fill[134] = 30;  // a tab in column 135 would fill 30 positions
    LineRecord* record = nullptr;
    std::uint16_t next = 0;
    ASSERT_TRUE(load_line_record(f.buffer(), f.options, 0, record, next));
    EXPECT_EQ(layout_of(*record), std::string(134, 'a') + "\t~~~~\n");
    EXPECT_EQ(record->text[139], 0x0A);
    EXPECT_TRUE(record->continues);
    // 134 letters and the tab are consumed; fillers take no buffer bytes. The second load adds "b"
    // and its line end, which gives 137.
    EXPECT_EQ(next, 135);
    // The rest is read as a line of its own.
    ASSERT_TRUE(load_line_record(f.buffer(), f.options, next, record, next));
    EXPECT_EQ(layout_of(*record), "b\n");
    EXPECT_FALSE(record->continues);
    EXPECT_EQ(next, 137);
}

TEST(LoadLineRecord, FailsAtTheEndOfTheText)
{
    BufferFixture f("one\n");
    LineRecord* record = nullptr;
    std::uint16_t next = 99;
    // Offset 4 is just behind the only line. The failed load must also leave the pool at 30, so no
    // record is lost on this path.
    EXPECT_FALSE(load_line_record(f.buffer(), f.options, 4, record, next));
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(free_records(f.buffer().line_pool), 30);
}

TEST(NewPrefixRecord, DotsAndTheDoubleBar)
{
    BufferFixture f("one\n");
    LineRecord* prefix = new_prefix_record(f.buffer(), nullptr);
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(std::string(prefix->text.begin(), prefix->text.begin() + 8), ".......\xBA");
    // The prefix fills only the first 8 positions of the text array; the byte behind them stays
    // zero.
    EXPECT_EQ(prefix->text[8], 0);
    EXPECT_EQ(prefix->entry_options, 0x09);
    EXPECT_EQ(prefix->screen_column_offset, 1);
    EXPECT_EQ(prefix->selector, 0);
    EXPECT_EQ(prefix->length, 0);
    EXPECT_EQ(prefix->maximum_length, 8);
}

// What each row holds: S start marker, E end marker, - empty, else the line's text.
std::string window_of(BufferFixture& f)
{
    // Markers are line records too, so they are told apart by address before the text is looked
    // at. The bar closing each row keeps an empty line ("||") distinct from a row without a line
    // ("-|").
    std::string out;
    for (int r = 1; r <= window_rows; ++r) {
        const LineRecord* line = f.row(r);
        if (line == &f.buffer().start_marker)
            out += "S";
        else if (line == &f.buffer().end_marker)
            out += "E";
        else if (line == nullptr)
            out += "-";
        else
            out += testing::characters_of(*line);
        out += "|";
    }
    return out;
}

// Appends the rows without a line. The rows in the head and empty_rows must add up to 24, as
// "S|E|" and 22 do, or the comparison with window_of cannot match.
std::string rows_shown(std::string_view head, int empty_rows)
{
    std::string out(head);
    for (int i = 0; i < empty_rows; ++i)
        out += "-|";
    return out;
}

TEST(FillRows, WindowContentsFromAnOffset)
{
    struct Case {
        std::string name, text;
        std::uint16_t offset;
        int first, count;
        std::string rows;
    };
    // 26 lines of two bytes each: more than the window holds, with "b" at offset 2. From there, 24
    // rows end at "y" and no end marker shows.
    std::string many;
    for (char c = 'a'; c <= 'z'; ++c)
        many += std::string(1, c) + "\n";
    const Case cases[] = {
        {"empty buffer", "", 0, 1, 24, rows_shown("S|E|", 22)},
        {"from the start", "a\nb\n\nc\n", 0, 1, 24, rows_shown("S|a|b||c|E|", 18)},
        {"from the second line", "a\nb\n", 2, 1, 24, rows_shown("b|E|", 22)},
        {"more lines than rows", many, 2, 1, 24,
         "b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|"},
        {"count short of the window", many, 0, 1, 3, rows_shown("S|a|b|", 21)},
        // The start marker stands only in row 1.
        {"from the start below row 1", "a\nb\n", 0, 2, 23, rows_shown("-|a|b|E|", 20)},
        {"over-long tab line", "a\n" + tabs(20) + "b\n", 0, 1, 24,
         rows_shown("S|a|" + tabs(18) + "|\t\tb|E|", 19)},
    };
    for (const Case& c : cases) {
        BufferFixture f(c.text);
        fill_rows(f.buffer(), f.options, c.first, c.offset, c.count);
        EXPECT_EQ(window_of(f), c.rows) << c.name;
        for (int r = 1; r <= window_rows; ++r) {
            const RowEntry& e = f.buffer().rows[std::size_t(r - 1)];
            // A row has both a line and a prefix or neither, and the markers have prefixes as
            // well.
            EXPECT_EQ(e.line != nullptr, e.prefix != nullptr) << c.name << " row " << r;
            EXPECT_EQ(e.third, nullptr) << c.name << " row " << r;
        }
    }
}

TEST(FillRows, ConsecutiveRowsHoldConsecutiveLines)
{
    BufferFixture f("one\n\nthree\nfour\n");
    f.fill_window(0);
    const std::uint16_t offsets[] = {0, 4, 5, 11};
    for (int r = 2; r <= 5; ++r) {
        EXPECT_EQ(f.row(r)->buffer_offset, offsets[r - 2]) << r;
        EXPECT_EQ(f.row(r)->buffer_offset + f.row(r)->stored_length,
                  r < 5 ? offsets[r - 1] : 16) << r;
    }
}

TEST(ReleaseRows, GivesEveryRecordBackAndEmptiesTheRows)
{
    BufferFixture f("a\nb\nc\n");
    f.fill_window(0);
    // The three lines use three line records, but five prefixes are out, since both markers have
    // one and the markers themselves are not pool records.
    EXPECT_EQ(free_records(f.buffer().line_pool), 27);
    EXPECT_EQ(free_records(f.buffer().prefix_pool), 25);
    // An extra prefix in row 2 leaves 24 free. Releasing three rows from row 2 returns their three
    // prefixes and this one, which makes 28; without the third pointer it would be 27.
    f.buffer().rows[1].third = pool_take(f.buffer(), 8);
    release_rows(f.buffer(), 2, 3);
    EXPECT_EQ(free_records(f.buffer().line_pool), 30);
    EXPECT_EQ(free_records(f.buffer().prefix_pool), 28);
    EXPECT_EQ(window_of(f), rows_shown("S|-|-|-|E|", 19));
    release_rows(f.buffer(), 1, 24);  // the markers stay out of the pools
    EXPECT_EQ(free_records(f.buffer().line_pool), 30);
    EXPECT_EQ(free_records(f.buffer().prefix_pool), 30);
    EXPECT_EQ(window_of(f), rows_shown("", 24));
    // Rows count from 1 to 24; a number outside that range gives nullptr instead of reaching past
    // the table.
    EXPECT_EQ(row_line(f.buffer(), 0), nullptr);
    EXPECT_EQ(row_prefix(f.buffer(), 25), nullptr);
}

} // namespace
} // namespace veltrane
