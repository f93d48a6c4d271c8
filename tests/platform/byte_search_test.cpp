// The search for stop bytes, sixteen bytes a step: a stop byte at every
// place of a run, the run at every alignment and of every length around a
// step, and the bytes next to the stops in value.
#include "platform/byte_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace veltrane {
namespace {

const std::uint8_t* loader_stop(const std::uint8_t* at, const std::uint8_t* end)
{
    return find_stop_byte<false, 0x00, 0x0A, 0x0D, 0x1A, 0xFF>(at, end);
}

const std::uint8_t* scan_stop(const std::uint8_t* at, const std::uint8_t* end)
{
    return find_stop_byte<true, 0x00, 0x0A, 0x0D>(at, end);
}

TEST(ByteSearch, EveryStopByteAtEveryPlaceOfRunsOfEveryLengthAndAlignment)
{
    // Bytes that are no stops, some next to the stops in value.
    const std::vector<std::uint8_t> plain_bytes = {'a', 0x01, 0x09, 0x0B, 0x0C, 0x0E, 0x19, 0x1B, 0x7F};
    std::array<std::uint8_t, 64 + 16> area{};
    for (const std::size_t align : {0u, 1u, 7u, 15u})
        for (std::size_t length = 0; length <= 50; ++length) {
            std::uint8_t* const from = area.data() + align;
            for (std::size_t i = 0; i < length; ++i)
                from[i] = plain_bytes[i % plain_bytes.size()];
            ASSERT_EQ(loader_stop(from, from + length), from + length) << length;
            ASSERT_EQ(scan_stop(from, from + length), from + length) << length;
            for (std::size_t at = 0; at < length; ++at) {
                for (const int stop : {0x00, 0x0A, 0x0D, 0x1A, 0xFF}) {
                    from[at] = std::uint8_t(stop);
                    if (at + 3 < length)
                        from[at + 3] = 0x0A;  // a later stop does not count
                    ASSERT_EQ(loader_stop(from, from + length), from + at)
                        << "stop " << int(stop) << " at " << at << " of " << length << " align " << align;
                }
                for (const int stop : {0x00, 0x0A, 0x0D, 0x80, 0xC3, 0xFF}) {
                    from[at] = std::uint8_t(stop);
                    ASSERT_EQ(scan_stop(from, from + length), from + at)
                        << "stop " << int(stop) << " at " << at << " of " << length << " align " << align;
                }
                from[at] = 0x1A;  // only the loader stops at it
                EXPECT_EQ(scan_stop(from, from + at + 1), from + at + 1);
                from[at] = 0x80;  // only the scan stops at it
                EXPECT_EQ(loader_stop(from, from + at + 1), from + at + 1);
                from[at] = plain_bytes[at % plain_bytes.size()];
                if (at + 3 < length)
                    from[at + 3] = plain_bytes[(at + 3) % plain_bytes.size()];
            }
        }
}

TEST(ByteSearch, AllAsciiSeesAByteBeyondAsciiAtEveryPlace)
{
    std::array<std::uint8_t, 40> bytes{};
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        bytes.fill(0x7F);
        EXPECT_TRUE(all_ascii(std::span(bytes).first(length))) << length;
        for (std::size_t at = 0; at < length; ++at)
            for (const int beyond : {0x80, 0xC3, 0xFF}) {
                bytes.fill(0x7F);
                bytes[at] = std::uint8_t(beyond);
                EXPECT_FALSE(all_ascii(std::span(bytes).first(length))) << at << " of " << length;
                EXPECT_TRUE(all_ascii(std::span(bytes).first(at))) << "before it, " << at;
            }
    }
}

// Counted in lanes that are added up every 255 steps: runs around a step
// and around those 4,080 bytes, the byte at every place of a short run.
TEST(ByteSearch, CountByteCountsEachOne)
{
    std::vector<std::uint8_t> bytes(9000, 'a');
    for (std::size_t i = 0; i < bytes.size(); i += 7)
        bytes[i] = 0x0A;
    for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 4079u, 4080u, 4081u, 8160u, 8161u, 9000u}) {
        const auto run = std::span(bytes).first(length);
        EXPECT_EQ(count_byte(run, 0x0A), std::size_t(std::count(run.begin(), run.end(), 0x0A))) << length;
        EXPECT_EQ(count_byte(run, 'a'), std::size_t(std::count(run.begin(), run.end(), 'a'))) << length;
    }
    std::array<std::uint8_t, 40> few{};
    for (std::size_t length = 0; length <= few.size(); ++length)
        for (std::size_t at = 0; at < length; ++at) {
            few.fill(0x0B);
            few[at] = 0x0A;
            EXPECT_EQ(count_byte(std::span(few).first(length), 0x0A), 1u) << at << " of " << length;
        }
}

} // namespace
} // namespace veltrane
