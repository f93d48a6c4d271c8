// The journal on its own: steps found by comparing the text with its copy,
// the ring full (the oldest steps go, the newest stay), a step larger than
// the journal, the marks carried along, the modified bit.
#include "buffer/journal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "buffer/buffer_fixture.hpp"

namespace veltrane {
namespace {

using testing::BufferFixture;
using testing::text_of;

struct JournalFixture {
    BufferFixture f;
    std::unique_ptr<UndoJournal> journal = std::make_unique<UndoJournal>();

    explicit JournalFixture(std::string_view text) : f(text) { restart_journal(*journal, text_()); }

    TextBuffer& text_() { return f.state->text; }
    std::string text() { return text_of(f.state->text); }

    // Replaces count bytes at offset by the string, as an editing routine would.
    void replace(std::uint16_t offset, std::uint16_t count, std::string_view by)
    {
        BufferState& b = *f.state;
        if (by.size() > count)
            ASSERT_TRUE(open_gap(b, std::uint16_t(offset + count), std::uint16_t(by.size() - count)));
        else if (by.size() < count)
            close_gap(b, std::uint16_t(offset + count), std::uint16_t(count - by.size()));
        std::copy(by.begin(), by.end(), b.text.bytes.begin() + offset);
        mark_modified(b.text);
    }

    StepRecord step() { return record_step(*journal, text_(), 1); }
    StepApply undo()
    {
        StepPlace place;
        return undo_step(*journal, *f.state, place);
    }
    StepApply redo()
    {
        StepPlace place;
        return redo_step(*journal, *f.state, place);
    }
};

TEST(Journal, AStepIsTheOneRangeThatChangedAndGoesBothWays)
{
    JournalFixture j("one\ntwo\nthree\n");
    j.replace(4, 3, "TWO, 2");
    ASSERT_EQ(j.step(), StepRecord::Recorded);
    EXPECT_EQ(j.journal->steps[0].offset, 4);
    EXPECT_EQ(j.journal->steps[0].removed, 3);
    EXPECT_EQ(j.journal->steps[0].inserted, 6);
    // Nothing changed since: no step.
    EXPECT_EQ(j.step(), StepRecord::None);
    EXPECT_EQ(j.undo(), StepApply::Done);
    EXPECT_EQ(j.text(), "one\ntwo\nthree\n");
    EXPECT_EQ(j.redo(), StepApply::Done);
    EXPECT_EQ(j.text(), "one\nTWO, 2\nthree\n");
    EXPECT_EQ(j.redo(), StepApply::Nothing);
}

TEST(Journal, MarksFollowTheTextTheStepPutsBack)
{
    JournalFixture j("one\ntwo\nthree\n");
    j.replace(0, 4, "");  // "one" deleted
    ASSERT_EQ(j.step(), StepRecord::Recorded);
    TrackedOffset& mark = j.f.state->marks.block_marks[0];
    mark = {4, true};  // on "three"
    ASSERT_EQ(j.undo(), StepApply::Done);
    EXPECT_EQ(mark.offset, 8);
    ASSERT_EQ(j.redo(), StepApply::Done);
    EXPECT_EQ(mark.offset, 4);
}

TEST(Journal, WhenFullTheOldestStepsGoAndTheNewestStay)
{
    JournalFixture j(std::string(100, 'x') + "\n");
    j.journal->capacity = 1000;
    // Ten steps of 200 bytes (100 out, 100 in): the ring holds the last five.
    for (char c = 'a'; c < 'a' + 10; ++c) {
        j.replace(0, 100, std::string(100, c));
        ASSERT_EQ(j.step(), StepRecord::Recorded);
    }
    int undone = 0;
    while (j.undo() == StepApply::Done)
        ++undone;
    EXPECT_EQ(undone, 5);
    EXPECT_EQ(j.text(), std::string(100, 'e') + "\n");
    // The loaded text cannot come back: the text stays modified.
    EXPECT_NE(j.text_().flags & buffer_flag::modified, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(j.redo(), StepApply::Done);
    EXPECT_EQ(j.text(), std::string(100, 'j') + "\n");
}

TEST(Journal, AStepLargerThanTheJournalHappensAndClearsIt)
{
    JournalFixture j("short\n");
    j.journal->capacity = 64;
    j.replace(0, 0, "a\n");
    ASSERT_EQ(j.step(), StepRecord::Recorded);
    j.replace(0, 0, std::string(80, 'L') + "\n");
    EXPECT_EQ(j.step(), StepRecord::TooLarge);
    EXPECT_EQ(j.text(), std::string(80, 'L') + "\na\nshort\n");
    EXPECT_FALSE(can_undo(*j.journal));
    // Later steps are journalled again from the text as it is.
    j.replace(0, 1, "M");
    ASSERT_EQ(j.step(), StepRecord::Recorded);
    ASSERT_EQ(j.undo(), StepApply::Done);
    EXPECT_EQ(j.text(), std::string(80, 'L') + "\na\nshort\n");
    EXPECT_NE(j.text_().flags & buffer_flag::modified, 0);
}

TEST(Journal, UndoingBackToTheCleanTextClearsTheModifiedBit)
{
    JournalFixture j("one\n");
    j.replace(0, 3, "two");
    ASSERT_EQ(j.step(), StepRecord::Recorded);
    ASSERT_NE(j.text_().flags & buffer_flag::modified, 0);
    ASSERT_EQ(j.undo(), StepApply::Done);
    EXPECT_EQ(j.text_().flags & buffer_flag::modified, 0);
    ASSERT_EQ(j.redo(), StepApply::Done);
    EXPECT_NE(j.text_().flags & buffer_flag::modified, 0);
    // A new change after an undo: the clean text is behind the dropped steps only
    // when it was among them.
    ASSERT_EQ(j.undo(), StepApply::Done);
    j.replace(0, 3, "six");
    ASSERT_EQ(j.step(), StepRecord::Recorded);
    ASSERT_EQ(j.undo(), StepApply::Done);
    EXPECT_EQ(j.text(), "one\n");
    EXPECT_EQ(j.text_().flags & buffer_flag::modified, 0);
}

TEST(Journal, LinesReadInAtTheEndKeepTheSteps)
{
    JournalFixture j("one\ntwo\n");
    j.replace(0, 3, "ONE");
    ASSERT_EQ(j.step(), StepRecord::Recorded);
    // GET: the loader writes past the end and the journal takes the text as it is.
    TextBuffer& t = j.text_();
    for (char c : std::string("three\n"))
        t.bytes[t.end++] = std::uint8_t(c);
    t.free = std::uint16_t(t.capacity - t.end);
    follow_text(*j.journal, t);
    EXPECT_EQ(j.step(), StepRecord::None);
    ASSERT_EQ(j.undo(), StepApply::Done);
    EXPECT_EQ(j.text(), "one\ntwo\nthree\n");
    ASSERT_EQ(j.redo(), StepApply::Done);
    EXPECT_EQ(j.text(), "ONE\ntwo\nthree\n");
}

TEST(Journal, AStepThatNoLongerFitsIsRefusedAndKept)
{
    JournalFixture j("one two three\n");
    j.replace(0, 8, "");
    ASSERT_EQ(j.step(), StepRecord::Recorded);
    // Lines read in at the end since fill the buffer.
    TextBuffer& t = j.text_();
    t.capacity = std::uint16_t(t.end + 3);
    t.free = 3;
    EXPECT_EQ(j.undo(), StepApply::NoRoom);
    EXPECT_EQ(j.text(), "three\n");
    t.capacity = buffer_block_size;
    t.free = std::uint16_t(t.capacity - t.end);
    EXPECT_EQ(j.undo(), StepApply::Done);
    EXPECT_EQ(j.text(), "one two three\n");
}

} // namespace
} // namespace veltrane
