// Random keys through the real mode loops, under the sanitizers of the test
// build. After every key the buffer and the window must agree: the free
// space adds up, the text ends with 0x0A, no line is longer than 139
// characters, the rows hold consecutive lines whose unchanged records match
// the buffer, and, in the runs without deleting keys, no character of the
// text is ever lost.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "editing/editor_fixture.hpp"

namespace veltrane {
namespace {

using testing::Editor;

bool counts(std::uint8_t byte)
{
    return !blank_like(byte);
}

// Keys in script notation, with weights by repetition: mostly characters.
constexpr std::string_view typing_keys[] = {
    "a", "b", "x", "Q", "7", ".", "-", "w", "o", "r", "d", "s", "(", "z",
};
constexpr std::string_view moving_keys[] = {
    "<Enter>", "<Up>", "<Down>", "<Left>", "<Right>", "<Home>", "<C-Home>", "<C-Left>",
    "<C-Right>", "<PgUp>", "<PgDn>", "<C-PgUp>", "<C-PgDn>", "<Ins>", "<ScrollLock>",
    "<F1>", "<F2>", "<F3>", "<F5>", "<F7>", "<F8>", "<F9>", "<F10>",
};
// Keys that may remove or replace characters: left out of the lossless runs.
constexpr std::string_view losing_keys[] = {
    " ", "<Tab>", "<Del>", "<BS>", "<End>", "<C-End>", "<Esc>", "<F6>", "<F4>",
};

std::vector<std::string_view> random_keys(std::mt19937& random, int count, bool lossless)
{
    std::vector<std::string_view> keys;
    for (int i = 0; i < count; ++i) {
        const auto pick = random() % 100;
        if (pick < 55)
            keys.push_back(typing_keys[random() % std::size(typing_keys)]);
        else if (pick < 85 || lossless)
            keys.push_back(moving_keys[random() % std::size(moving_keys)]);
        else
            keys.push_back(losing_keys[random() % std::size(losing_keys)]);
    }
    return keys;
}

// The keys up to the one just typed, to show with a failure.
std::string keys_before(const std::vector<std::string_view>& keys, std::uint64_t count)
{
    std::string out;
    for (std::uint64_t i = count > 40 ? count - 40 : 0; i < count && i < keys.size(); ++i)
        out += keys[i];
    return out;
}

struct Checker {
    Editor& e;
    bool lossless;
    std::uint64_t keys = 0;
    long last_count = -1;
    const std::vector<std::string_view>* script = nullptr;

    TextBuffer& text() { return e.d.buffer.text; }

    void check_buffer()
    {
        const TextBuffer& t = text();
        ASSERT_EQ(t.free, t.capacity - t.end);
        ASSERT_LE(t.end, t.capacity);
        if (t.end > 0) {
            ASSERT_EQ(t.bytes[t.end - 1], 0x0A);
        }
        int length = 0;
        for (std::uint16_t i = 0; i < t.end; ++i) {
            ASSERT_NE(t.bytes[i], tab_filler);
            length = t.bytes[i] == 0x0A ? 0 : length + 1;
            ASSERT_LE(length, int(longest_line)) << "at " << i;
        }
    }

    // Unchanged records hold their buffer bytes, fillers dropped.
    void check_record(const LineRecord& r)
    {
        const std::uint8_t pending = line_flag::changed | line_flag::is_new | line_flag::erase;
        if ((r.flags & pending) != 0)
            return;
        std::uint16_t at = r.buffer_offset;
        for (std::size_t p = 0, characters = 0; characters + 1 < r.length; ++p) {
            ASSERT_LT(p, r.text.size());
            if (r.text[p] == tab_filler)
                continue;
            ++characters;
            ASSERT_LT(at, text().end);
            ASSERT_EQ(r.text[p], text().bytes[at]) << "offset " << at;
            ++at;
        }
        if (!r.continues) {
            ASSERT_EQ(text().bytes[at], 0x0A);
        }
    }

    void check_rows()
    {
        const RowTable& rows = e.d.buffer.rows;
        bool empty_seen = false;
        const LineRecord* previous = nullptr;
        for (int row = 1; row <= window_rows; ++row) {
            const LineRecord* line = rows[std::size_t(row - 1)].line;
            if (line == nullptr) {
                empty_seen = true;
                continue;
            }
            ASSERT_FALSE(empty_seen) << "row " << row << " after an empty row";
            ASSERT_NE(rows[std::size_t(row - 1)].prefix, nullptr);
            const std::uint8_t options = line->entry_options;
            if ((options & entry_option::start_marker) != 0) {
                ASSERT_EQ(row, 1);
                continue;
            }
            if ((options & entry_option::end_marker) != 0) {
                const std::uint16_t after =
                    previous ? std::uint16_t(previous->buffer_offset + previous->stored_length) : 0;
                // Alone in row 1 it is a window scrolled past the last line.
                if (row > 1) {
                    ASSERT_EQ(after, text().end);
                }
                empty_seen = true;  // nothing may follow it
                continue;
            }
            if ((options & entry_option::fixed) != 0)
                continue;
            if (previous != nullptr) {
                ASSERT_EQ(line->buffer_offset, previous->buffer_offset + previous->stored_length)
                    << "row " << row;
            } else if (rows[0].line != nullptr && rows[0].line != line) {
                ASSERT_EQ(line->buffer_offset, text().start);
            }
            check_record(*line);
            previous = line;
        }
    }

    // The characters of the text: the buffer outside the window's rows,
    // the rows' records, and what INPUT mode carries between lines.
    long character_count()
    {
        long total = 0;
        for (std::uint16_t i = 0; i < text().end; ++i)
            total += counts(text().bytes[i]);
        for (const RowEntry& row : e.d.buffer.rows) {
            const LineRecord* line = row.line;
            if (line == nullptr || (line->entry_options & entry_option::fixed) != 0)
                continue;
            for (std::uint16_t i = 0; i < line->stored_length; ++i)
                total -= counts(text().bytes[std::size_t(line->buffer_offset + i)]);
            if ((line->flags & line_flag::erase) != 0 && line->length == 0)
                continue;
            // A new INPUT line nobody typed into holds only the mask.
            if ((line->flags & (line_flag::is_new | line_flag::changed)) == line_flag::is_new)
                continue;
            const int n = std::min<int>(line->maximum_length, line_text_size);
            for (int p = 0; p < n; ++p)
                total += counts(line->text[std::size_t(p)]);
        }
        for (std::size_t i = 0; i < e.d.editing.carry.count; ++i)
            total += counts(e.d.editing.carry.bytes[i]);
        return total;
    }

    void check()
    {
        check_buffer();
        check_rows();
        if (lossless) {
            const long count = character_count();
            ASSERT_GE(count, last_count);
            last_count = count;
        }
    }

    void operator()()
    {
        const bool failed_before = ::testing::Test::HasFatalFailure();
        {
            SCOPED_TRACE("keys up to here: " + keys_before(*script, keys));
            check();
        }
        ++keys;
        if (!failed_before && ::testing::Test::HasFatalFailure())
            throw std::runtime_error("invariant broken");
    }
};

std::string starting_text()
{
    std::string text;
    for (int i = 1; i <= 80; ++i) {
        std::string line = "line " + std::to_string(i);
        if (i % 7 == 0)
            line += "\twith\ttabs\t" + std::string(std::size_t(i), 'y');
        if (i % 11 == 0)  // a full line; with tabs its layout needs more than one record
            line += std::string(longest_line - line.size(), 'L');
        text += line + "\n";
    }
    return text;
}

struct FuzzRun {
    unsigned seed;
    std::uint16_t spare;  // free bytes at the start
    std::uint8_t switches;
    std::uint8_t margin;
    bool lossless;
};

// The options of the run and only the actions of the text area itself:
// END, QUIT, the search, recall, cancel and print keys belong to others.
void set_up_run(Editor& e, const FuzzRun& run)
{
    e.d.options.edit_switches |= run.switches;
    e.d.options.right_margin = run.margin;
    const std::string mask = "  ::";
    std::copy(mask.begin(), mask.end(), e.d.options.mask_text.begin());
    e.d.options.mask_text[mask.size()] = 0x0A;
    store_le16(e.d.options.mask_length, std::uint16_t(mask.size() + 1));
    for (int slot : {4, 7, 9, 10, 13, 14, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34})
        release_key(e.d.screen, slot);
    // UNDO and REDO take characters back: not in the lossless runs.
    if (run.lossless) {
        release_key(e.d.screen, undo_slot);
        release_key(e.d.screen, redo_slot);
    }
}

// Types the script with the checks after every key.
void type_checked(Editor& e, Checker& checker, const std::vector<std::string_view>& script)
{
    checker.script = &script;
    e.m.keyboard.on_wait = [&checker] { checker(); };
    std::string all;
    for (std::string_view key : script)
        all += key;
    e.type(all);
}

void run_fuzz(const FuzzRun& run, int keys)
{
    const std::string text = starting_text();
    Editor e(text, std::uint16_t(text.size() + run.spare));
    set_up_run(e, run);
    Checker checker{e, run.lossless};
    std::mt19937 random(run.seed);
    const std::vector<std::string_view> script = random_keys(random, keys, run.lossless);
    type_checked(e, checker, script);
    EXPECT_FALSE(::testing::Test::HasFailure()) << "seed " << run.seed;
    EXPECT_GE(checker.keys, std::uint64_t(keys)) << "seed " << run.seed;
}

// Line commands, changes, UNDO and REDO as whole pieces; most do what they
// say when key set 0 is current, the others are random keys all the same.
constexpr std::string_view step_pieces[] = {
    "<F3>d<Enter><F3>",
    "<F3>dd<Enter><Down><Down>dd<Enter><F3>",
    "<F3>cc<Enter>cc<Enter><Down>a<Enter><F3>",
    "<F3>mm<Enter><Down>mm<Enter><Up><Up><Up>b<Enter><F3>",
    "<F3>uu<Enter><Down>uu<Enter><F3>",
    "<F3>l<Enter><F3>",
    "<F3>g2<Enter><F3>",
    "<F3>ff<Enter><Down><Down>ff<Enter><F3>",
    "<F3>t<Enter><F3>",
    "<F3>k<Enter><F3>",
    "<F2>cd /e/E/ *<Enter><F2>",
    "<F2>cu /in/OUT/ 3<Enter><F2>",
    "<F2>cd / /  / *<Enter><F2>",
    "<F8>",
    "<F8><F8><F8>",
    "<F1><F2><F1><F1><F1>",
};

std::vector<std::string_view> random_steps(std::mt19937& random, int count)
{
    std::vector<std::string_view> keys;
    for (int i = 0; i < count; ++i) {
        const auto pick = random() % 100;
        if (pick < 50)
            keys.push_back(typing_keys[random() % std::size(typing_keys)]);
        else if (pick < 72)
            keys.push_back(moving_keys[random() % std::size(moving_keys)]);
        else if (pick < 86)
            keys.push_back(losing_keys[random() % std::size(losing_keys)]);
        else
            keys.push_back(step_pieces[random() % std::size(step_pieces)]);
    }
    return keys;
}

constexpr std::uint8_t wrap_indent = edit_switch::word_wrapping | edit_switch::auto_indent;
constexpr std::uint8_t all_four = wrap_indent | edit_switch::mask_input | edit_switch::auto_scroll;

TEST(Fuzz, RandomKeysKeepTheBufferAndWindowSound)
{
    constexpr FuzzRun runs[] = {
        {2, 2600, edit_switch::auto_scroll, 0, false},
        {3, 20000, wrap_indent, 30, false},
        {4, 2300, all_four, 60, false},
    };
    for (const FuzzRun& run : runs)
        run_fuzz(run, 2000);
}

// Random edits, line commands and changes, then UNDO until nothing is left:
// the loaded text, unmodified; then REDO until nothing is left: the edited text.
TEST(Fuzz, UndoingEveryStepGivesTheLoadedTextAndRedoingThemTheEdited)
{
    constexpr FuzzRun runs[] = {
        {21, 20000, edit_switch::auto_scroll, 30, false},
        {22, 2600, all_four, 40, false},
        {23, 6000, wrap_indent, 20, false},
    };
    constexpr int most_steps = 2 * int(journal_steps);
    for (const FuzzRun& run : runs) {
        SCOPED_TRACE("seed " + std::to_string(run.seed));
        const std::string text = starting_text();
        Editor e(text, std::uint16_t(text.size() + run.spare));
        set_up_run(e, run);
        Checker checker{e, false};
        std::mt19937 random(run.seed);
        const std::vector<std::string_view> script = random_steps(random, 1500);
        type_checked(e, checker, script);
        e.m.keyboard.on_wait = {};
        end_line_step(e.d);
        const std::string edited = e.text();
        ASSERT_NE(edited, text);
        ASSERT_EQ(e.d.journal.first, 0u) << "no step may have dropped out";
        int undone = 0;
        for (; can_undo(e.d.journal) && undone < most_steps; ++undone) {
            undo_change(e.d);
            checker.check();
        }
        EXPECT_GT(undone, 20);
        EXPECT_EQ(e.text(), text);
        EXPECT_EQ(e.d.buffer.text.flags & buffer_flag::modified, 0);
        int redone = 0;
        for (; can_redo(e.d.journal) && redone < most_steps; ++redone) {
            redo_change(e.d);
            checker.check();
        }
        EXPECT_EQ(redone, undone);
        EXPECT_EQ(e.text(), edited);
    }
}

TEST(Fuzz, WithoutDeletingKeysNoCharacterIsLost)
{
    constexpr FuzzRun runs[] = {
        {11, 20000, 0, 0, true},
        {13, 2400, all_four, 40, true},
    };
    for (const FuzzRun& run : runs)
        run_fuzz(run, 2000);
}

} // namespace
} // namespace veltrane
