// The recovery name of a hangup: the completed output moves beside the
// input as NAME.save, NAME.save.1 ..., never over anything that exists.
// And the recovery image against a kill or a power loss: one private file
// per input beside the checkpoint, replaced whole and synced.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/host_fcb.hpp"
#include "platform/host_files.hpp"

namespace veltrane {

namespace {

constexpr int recovery_name_limit = 1000;  // NAME.save.999 is the last one tried

std::string recovery_name(const std::string& base, int number)
{
    return number == 0 ? base + ".save" : base + ".save." + std::to_string(number);
}

// A rename that never replaces: renameat2 where the file system has it, a
// link and an unlink of the old name elsewhere (the link fails on an entry
// that exists).
int move_no_replace(int from_root, const std::string& from, int to_root, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(from_root, from.c_str(), to_root, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    if (::linkat(from_root, from.c_str(), to_root, to.c_str(), 0) != 0)
        return -1;
    return ::unlinkat(from_root, from.c_str(), 0);
}

// The path as the user would type it here: the name alone in the current
// directory, else the directory's real path and the name.
void put_path(std::span<char> path, const std::string& directory, const std::string& name)
{
    if (path.empty())
        return;
    char here[PATH_MAX];
    char real[PATH_MAX];
    const bool in_here = ::getcwd(here, sizeof here) != nullptr &&
                         ::realpath(here, real) != nullptr && directory == real;
    if (in_here)
        std::snprintf(path.data(), path.size(), "%s", name.c_str());
    else
        std::snprintf(path.data(), path.size(), "%s/%s", directory.c_str(), name.c_str());
}

// Who stored an image: the process, its start and the boot it ran in. A
// process of that id with the same start in the same boot still runs.
struct ImageOwner {
    std::array<std::uint8_t, 4> pid;
    std::array<std::uint8_t, 8> start;  // clock ticks after boot
    std::array<char, 36> boot;          // the boot id
    std::array<std::uint8_t, 8> reserved;
};
static_assert(sizeof(ImageOwner) == 56);

// A process's start in clock ticks after boot; 0 when it does not run.
std::uint64_t process_start(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // The name in parentheses may hold blanks; the fields count from after
    // it. A process that has ended but is not yet reaped (Z) runs no more.
    std::size_t at = line.rfind(')');
    if (at == std::string::npos || line.compare(at, 4, ") Z ") == 0)
        return 0;
    for (int field = 2; field < 22 && at != std::string::npos; ++field)
        at = line.find(' ', at + 1);
    return at == std::string::npos ? 0 : std::strtoull(line.c_str() + at + 1, nullptr, 10);
}

std::array<char, 36> boot_id()
{
    std::array<char, 36> id{};
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    file.read(id.data(), id.size());
    return id;
}

ImageOwner this_owner()
{
    ImageOwner owner{};
    const auto pid = std::uint32_t(::getpid());
    const std::uint64_t start = process_start(long(pid));
    for (std::size_t i = 0; i < 4; ++i)
        owner.pid[i] = std::uint8_t(pid >> (8 * i));
    for (std::size_t i = 0; i < 8; ++i)
        owner.start[i] = std::uint8_t(start >> (8 * i));
    owner.boot = boot_id();
    return owner;
}

bool owner_runs(const ImageOwner& owner)
{
    std::uint32_t pid = 0;
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < 4; ++i)
        pid |= std::uint32_t(owner.pid[i]) << (8 * i);
    for (std::size_t i = 0; i < 8; ++i)
        start |= std::uint64_t(owner.start[i]) << (8 * i);
    return pid != 0 && start != 0 && owner.boot == boot_id() && process_start(long(pid)) == start;
}

std::uint64_t name_hash(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

bool write_whole(int fd, std::span<const iovec> pieces)
{
    for (const iovec& piece : pieces) {
        const auto* at = static_cast<const std::uint8_t*>(piece.iov_base);
        std::size_t left = piece.iov_len;
        while (left > 0) {
            const ssize_t written = ::write(fd, at, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            at += written;
            left -= std::size_t(written);
        }
    }
    return true;
}

} // namespace

bool HostFileSystem::host_name_of(const FileControlBlock& fcb, std::uint8_t& drive,
                                  std::string& host)
{
    ShortName name{};
    if (!single_target(fcb, drive, name))
        return false;
    HostError error;  // not asked about: the caller reports a failure itself
    const std::vector<ListedName>* listed = nullptr;
    const ScopedFd root = listed_drive(drive, false, listed, error);
    if (root.fd < 0)
        return false;
    const ListedName* entry = find_name(*listed, name);
    host = entry ? entry->host : new_host_name(drive, name);
    return true;
}

bool HostFileSystem::host_path(const FileControlBlock& fcb, std::span<char> path)
{
    std::uint8_t drive = 0;
    std::string host;
    if (!host_name_of(fcb, drive, host))
        return false;
    put_path(path, drives[drive].root, host);
    return true;
}

bool HostFileSystem::last_recovery_name(const FileControlBlock& beside, std::span<char> path)
{
    std::uint8_t drive = 0;
    std::string base;
    if (!host_name_of(beside, drive, base))
        return false;
    const ScopedFd root(::open(drives[drive].root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0)
        return false;
    std::string last;
    struct stat info {};
    for (int number = 0; number < recovery_name_limit; ++number) {
        const std::string name = recovery_name(base, number);
        if (::fstatat(root.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            break;
        last = name;
    }
    if (last.empty())
        return false;
    put_path(path, drives[drive].root, last);
    return true;
}

bool HostFileSystem::move_to_recovery_name(const FileControlBlock& file,
                                           const FileControlBlock& beside, std::span<char> path)
{
    std::uint8_t from_drive = 0;
    std::uint8_t to_drive = 0;
    std::string from;
    std::string base;
    if (!host_name_of(file, from_drive, from) || !host_name_of(beside, to_drive, base) ||
        faults.fails(from_drive, DriveFaultKind::Protect))
        return false;
    const ScopedFd from_root(::open(drives[from_drive].root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const ScopedFd to_root(::open(drives[to_drive].root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (from_root.fd < 0 || to_root.fd < 0)
        return false;
    int target = to_root.fd;
    for (int number = 0; number < recovery_name_limit; ++number) {
        const std::string name = recovery_name(base, number);
        if (move_no_replace(from_root.fd, from, target, name) == 0) {
            (void)::fsync(target);  // the new name survives a power loss
            put_path(path, drives[to_drive].root, name);
            return true;
        }
        if (errno == EXDEV && target != from_root.fd) {
            // Another file system: the recovery name goes beside the output.
            to_drive = from_drive;
            target = from_root.fd;
            number = -1;
            continue;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool HostFileSystem::recovery_image_name(const FileControlBlock& input, std::string& directory,
                                         std::string& name)
{
    std::uint8_t drive = 0;
    std::string host;
    if (!host_name_of(input, drive, host) || drives[default_drive].root.empty())
        return false;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(name_hash(drives[drive].root + "/" + host)));
    directory = drives[default_drive].root;
    name = std::string(".veltrane-") + hex + ".rcv";
    return true;
}

bool HostFileSystem::store_recovery_image(const FileControlBlock& input,
                                          const FileControlBlock* output,
                                          std::span<const std::span<const std::uint8_t>> parts)
{
    std::string directory;
    std::string name;
    if (!recovery_image_name(input, directory, name) || !flush_all())
        return false;
    // What the image counts on in the output must be on the disk first.
    std::uint8_t output_drive = 0;
    std::string output_host;
    if (output != nullptr && host_name_of(*output, output_drive, output_host)) {
        const ScopedFd written(::open((drives[output_drive].root + "/" + output_host).c_str(),
                                      O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (written.fd >= 0)
            (void)::fsync(written.fd);
    }
    const ScopedFd root(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0)
        return false;
    const std::string fresh = name + ".new";
    (void)::unlinkat(root.fd, fresh.c_str(), 0);
    const ScopedFd file(::openat(root.fd, fresh.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.fd < 0)
        return false;
    const ImageOwner owner = this_owner();
    std::array<iovec, 64> pieces{};
    std::size_t count = 0;
    pieces[count++] = {const_cast<ImageOwner*>(&owner), sizeof owner};
    for (const auto& part : parts) {
        if (count == pieces.size())
            return false;
        pieces[count++] = {const_cast<std::uint8_t*>(part.data()), part.size()};
    }
    const bool stored = write_whole(file.fd, std::span(pieces).first(count)) &&
                        ::fsync(file.fd) == 0 &&
                        ::renameat(root.fd, fresh.c_str(), root.fd, name.c_str()) == 0;
    if (!stored) {
        (void)::unlinkat(root.fd, fresh.c_str(), 0);
        return false;
    }
    return ::fsync(root.fd) == 0;
}

RecoveryImageFound HostFileSystem::load_recovery_image(const FileControlBlock& input,
                                                       std::span<const std::span<std::uint8_t>> parts,
                                                       std::size_t& size)
{
    size = 0;
    std::string directory;
    std::string name;
    if (!recovery_image_name(input, directory, name))
        return RecoveryImageFound::None;
    const ScopedFd file(::open((directory + "/" + name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    // Only a regular file of the user's own is ever read.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid())
        return RecoveryImageFound::None;
    ImageOwner owner{};
    if (::read(file.fd, &owner, sizeof owner) == ssize_t(sizeof owner) && owner_runs(owner))
        return RecoveryImageFound::OwnerRunning;
    for (const auto& part : parts) {
        std::size_t got = 0;
        while (got < part.size()) {
            const ssize_t n = ::read(file.fd, part.data() + got, part.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        size += got;
        if (got < part.size())
            return RecoveryImageFound::Found;
    }
    std::uint8_t more = 0;
    if (::read(file.fd, &more, 1) == 1)
        ++size;  // longer than the parts: never taken for a good one
    return RecoveryImageFound::Found;
}

void HostFileSystem::remove_recovery_image(const FileControlBlock& input)
{
    std::string directory;
    std::string name;
    if (!recovery_image_name(input, directory, name))
        return;
    const ScopedFd root(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd >= 0 && ::unlinkat(root.fd, name.c_str(), 0) == 0)
        (void)::fsync(root.fd);
}

} // namespace veltrane
