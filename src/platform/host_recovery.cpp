// The recovery name of a hangup: the completed output moves beside the
// input as NAME.save, NAME.save.1 ..., never over anything that exists.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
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

} // namespace veltrane
