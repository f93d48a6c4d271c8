// The check of a profile just read: each value out of its range goes back
// to its default, values at the ends of their ranges stay, bad macro
// records are cleared and the macros recounted.
#include "startup/profile_check.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace veltrane {
namespace {

// Gives repair_profile_options the bytes it restores from. Just the first 313 bytes of the default
// options are copied: the structure is longer, since 36 macro records of at least 33 bytes each
// already take 1188.
std::array<std::uint8_t, 313> defaults_image()
{
    const ProfileOptions d = default_profile_options();
    std::array<std::uint8_t, 313> image{};
    std::memcpy(image.data(), &d, image.size());
    return image;
}

using Options = ProfileOptions;

// One row of the table below: damage is applied to a fresh set of defaults, and reset is both the
// return value wanted from the repair and the choice of what the options must look like
// afterwards.
struct Case {
    const char* what;
    std::function<void(Options&)> damage;
    bool reset;  // false: the value is in range and stays
};

// Each row changes the defaults in one respect and then compares the whole structure, so a repair
// that misses the bad value fails, and so does one that also alters a neighbouring value.
TEST(RepairProfileOptions, EachValueOutOfRangeGoesBackToItsDefault)
{
    // Many limits are tried from both sides: VT SCROLL 24 stays and 25 is reset. HZ SCROLL is not
    // one unbroken range: 72 stays, 73 is reset, yet 80 stays and 81 is reset. Left and right
    // values are also judged as a pair, so margins 10 and 14 fail where 10 and 15 pass.
    const Case cases[] = {
        {"file switch bits beyond the five", [](Options& o) { o.file_switches = 0x19; }, true},
        {"all five file switches", [](ProfileOptions& o) { o.file_switches = 0xF8; }, false},
        {"editing switch bit 0", [](ProfileOptions& o) { o.edit_switches = 0x41; }, true},
        {"VT SCROLL 0", [](ProfileOptions& o) { o.vt_scroll_inc = 0; }, true},
        {"VT SCROLL 25", [](ProfileOptions& o) { o.vt_scroll_inc = 25; }, true},
        {"VT SCROLL 24", [](ProfileOptions& o) { o.vt_scroll_inc = 24; }, false},
        {"HZ SCROLL 73", [](ProfileOptions& o) { o.hz_scroll_inc = 73; }, true},
        {"HZ SCROLL 72", [](ProfileOptions& o) { o.hz_scroll_inc = 72; }, false},
        {"HZ SCROLL 80 (SET HSCROLL PAGE)", [](ProfileOptions& o) { o.hz_scroll_inc = 80; }, false},
        {"HZ SCROLL 81", [](ProfileOptions& o) { o.hz_scroll_inc = 81; }, true},
        {"RESERVE 2", [](ProfileOptions& o) { store_le16(o.reserve_kb, 2); }, true},
        {"RESERVE 64", [](ProfileOptions& o) { store_le16(o.reserve_kb, 64); }, true},
        {"RESERVE 63", [](ProfileOptions& o) { store_le16(o.reserve_kb, 63); }, false},
        {"LEFT BOUND 140", [](ProfileOptions& o) { o.left_bound = 140; }, true},
        {"RIGHT BOUND 141", [](ProfileOptions& o) { o.right_bound = 141; }, true},
        {"bounds crossed", [](Options& o) { o.left_bound = 90, o.right_bound = 80; }, true},
        {"no bounds", [](ProfileOptions& o) { o.left_bound = 0; o.right_bound = 0; }, false},
        {"LEFT MARGIN 133", [](ProfileOptions& o) { o.left_margin = 133; }, true},
        {"RIGHT MARGIN 4 (MARGIN 0 4)", [](ProfileOptions& o) { o.right_margin = 4; }, false},
        {"RIGHT MARGIN 138", [](ProfileOptions& o) { o.right_margin = 138; }, true},
        {"margins too close", [](Options& o) { o.left_margin = 10, o.right_margin = 14; }, true},
        {"margins 10 and 15", [](Options& o) { o.left_margin = 10, o.right_margin = 15; }, false},
        {"PARA INDENT 81", [](ProfileOptions& o) { o.para_indent = 81; }, true},
        {"tab entry that skips a stop", [](ProfileOptions& o) { o.tab_fill[3] = 9; }, true},
        {"tab entry 200", [](ProfileOptions& o) { o.tab_fill[139] = 200; }, true},
        {"stops in 10 and 20 only", [](ProfileOptions& o) {
             // Entries 0 to 8 count down from 8 to 0, entries 9 to 18 from 9 to 0, and the rest
             // are 0. The count may rise again only after it has reached 0, which the row with a
             // lone 9 in entry 3 breaks.
             for (int i = 0; i < 140; ++i)
                 o.tab_fill[std::size_t(i)] = std::uint8_t(i < 9 ? 8 - i : i < 19 ? 18 - i : 0);
         }, false},
        {"mask length 141", [](ProfileOptions& o) { store_le16(o.mask_length, 141); }, true},
        {"mask without its 0x0A", [](ProfileOptions& o) {
             // The length counts the closing 0x0A, so with length 3 that byte has to be at index
             // 2; here a 'c' is there instead.
             store_le16(o.mask_length, 3);
             o.mask_text[0] = 'a', o.mask_text[1] = 'b', o.mask_text[2] = 'c';
         }, true},
        {"mask of two and 0x0A", [](ProfileOptions& o) {
             // The same length as above, but now index 2 holds the 0x0A, so nothing may change.
             store_le16(o.mask_length, 3);
             o.mask_text[0] = 'a', o.mask_text[1] = 'b', o.mask_text[2] = 0x0A;
         }, false},
        {"printer width 0x13", [](ProfileOptions& o) { o.printer_setup[0] = 0x13; }, true},
        {"printer 132 and 8", [](Options& o) { o.printer_setup = {15, 27, 48, 10}; }, false},
        {"printer without escape", [](Options& o) { o.printer_setup[1] = 0; }, true},
        {"PRINTER UNIT 3", [](ProfileOptions& o) { store_le16(o.printer_unit, 3); }, true},
        {"AUDIO LEVEL 3", [](ProfileOptions& o) { o.audio_level = 3; }, true},
        {"WRITE VERIFY 3", [](ProfileOptions& o) { o.write_verify = 3; }, true},
        {"WRITE VERIFY 2", [](ProfileOptions& o) { o.write_verify = 2; }, false},
    };
    const auto defaults = defaults_image();
    for (const Case& c : cases) {
        ProfileOptions o = default_profile_options();
        c.damage(o);
        // The repair works in place, so the damaged state has to be copied before the call to show
        // that an accepted value is left as it was.
        ProfileOptions damaged = o;
        EXPECT_EQ(repair_profile_options(o, defaults), c.reset) << c.what;
        // The conditional yields a temporary, which the const reference keeps alive until the end
        // of this pass of the loop.
        const ProfileOptions& want = c.reset ? default_profile_options() : damaged;
        EXPECT_EQ(std::memcmp(&o, &want, sizeof o), 0) << c.what;
    }
}

TEST(RepairProfileOptions, OnlyTheBadValueIsReset)
{
    ProfileOptions o = default_profile_options();
    // 5 is in range but is not the default, so putting back the whole set of defaults would show
    // here.
    o.vt_scroll_inc = 5;
    o.hz_scroll_inc = 0;
    EXPECT_TRUE(repair_profile_options(o, defaults_image()));
    EXPECT_EQ(o.vt_scroll_inc, 5);
    EXPECT_EQ(o.hz_scroll_inc, 20);
}

// Builds a record of a type byte, a length in two bytes with the low one first, and text. The 30
// text bytes are filled whatever the length says, so a record with length 0 or 31 is bad through
// its length alone.
MacroRecord macro(std::uint8_t type, int length)
{
    MacroRecord m{};
    m.bytes[0] = type;
    m.bytes[1] = std::uint8_t(length & 0xFF);
    m.bytes[2] = std::uint8_t(length >> 8);
    for (int i = 0; i < 30; ++i)
        m.bytes[std::size_t(3 + i)] = 'x';
    return m;
}

TEST(RepairProfileOptions, BadMacroRecordsAreClearedAndTheCountFollows)
{
    ProfileOptions o = default_profile_options();
    // Records 0 and 1 hold the shortest and the longest accepted text, 1 and 30 characters, one
    // for each of the two valid types.
    o.macros[0] = macro(0x81, 1);
    o.macros[1] = macro(0x82, 30);
    o.macros[2] = macro(0x83, 5);   // neither text nor file
    o.macros[3] = macro(0x81, 0);   // no characters
    o.macros[4] = macro(0x82, 31);  // longer than the record
    o.macros[5] = macro(0x01, 5);   // not marked defined
    // A false count: six records are filled and two of them are good, so the 2 expected below can
    // come only from a recount.
    store_le16(o.macro_count, 36);
    EXPECT_TRUE(repair_profile_options(o, defaults_image()));
    EXPECT_EQ(load_le16(o.macro_count), 2);
    EXPECT_EQ(o.macros[0].bytes[0], 0x81);
    EXPECT_EQ(o.macros[1].bytes[0], 0x82);
    for (std::size_t i = 2; i <= 5; ++i) {
        // The whole record must be zero, text included, not just its type byte.
        const MacroRecord cleared{};
        EXPECT_EQ(o.macros[i].bytes, cleared.bytes) << i;
    }
}

TEST(RepairProfileOptions, AGoodProfileWithMacrosIsLeftAlone)
{
    ProfileOptions o = default_profile_options();
    // The last record is used while those before it stay empty: gaps are allowed, and the count of
    // 1 is the number of defined records, not the highest one in use.
    o.macros[35] = macro(0x81, 12);
    store_le16(o.macro_count, 1);
    const ProfileOptions before = o;
    EXPECT_FALSE(repair_profile_options(o, defaults_image()));
    EXPECT_EQ(std::memcmp(&o, &before, sizeof o), 0);
}

} // namespace
} // namespace veltrane
