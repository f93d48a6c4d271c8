#pragma once
// The search for the next byte of a small set in a run of text, sixteen
// bytes a step: the hot loops of the loader and of the format scan spend
// their time here, between the few bytes that they treat one at a time.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltrane {

// The bytes a search stops at: the listed ones, and with from_0x80 every
// byte from 0x80 on.
template <bool from_0x80, std::uint8_t... stops>
struct StopBytes {
    static constexpr std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (const std::uint8_t b : std::array<std::uint8_t, sizeof...(stops)>{stops...})
            t[b] = true;
        for (std::size_t b = 0x80; from_0x80 && b < 256; ++b)
            t[b] = true;
        return t;
    }();
};

// The bits of a mask below bit n (n up to 64).
constexpr std::uint64_t bits_below(unsigned n)
{
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// A bit for each of sixteen lanes of a comparison, set where it held.
inline unsigned lane_mask(std::int8_t __attribute__((vector_size(16))) hits)
{
#if defined(__SSE2__)
    return unsigned(_mm_movemask_epi8(reinterpret_cast<__m128i>(hits)));
#else
    unsigned mask = 0;
    for (int lane = 0; lane < 16; ++lane)
        mask |= unsigned(hits[lane] != 0) << lane;
    return mask;
#endif
}

// A bit for each of sixteen bytes, set where the byte is a stop byte.
template <bool from_0x80, std::uint8_t... stops>
unsigned stop_mask_of_16(const std::uint8_t* at)
{
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    using SignedLanes = std::int8_t __attribute__((vector_size(16)));
    Lanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    // Each lane is all ones where it holds a stop byte.
    SignedLanes hits = (SignedLanes{} | ... | (lanes == stops));
    if constexpr (from_0x80)
        hits |= reinterpret_cast<SignedLanes&>(lanes) < 0;
    return lane_mask(hits);
}

// The same for sixty-four bytes.
template <bool from_0x80, std::uint8_t... stops>
std::uint64_t stop_mask_of_64(const std::uint8_t* at)
{
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (int quarter = 0; quarter < 4; ++quarter)
        mask |= std::uint64_t(stop_mask_of_16<from_0x80, stops...>(at + 16 * quarter)) << (16 * quarter);
    return mask;
}

// A bit for each of sixty-four bytes, set where the byte taken as signed
// is below `limit`: 0 gives the bytes from 0x80 on, -64 those from 0x80 to
// 0xBF (UTF-8's continuation bytes).
inline std::uint64_t signed_below_mask_of_64(const std::uint8_t* at, std::int8_t limit)
{
    using SignedLanes = std::int8_t __attribute__((vector_size(16)));
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (int quarter = 0; quarter < 4; ++quarter) {
        SignedLanes lanes;
        std::memcpy(&lanes, at + 16 * quarter, sizeof lanes);
        mask |= std::uint64_t(lane_mask(lanes < limit)) << (16 * quarter);
    }
    return mask;
}

// Where in sixteen bytes the first stop byte is (16: none).
template <bool from_0x80, std::uint8_t... stops>
int first_stop_of_16(const std::uint8_t* at)
{
    return std::countr_zero(stop_mask_of_16<from_0x80, stops...>(at) | 0x10000u);
}

// The first stop byte in [at, end), or end when there is none.
template <bool from_0x80, std::uint8_t... stops>
const std::uint8_t* find_stop_byte(const std::uint8_t* at, const std::uint8_t* end)
{
    if (end - at < 16) {
        while (at < end && !StopBytes<from_0x80, stops...>::table[*at])
            ++at;
        return at;
    }
    for (; end - at > 16; at += 16) {
        const int stop = first_stop_of_16<from_0x80, stops...>(at);
        if (stop != 16)
            return at + stop;
    }
    // The last sixteen bytes, again over some already seen, which hold none.
    at = end - 16;
    return at + first_stop_of_16<from_0x80, stops...>(at);
}

// How many bytes of the run are `byte`: sixteen lanes count at once, each
// up to 255 before they are added up.
inline std::size_t count_byte(std::span<const std::uint8_t> bytes, std::uint8_t byte)
{
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    std::size_t count = 0;
    std::size_t i = 0;
    while (i + 16 <= bytes.size()) {
        Lanes sums{};
        for (int step = 0; step < 255 && i + 16 <= bytes.size(); ++step, i += 16) {
            Lanes lanes;
            std::memcpy(&lanes, bytes.data() + i, sizeof lanes);
            sums -= reinterpret_cast<Lanes>(lanes == byte);  // all ones is -1
        }
        for (int lane = 0; lane < 16; ++lane)
            count += sums[lane];
    }
    for (; i < bytes.size(); ++i)
        count += bytes[i] == byte ? 1 : 0;
    return count;
}

// No byte of the run is 0x80 or above: sixteen lanes gather their bits,
// and their top bits tell at once.
inline bool all_ascii(std::span<const std::uint8_t> bytes)
{
    using SignedLanes = std::int8_t __attribute__((vector_size(16)));
    SignedLanes gathered{};
    std::size_t i = 0;
    for (; i + 16 <= bytes.size(); i += 16) {
        SignedLanes lanes;
        std::memcpy(&lanes, bytes.data() + i, sizeof lanes);
        gathered |= lanes;
    }
    std::uint8_t any = 0;
    for (; i < bytes.size(); ++i)
        any = std::uint8_t(any | bytes[i]);
    return any < 0x80 && lane_mask(gathered < 0) == 0;
}

} // namespace veltrane
