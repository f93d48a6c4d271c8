// Host services beyond the DOS set: creating a file that must be new and
// private (the checkpoint), holding a file this run uses (a lock another
// running editor sees) and telling whether two names reach one file.
// Names reach the host only as entries of a mapped directory's listing or as
// the lower-case form of a checked short name, as everywhere in the host.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/host_fcb.hpp"
#include "platform/host_files.hpp"

namespace veltrane {

std::uint8_t HostFileSystem::create_private(FileControlBlock& fcb)
{
    return create_file(fcb, CreateKind::Private);
}

std::uint8_t HostFileSystem::create_private_file(FileControlBlock& fcb, int root,
                                                 std::uint8_t drive, const ShortName& name,
                                                 const ListedName* entry)
{
    std::string host = new_host_name(drive, name);
    std::string gone;  // a stale file of ours unlinked first
    if (entry != nullptr) {
        struct stat old {};
        if (::fstatat(root, entry->host.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(old.st_mode) || old.st_uid != ::geteuid() ||
            ::unlinkat(root, entry->host.c_str(), 0) != 0)
            return 0xFF;  // not a stale file of ours: left alone
        faults.resize(drive, std::uint64_t(old.st_size), 0);
        host = entry->host;
        gone = host;
    } else if (faults.fails(drive, DriveFaultKind::DirFull)) {
        return 0xFF;
    }
    const int fd = ::openat(root, host.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    note_own_change(root, drive, gone, fd >= 0 ? host : "");
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0)
            ::close(fd);
        return 0xFF;
    }
    fcb.drive = std::uint8_t(drive + 1);
    fcb.current_block = {0, 0};
    fcb.record_size = {128, 0};
    set_file_size(fcb, 0);
    store_handle(fcb, fd, drive, true);
    return 0;
}

ScopedFd HostFileSystem::entry_of(const FileControlBlock& fcb, std::string& host)
{
    std::uint8_t drive = 0;
    ShortName name{};
    HostError error;
    if (!single_target(fcb, drive, name) || drives[drive].root.empty())
        return ScopedFd(-1);
    ScopedFd root(open_root(drive, false, error));
    const std::vector<ListedName>* listed = nullptr;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, error))
        return ScopedFd(-1);
    const ListedName* entry = find_name(*listed, name);
    if (entry == nullptr)
        return ScopedFd(-1);
    host = entry->host;
    return root;
}

bool HostFileSystem::identity_of(const FileControlBlock& fcb, std::uint64_t& device,
                                 std::uint64_t& inode)
{
    std::string host;
    const ScopedFd root = entry_of(fcb, host);
    struct stat info {};
    if (root.fd < 0 || ::fstatat(root.fd, host.c_str(), &info, 0) != 0)
        return false;
    device = std::uint64_t(info.st_dev);
    inode = std::uint64_t(info.st_ino);
    return true;
}

bool HostFileSystem::same_host_file(const FileControlBlock& a, const FileControlBlock& b)
{
    std::uint64_t device_a = 0, inode_a = 0, device_b = 0, inode_b = 0;
    return identity_of(a, device_a, inode_a) && identity_of(b, device_b, inode_b) &&
           device_a == device_b && inode_a == inode_b;
}

bool HostFileSystem::hold_file(const FileControlBlock& fcb)
{
    OpenFile* file = handle_of(fcb);
    if (file == nullptr)
        return false;
    for (const HeldFile& h : held)
        if (h.device == file->device && h.inode == file->inode)
            return true;
    // A descriptor of the same open file: the lock outlives the handle's close.
    const int fd = ::fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    held.push_back({fd, file->device, file->inode});
    return true;
}

bool HostFileSystem::file_in_use(const FileControlBlock& fcb)
{
    std::string host;
    const ScopedFd root = entry_of(fcb, host);
    if (root.fd < 0)
        return false;
    const ScopedFd file(
        ::openat(root.fd, host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0)
        return false;
    for (const HeldFile& h : held)
        if (h.device == std::uint64_t(info.st_dev) && h.inode == std::uint64_t(info.st_ino))
            return false;  // ours
    // Our shared lock goes with the descriptor's close.
    return ::flock(file.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

void HostFileSystem::let_go(std::uint64_t device, std::uint64_t inode)
{
    std::erase_if(held, [&](const HeldFile& h) {
        if (h.device != device || h.inode != inode)
            return false;
        ::close(h.fd);
        return true;
    });
}

} // namespace veltrane
