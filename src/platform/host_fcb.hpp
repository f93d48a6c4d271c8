#pragma once
// The fields of a control block as the host file services read and write
// them: little-endian numbers, the record size, the random record and the
// current block and record that follow it, DOS dates and times.
#include <array>
#include <cstdint>
#include <ctime>
#include <unistd.h>

#include "platform/files.hpp"

namespace veltrane {

constexpr std::uint32_t load_le32(const std::array<std::uint8_t, 4>& bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

constexpr void store_le32(std::array<std::uint8_t, 4>& bytes, std::uint32_t value)
{
    bytes = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
             std::uint8_t(value >> 24)};
}

constexpr void store_le16(std::array<std::uint8_t, 2>& bytes, std::uint16_t value)
{
    bytes = {std::uint8_t(value), std::uint8_t(value >> 8)};
}

// A record size of 0 counts as DOS's default of 128.
constexpr std::uint64_t record_size_of(const FileControlBlock& fcb)
{
    const unsigned size = unsigned(fcb.record_size[0]) | unsigned(fcb.record_size[1]) << 8;
    return size == 0 ? 128 : size;
}

// Sets the random record, and the current block and record that DOS keeps
// in step with it after a random block transfer.
constexpr void set_random_record(FileControlBlock& fcb, std::uint32_t record)
{
    store_le32(fcb.random_record, record);
    store_le16(fcb.current_block, std::uint16_t(record / 128));
    fcb.current_record = std::uint8_t(record % 128);
}

// Sizes past what a double word holds show as its greatest value.
constexpr void set_file_size(FileControlBlock& fcb, std::uint64_t size)
{
    store_le32(fcb.file_size, size > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(size));
}

// The DOS date (day, month, years since 1980) and time (two-second units)
// of a host time; times before 1980 show as its first day.
inline void dos_date_time(std::time_t when, std::uint16_t& date, std::uint16_t& time)
{
    std::tm local{};
    localtime_r(&when, &local);
    if (local.tm_year < 80) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (local.tm_year > 80 + 127)
        local.tm_year = 80 + 127;
    date = std::uint16_t((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    time = std::uint16_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

// Closes the descriptor it holds when it goes out of scope.
struct ScopedFd {
    int fd = -1;
    explicit ScopedFd(int descriptor) : fd(descriptor) {}
    ScopedFd(ScopedFd&& other) noexcept : fd(other.release()) {}
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    ~ScopedFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release()
    {
        const int kept = fd;
        fd = -1;
        return kept;
    }
};

} // namespace veltrane
