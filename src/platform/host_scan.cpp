// The format scan of a host file in parts at once. Reading a file from the
// page cache costs the kernel about what scanning it costs here, and both
// go as many times faster as there are parts, up to a few.
#include "platform/host_scan.hpp"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/hangup.hpp"
#include "platform/host_files.hpp"

namespace veltrane {

namespace {

constexpr unsigned most_parts = 4;
constexpr std::size_t whole_piece = 1u << 20;  // the read of a scan in one pass
constexpr std::size_t part_piece = whole_piece / most_parts;  // together what one pass holds
constexpr std::size_t cut_window = 64u << 10;  // a part begins after a line end found in this

struct ScanPart {
    int fd = -1;
    std::uint64_t from = 0;
    std::uint64_t to = std::numeric_limits<std::uint64_t>::max();  // the last: wherever the file ends
    std::size_t piece = part_piece;
    FormatScan scan;
    bool whole = false;  // read up to `to`
};

void scan_part(ScanPart& part)
{
    std::vector<std::uint8_t> piece(part.piece);
    std::uint64_t at = part.from;
    while (at < part.to) {
        const auto wanted = std::size_t(std::min<std::uint64_t>(piece.size(), part.to - at));
        const ssize_t n = pread_retried(part.fd, piece.data(), wanted, off_t(at));
        if (n <= 0)
            break;
        scan_text(part.scan, std::span(piece).first(std::size_t(n)));
        at += std::uint64_t(n);
    }
    part.whole = at == part.to;
}

void* run_part(void* part)
{
    scan_part(*static_cast<ScanPart*>(part));
    return nullptr;
}

// The processors this process may run on (taskset, a container's share).
unsigned usable_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return unsigned(CPU_COUNT(&set));
}

// Just past the first line end from `at` on; 0 when none is near. Read
// only from the page cache where the file system can say: bytes it does
// not hold make `cold` true, since parts read at once from a disk would
// take turns at its heads.
std::uint64_t cut_after_line_end(int fd, std::uint64_t at, bool& cold)
{
    std::vector<std::uint8_t> window(cut_window);
    iovec into{window.data(), window.size()};
    ssize_t n = -1;
    do
        n = ::preadv2(fd, &into, 1, off_t(at), RWF_NOWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && errno == EAGAIN)
        cold = true;
    if (n < 0 && errno != EAGAIN)  // no such flag here (tmpfs has no disk behind it)
        n = pread_retried(fd, window.data(), window.size(), off_t(at));
    if (n <= 0)
        return 0;
    const void* lf = std::memchr(window.data(), 0x0A, std::size_t(n));
    return lf == nullptr ? 0 : at + std::uint64_t(static_cast<const std::uint8_t*>(lf) - window.data()) + 1;
}

} // namespace

TextFormat scan_host_file(int fd, std::uint64_t parts_from)
{
    std::array<ScanPart, most_parts> parts{};
    std::size_t count = 1;
    parts[0].fd = fd;
    parts[0].piece = whole_piece;
    struct stat info {};
    const bool large = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       std::uint64_t(info.st_size) >= parts_from;
    const unsigned most = large ? std::min(most_parts, usable_processors()) : 1;
    if (most > 1) {
        const auto size = std::uint64_t(info.st_size);
        const auto wanted = unsigned(std::clamp<std::uint64_t>(size / std::max<std::uint64_t>(parts_from / 2, 1), 1, most));
        bool cold = false;
        for (unsigned i = 1; i < wanted && !cold; ++i) {
            const std::uint64_t cut = cut_after_line_end(fd, size / wanted * i, cold);
            if (cut <= parts[count - 1].from || cut >= size)
                continue;  // no line end near: the part before goes on
            parts[count - 1].to = cut;
            parts[count].fd = fd;
            parts[count].from = cut;
            ++count;
        }
        if (cold) {  // one pass, front to back, as the disk reads best
            count = 1;
            parts[0].to = std::numeric_limits<std::uint64_t>::max();
        } else if (count > 1) {
            parts[0].piece = part_piece;
        }
    }
    std::array<pthread_t, most_parts> threads{};
    std::array<bool, most_parts> started{};
    if (count > 1) {
        // The parts' threads leave the signals to this one.
        const sigset_t blocked = helper_thread_signals();
        sigset_t old;
        ::pthread_sigmask(SIG_BLOCK, &blocked, &old);
        for (std::size_t i = 1; i < count; ++i)
            started[i] = ::pthread_create(&threads[i], nullptr, run_part, &parts[i]) == 0;
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    scan_part(parts[0]);
    for (std::size_t i = 1; i < count; ++i) {
        if (started[i])
            ::pthread_join(threads[i], nullptr);
        else
            scan_part(parts[i]);  // no thread to be had: here, after the others
    }
    // A part read short ends the scan there, as a failed read ends one pass.
    FormatScan scan = parts[0].scan;
    for (std::size_t i = 1; i < count && parts[i - 1].whole && join_scans(scan, parts[i].scan); ++i) {
    }
    return finish_scan(scan);
}

} // namespace veltrane
