// The journal of changes: finding a step by comparing the text with its
// copy, keeping steps in the fixed ring, and putting a step's bytes back.
// Touches the UndoJournal, and the text and its marks through the gaps.
#include "buffer/journal.hpp"

#include <algorithm>
#include <cstring>

#include "buffer/line_store.hpp"

namespace veltrane {
namespace {

// Step of the coarse search. If two texts first differ at byte 600, memcmp passes two blocks up to
// 512 and the byte loop finds the rest.
constexpr std::size_t compare_block = 256;

// Step numbers only count up until the journal is emptied or undone steps are dropped; the slot is
// the remainder. A number is valid from first up to but not including last, and make_room keeps
// that range within journal_steps.
JournalStep& step_at(UndoJournal& journal, std::uint32_t n)
{
    return journal.steps[n % journal_steps];
}

// Bytes the two texts share from the start, found a block at a time.
std::size_t common_start(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit)
{
    std::size_t at = 0;
    while (at + compare_block <= limit && std::memcmp(a + at, b + at, compare_block) == 0)
        at += compare_block;
    // Finishes both the block that differed and a tail shorter than a block.
    while (at < limit && a[at] == b[at])
        ++at;
    return at;
}

// Bytes the two texts share at their ends, a and b being their ends.
std::size_t common_end(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit)
{
    // Counts backwards from the ends; the caller's limit keeps the result from reaching into the
    // bytes common_start already claimed.
    std::size_t at = 0;
    while (at + compare_block <= limit &&
           std::memcmp(a - at - compare_block, b - at - compare_block, compare_block) == 0)
        at += compare_block;
    while (at < limit && a[-1 - std::ptrdiff_t(at)] == b[-1 - std::ptrdiff_t(at)])
        ++at;
    return at;
}

// Positions are running totals, reduced to a place in the ring only here. With capacity 1000,
// position 2990 and count 30, 10 bytes go to 990 and 20 to the start. count must not exceed the
// capacity.
void ring_write(UndoJournal& journal, std::uint64_t position, const std::uint8_t* from,
                std::size_t count)
{
    const std::size_t at = std::size_t(position % journal.capacity);
    const std::size_t first = std::min(count, journal.capacity - at);
    std::memcpy(journal.ring.data() + at, from, first);
    std::memcpy(journal.ring.data(), from + first, count - first);
}

void ring_read(const UndoJournal& journal, std::uint64_t position, std::uint8_t* to,
               std::size_t count)
{
    const std::size_t at = std::size_t(position % journal.capacity);
    const std::size_t first = std::min(count, journal.capacity - at);
    std::memcpy(to, journal.ring.data() + at, first);
    std::memcpy(to + first, journal.ring.data(), count - first);
}

// Copies from the given offset to the end of the text, so the bytes before it must already agree
// with the copy.
void take_copy(UndoJournal& journal, const TextBuffer& text, std::uint16_t from)
{
    std::memcpy(journal.copy.data() + from, text.bytes.data() + from, std::size_t(text.end - from));
    journal.copy_end = text.end;
}

// Leaves clean, clean_known and the copy alone; callers must settle those themselves.
void forget_all(UndoJournal& journal)
{
    journal.first = journal.applied = journal.last = 0;
    journal.data_start = journal.data_end = 0;
}

// Needs at least one step. State n is the text with n steps applied, so a clean state below the
// new first can no longer be reached by undoing.
void drop_oldest(UndoJournal& journal)
{
    ++journal.first;
    journal.data_start = journal.first < journal.last ? step_at(journal, journal.first).data
                                                      : journal.data_end;
    if (journal.clean_known && journal.clean < journal.first)
        journal.clean_known = false;
}

// A new step: the undone steps can no longer be redone, and the oldest make
// room for it.
void make_room(UndoJournal& journal, std::size_t size)
{
    // With applied 3 and last 5, steps 3 and 4 go and data_end falls back to where step 3 began. A
    // clean state of 4 or 5 is lost, while 3 stays valid.
    if (journal.applied < journal.last) {
        journal.data_end = step_at(journal, journal.applied).data;
        if (journal.clean_known && journal.clean > journal.applied)
            journal.clean_known = false;
        journal.last = journal.applied;
    }
    // Drops steps until both a slot and the bytes are free. With capacity 1000, data from 200 to
    // 1100 and a new step of 150, 1050 would be held, so the oldest goes. record_step has refused
    // larger sizes, so an empty journal always suffices.
    while (journal.first < journal.last &&
           (journal.last - journal.first == journal_steps ||
            journal.data_end + size - journal.data_start > journal.capacity))
        drop_oldest(journal);
    if (journal.first == journal.last)
        journal.data_start = journal.data_end;
}

// Undoing or redoing back to the clean state makes the text unmodified again; other states count
// as modified.
void set_modified(UndoJournal& journal, TextBuffer& text)
{
    if (journal.clean_known && journal.applied == journal.clean)
        text.flags &= std::uint8_t(~buffer_flag::modified);
    else
        text.flags |= buffer_flag::modified;
}

// Puts count bytes from the ring in place of the old_count bytes at offset.
bool replace_text(const UndoJournal& journal, BufferState& buffer, std::uint16_t offset,
                  std::uint16_t old_count, std::uint64_t from, std::uint16_t count)
{
    // The size is adjusted at the end of the old bytes, so marks behind them move with their text.
    // For 3 bytes at 100 replaced by 5, a gap of 2 opens at 103 and then 100 to 104 are
    // overwritten.
    const auto tail = std::uint16_t(offset + old_count);
    if (count > old_count) {
        if (!open_gap(buffer, tail, std::uint16_t(count - old_count)))
            return false;
    } else if (count < old_count) {
        close_gap(buffer, tail, std::uint16_t(old_count - count));
    }
    ring_read(journal, from, buffer.text.bytes.data() + offset, count);
    return true;
}

// The ring holds a step's removed bytes followed directly by its inserted ones. Undo puts the
// first in place of the second, redo the reverse.
StepApply apply(UndoJournal& journal, BufferState& buffer, const JournalStep& step, bool undo)
{
    const std::uint64_t removed_at = step.data;
    const std::uint64_t inserted_at = step.data + step.removed;
    const bool done = undo ? replace_text(journal, buffer, step.offset, step.inserted, removed_at,
                                          step.removed)
                           : replace_text(journal, buffer, step.offset, step.removed, inserted_at,
                                          step.inserted);
    if (!done)
        return StepApply::NoRoom;
    // The gaps raise unjournalled, but this change is already a step. With a stale copy, a later
    // record_step would take it for a new edit and discard the steps left to redo.
    buffer.text.flags &= std::uint8_t(~buffer_flag::unjournalled);
    take_copy(journal, buffer.text, step.offset);
    return StepApply::Done;
}

} // namespace

// Accepts the text as it stands without making a step of the difference.
void follow_text(UndoJournal& journal, TextBuffer& text)
{
    text.flags &= std::uint8_t(~buffer_flag::unjournalled);
    take_copy(journal, text, 0);
}

// The present text becomes state 0, and counts as clean only if it is unmodified now.
void restart_journal(UndoJournal& journal, TextBuffer& text)
{
    forget_all(journal);
    journal.clean = 0;
    journal.clean_known = (text.flags & buffer_flag::modified) == 0;
    follow_text(journal, text);
}

// The row passed in is kept for the next step; a step made now gets the row of the previous call,
// where the change began. The row is renewed even when nothing is recorded.
StepRecord record_step(UndoJournal& journal, TextBuffer& text, std::uint8_t row)
{
    const std::uint8_t row_before = journal.row;
    journal.row = row;
    if ((text.flags & buffer_flag::unjournalled) == 0)
        return StepRecord::None;
    text.flags &= std::uint8_t(~buffer_flag::unjournalled);
    const std::size_t shorter = std::min(journal.copy_end, text.end);
    const std::size_t start = common_start(journal.copy.data(), text.bytes.data(), shorter);
    // The limit leaves out the shared start. For "aa" grown to "aaa", start is 2 and end must be
    // 0; counting the same letters twice would make removed negative.
    const std::size_t end = common_end(journal.copy.data() + journal.copy_end,
                                       text.bytes.data() + text.end, shorter - start);
    // The flag was raised but the bytes came out the same, so there is no step and redo survives.
    if (start == journal.copy_end && start == text.end)
        return StepRecord::None;
    JournalStep step;
    // "abcd" turned into "abXYd" has start 2 and end 1: one byte removed, two inserted at offset
    // 2.
    step.offset = std::uint16_t(start);
    step.removed = std::uint16_t(journal.copy_end - start - end);
    step.inserted = std::uint16_t(text.end - start - end);
    step.row = row_before;
    const std::size_t size = std::size_t(step.removed) + step.inserted;
    // Older steps fit only the text before this change, so they cannot be kept once it goes
    // unrecorded.
    if (size > journal.capacity) {
        forget_all(journal);
        journal.clean_known = false;
        take_copy(journal, text, 0);
        return StepRecord::TooLarge;
    }
    // Must come before data_end is read, since dropping undone steps moves it back.
    make_room(journal, size);
    step.data = journal.data_end;
    // The removed bytes exist only in the copy, so they are saved before take_copy overwrites
    // them.
    ring_write(journal, step.data, journal.copy.data() + start, step.removed);
    ring_write(journal, step.data + step.removed, text.bytes.data() + start, step.inserted);
    journal.data_end += size;
    step_at(journal, journal.last) = step;
    journal.applied = ++journal.last;
    take_copy(journal, text, step.offset);
    return StepRecord::Recorded;
}

bool can_undo(const UndoJournal& journal)
{
    return journal.applied > journal.first;
}

bool can_redo(const UndoJournal& journal)
{
    return journal.last > journal.applied;
}

StepApply undo_step(UndoJournal& journal, BufferState& buffer, StepPlace& place)
{
    if (!can_undo(journal))
        return StepApply::Nothing;
    const JournalStep step = step_at(journal, journal.applied - 1);
    const StepApply result = apply(journal, buffer, step, true);
    // On NoRoom the text, the counters and place are unchanged, so the same step can be tried
    // again.
    if (result != StepApply::Done)
        return result;
    --journal.applied;
    set_modified(journal, buffer.text);
    place = {step.offset, step.row};
    return result;
}

StepApply redo_step(UndoJournal& journal, BufferState& buffer, StepPlace& place)
{
    if (!can_redo(journal))
        return StepApply::Nothing;
    // applied is the number of the first undone step, so redo takes it before counting up.
    const JournalStep step = step_at(journal, journal.applied);
    const StepApply result = apply(journal, buffer, step, false);
    if (result != StepApply::Done)
        return result;
    ++journal.applied;
    set_modified(journal, buffer.text);
    place = {step.offset, step.row};
    return result;
}

} // namespace veltrane
