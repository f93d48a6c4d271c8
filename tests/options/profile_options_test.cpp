#include "options/profile_options.hpp"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(ProfileOptions, DefaultsAtFirstStart)
{
    const ProfileOptions o = default_profile_options();
    EXPECT_EQ(o.file_switches, 0x18);
    EXPECT_EQ(o.edit_switches, 0x40);
    EXPECT_EQ(o.vt_scroll_inc, 12);
    EXPECT_EQ(o.hz_scroll_inc, 20);
    EXPECT_EQ(o.left_bound, 1);
    EXPECT_EQ(o.right_bound, 140);
    EXPECT_EQ(load_le16(o.reserve_kb), 4);
    EXPECT_EQ(load_le16(o.mask_length), 0);
    EXPECT_EQ(o.printer_setup, (std::array<std::uint8_t, 4>{0x12, 0x1B, 0x32, 0x0A}));
    EXPECT_EQ(load_le16(o.printer_unit), 0);
    EXPECT_EQ(load_le16(o.macro_count), 0);
    EXPECT_EQ(o.audio_level, 2);
    EXPECT_EQ(o.left_margin, 0);
    EXPECT_EQ(o.right_margin, 0);
    EXPECT_EQ(o.para_indent, 0);
    EXPECT_EQ(o.write_verify, 0);
}

TEST(ProfileOptions, DefaultTabStopsEveryEightColumns)
{
    const ProfileOptions o = default_profile_options();
    EXPECT_EQ(o.tab_fill[0], 7);   // a tab in column 1 fills to column 8
    EXPECT_EQ(o.tab_fill[7], 0);   // a tab in column 8 takes one position
    EXPECT_EQ(o.tab_fill[8], 7);
    EXPECT_EQ(o.tab_fill[139], 4);
}

TEST(ProfileOptions, ImageIsByteForByte)
{
    ProfileOptions o = default_profile_options();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&o);
    EXPECT_EQ(bytes[6], 4);      // RESERVE low byte
    EXPECT_EQ(bytes[8], 7);      // first tab fill entry
    EXPECT_EQ(bytes[290], 0x12); // printer width control
    EXPECT_EQ(bytes[293], 0x0A);
    EXPECT_EQ(bytes[298], 2);    // AUDIO LEVEL
    EXPECT_EQ(bytes[313], 0);    // belongs to neither part
    store_le16(o.macro_count, 0x0102);
    EXPECT_EQ(bytes[296], 0x02);
    EXPECT_EQ(bytes[297], 0x01);
}

} // namespace
} // namespace veltrane
