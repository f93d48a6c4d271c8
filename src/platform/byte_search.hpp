#pragma once
// The search for the next byte of a small set in a run of text, sixteen
// bytes a step: the hot loops of the loader and of the format scan spend
// their time here, between the few bytes that they treat one at a time.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace veltrane {

// The bytes a search stops at: the listed ones, and with from_0x80 every
// byte from 0x80 on.
template <bool from_0x80, std::uint8_t... stops>
struct StopBytes {
    static constexpr std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (const std::uint8_t b : {stops...})
            t[b] = true;
        for (std::size_t b = 0x80; from_0x80 && b < 256; ++b)
            t[b] = true;
        return t;
    }();
};

// The first stop byte in [at, end), or end when there is none.
template <bool from_0x80, std::uint8_t... stops>
const std::uint8_t* find_stop_byte(const std::uint8_t* at, const std::uint8_t* end)
{
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    using SignedLanes = std::int8_t __attribute__((vector_size(16)));
    while (end - at >= 16) {
        Lanes lanes;
        std::memcpy(&lanes, at, sizeof lanes);
        // Each lane is all ones where it holds a stop byte.
        SignedLanes hits = ((lanes == stops) | ...);
        if constexpr (from_0x80)
            hits |= reinterpret_cast<SignedLanes&>(lanes) < 0;
        std::array<std::uint64_t, 2> words;
        std::memcpy(words.data(), &hits, sizeof words);
        for (const std::uint64_t word : words) {
            if (word != 0) {
                const int bit = std::endian::native == std::endian::little ? std::countr_zero(word)
                                                                          : std::countl_zero(word);
                return at + bit / 8;
            }
            at += 8;
        }
    }
    while (at < end && !StopBytes<from_0x80, stops...>::table[*at])
        ++at;
    return at;
}

} // namespace veltrane
