// The checkpoint image: what is written comes back, and an image that is
// not ours, damaged in any byte, or naming a field longer than its place is
// refused without changing anything.
#include "startup/checkpoint_image.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace veltrane {
namespace {

// Fills a startup state, a control block and a status byte with recognizable values and builds an
// image from them. The tests load it, whole or altered, into fresh objects, so whatever turns up
// there came from the image.
struct Image : ::testing::Test {
    StartupState startup{};
    FileControlBlock fcb{};
    std::uint8_t status = 0;
    CheckpointImage image{};

    void SetUp() override
    {
        // Neighbouring bytes differ, so a shifted or partial copy would show. The cast keeps the
        // low byte: 37 * 7 = 259 becomes 3.
        for (std::size_t i = 0; i < startup.default_options.size(); ++i)
            startup.default_options[i] = std::uint8_t(i * 7);
        startup.defaults_taken = true;
        startup.drive_count = 4;
        LineRecord& input = startup.fields[std::size_t(FieldId::InputFile)];
        // Twelve bytes are the eleven characters and the closing 0x0A, which the length counts
        // too; the literal's zero byte is not copied.
        std::memcpy(input.text.data(), "B:NOTES.TXT\n", 12);
        input.length = 12;
        input.flags = line_flag::changed;
        startup.buffer_size = {'6', '5', '5', '3', '5', ' '};
        fcb.drive = 2;
        std::memcpy(fcb.name.data(), "TXT     ", 8);
        std::memcpy(fcb.extension.data(), "PRF", 3);
        status = 0x01;
        // Has to come last, since the image takes the values as they are now. A test that changes
        // startup afterwards must build it again.
        build_checkpoint_image(startup, fcb, status, image);
    }
};

TEST_F(Image, WhatIsWrittenComesBack)
{
    StartupState back{};
    FileControlBlock fcb_back{};
    std::uint8_t status_back = 0;
    ASSERT_TRUE(load_checkpoint_image(image, back, {fcb_back, status_back}));
    EXPECT_EQ(back.default_options, startup.default_options);
    EXPECT_TRUE(back.defaults_taken);
    EXPECT_EQ(back.drive_count, 4);
    const LineRecord& input = back.fields[std::size_t(FieldId::InputFile)];
    EXPECT_EQ(input.length, 12);
    EXPECT_EQ(input.flags, line_flag::changed);
    EXPECT_EQ(std::memcmp(input.text.data(), "B:NOTES.TXT\n", 12), 0);
    EXPECT_EQ(back.buffer_size, startup.buffer_size);
    // Compares the drive byte, the 8 name bytes and the 3 extension bytes; nothing is claimed
    // about the rest of the block.
    EXPECT_EQ(std::memcmp(&fcb_back, &fcb, 12), 0);
    EXPECT_EQ(status_back, 0x01);
}

TEST_F(Image, TheFileKeepsItsFixedSize)
{
    EXPECT_EQ(image.size(), 11174u);
}

TEST_F(Image, ADamagedOrForeignImageIsRefusedAndChangesNothing)
{
    struct Case { const char* what; std::size_t at; std::uint8_t value; };
    const Case cases[] = {
        {"another program's file", 0, 'X'},
        {"a byte of the options", 100, 0x55},
        {"a byte of the padding", 5000, 1},
        {"the checksum", 11173, 0},
        {"nothing past the first block (zeros)", 6000, 0xEE},
    };
    for (const Case& c : cases) {
        CheckpointImage damaged = image;
        // The value is XORed into the byte, not stored. A 0 would change nothing and leave a valid
        // image, so it is replaced by 0xFF, which flips every bit.
        damaged[c.at] ^= c.value == 0 ? 0xFF : c.value;
        StartupState back{};
        // 9 here and 7 below are neither the initial values nor those in the image (4 and 1), so
        // any write before the refusal would show.
        back.drive_count = 9;
        FileControlBlock fcb_back{};
        std::uint8_t status_back = 7;
        EXPECT_FALSE(load_checkpoint_image(damaged, back, {fcb_back, status_back})) << c.what;
        EXPECT_EQ(back.drive_count, 9) << c.what;
        EXPECT_EQ(status_back, 7) << c.what;
    }
}

TEST_F(Image, AFieldLongerThanItsPlaceIsRefused)
{
    startup.fields[std::size_t(FieldId::DisplayMode)].length = 3;  // one character and 0x0A at most
    // Building anew after the change makes the rest of the image consistent, which leaves the
    // length as the ground for refusal.
    build_checkpoint_image(startup, fcb, status, image);
    StartupState back{};
    FileControlBlock fcb_back{};
    std::uint8_t status_back = 0;
    EXPECT_FALSE(load_checkpoint_image(image, back, {fcb_back, status_back}));
}

TEST_F(Image, AnAllZeroImageIsRefused)
{
    // A plain sum over zeros would agree with a zero checksum, so a refusal must not depend on
    // such a sum alone.
    CheckpointImage zeros{};
    StartupState back{};
    FileControlBlock fcb_back{};
    std::uint8_t status_back = 0;
    EXPECT_FALSE(load_checkpoint_image(zeros, back, {fcb_back, status_back}));
}

} // namespace
} // namespace veltrane
