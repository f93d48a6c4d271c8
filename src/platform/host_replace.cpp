// The end of END on the host: the new text takes the old file's place. The
// old file's name holds the old file or the complete new one at every
// moment (one rename over it), but for a file with other hard links, which
// is rewritten in place from the complete, synced new file, so that every
// link sees the new text; the new file stays until that copy is done. A
// symbolic link stays a link: its target is replaced, and only a target in
// a mapped directory. The new file takes the old one's permission bits,
// and its owner and group where the process may give them. The backup is
// a second link to the old file, or a copy where the old file is linked.
// Every file is synced before its rename, and the directory after.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/host_fcb.hpp"
#include "platform/host_files.hpp"

namespace veltrane {

namespace {

constexpr std::size_t copy_piece = 1 << 20;

// The whole of from into to, from the start, to its size; false with errno.
bool copy_bytes(int from, int to)
{
    std::vector<std::uint8_t> piece(copy_piece);
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread_retried(from, piece.data(), piece.size(), at);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        for (ssize_t put = 0; put < n;) {
            const ssize_t m = ::pwrite(to, piece.data() + put, std::size_t(n - put), at + put);
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0) {
                if (m == 0)
                    errno = EIO;
                return false;
            }
            put += m;
        }
        at += n;
    }
    return ::ftruncate(to, at) == 0;
}

// The permission bits, owner and group of a file onto fd; an owner or a
// group the process may not give stays as it is, which is no error.
void take_identity(int fd, const struct stat& of)
{
    if (::fchown(fd, of.st_uid, of.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), of.st_gid);
    (void)::fchmod(fd, of.st_mode & 07777);  // after the owner: a chown clears set-id bits
}

std::string directory_part(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool HostFileSystem::sync(int fd, std::uint8_t drive, HostError& error)
{
    if (sync_file(fd, drive, error) == Synced::Done)
        return true;
    error.raise(0x0A, true);
    return false;
}

HostFileSystem::Synced HostFileSystem::sync_file(int fd, std::uint8_t drive, HostError& error)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
        faults.fails(drive, DriveFaultKind::DirSyncFail)) {
        error.raise(0x0A, true);
        return Synced::Failed;
    }
    if (faults.fails(drive, DriveFaultKind::SyncFail)) {
        error.raise(0x0A, true);
        return Synced::Failed;
    }
    if (faults.fails(drive, DriveFaultKind::SyncFull))
        return Synced::NoSpace;
    if (::fsync(fd) == 0)
        return Synced::Done;
    if (out_of_space(errno))
        return Synced::NoSpace;
    error.raise(0x0A, true);
    return Synced::Failed;
}

bool HostFileSystem::link_target(const std::string& link_path, std::string& directory,
                                 std::string& name) const
{
    char real[PATH_MAX];
    if (::realpath(link_path.c_str(), real) == nullptr)
        return false;
    const std::string target(real);
    directory = directory_part(target);
    name = target.substr(target.rfind('/') + 1);
    for (const Drive& d : drives)
        if (!d.root.empty() && d.root == directory)
            return true;
    return false;
}

ReplaceResult HostFileSystem::replace(const FileControlBlock& fresh, const FileControlBlock& old,
                                      const FileControlBlock* backup)
{
    std::uint8_t drive = 0;
    std::uint8_t old_drive = 0;
    ShortName fresh_name{};
    ShortName old_name{};
    ShortName backup_name{};
    if (!single_target(fresh, drive, fresh_name) || !single_target(old, old_drive, old_name) ||
        old_drive != drive)
        return ReplaceResult::RenameFailed;
    if (backup != nullptr) {
        std::uint8_t backup_drive = 0;
        if (!single_target(*backup, backup_drive, backup_name) || backup_drive != drive)
            return ReplaceResult::BackupFailed;
    }
    for (;;) {
        HostError error;
        const ReplaceResult result = try_replace(drive, fresh_name, old_name,
                                                 backup != nullptr ? &backup_name : nullptr, error);
        if (!error.raised)
            return result;
        if (!retry(error, drive))
            return result;
    }
}

ReplaceResult HostFileSystem::try_replace(std::uint8_t drive, const ShortName& fresh,
                                          const ShortName& old, const ShortName* backup,
                                          HostError& error)
{
    const std::vector<ListedName>* listed = nullptr;
    const ScopedFd root = listed_drive(drive, true, listed, error);
    if (root.fd < 0)
        return ReplaceResult::RenameFailed;
    const ListedName* fresh_entry = find_name(*listed, fresh);
    const ListedName* old_entry = find_name(*listed, old);
    if (fresh_entry == nullptr || old_entry == nullptr)
        return ReplaceResult::RenameFailed;
    if (faults.fails(drive, DriveFaultKind::Protect)) {
        error.raise(0x00, true);
        return ReplaceResult::RenameFailed;
    }
    struct stat entry_info {};
    if (::fstatat(root.fd, old_entry->host.c_str(), &entry_info, AT_SYMLINK_NOFOLLOW) != 0)
        return ReplaceResult::RenameFailed;
    // Where the replaced file is: the entry itself, or a link's target.
    const bool through_link = S_ISLNK(entry_info.st_mode);
    std::string target_name = old_entry->host;
    ScopedFd target_directory(-1);
    if (through_link) {
        std::string directory;
        if (!link_target(drives[drive].root + "/" + old_entry->host, directory, target_name)) {
            error.raise(0x00, true);  // not written through: it leads out of the drives
            return ReplaceResult::RenameFailed;
        }
        target_directory.fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (target_directory.fd < 0)
            return ReplaceResult::RenameFailed;
    }
    const int directory = through_link ? target_directory.fd : root.fd;
    struct stat info {};
    if (::fstatat(directory, target_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return ReplaceResult::RenameFailed;
    const bool hard_linked = info.st_nlink > 1;
    const ScopedFd text(::openat(root.fd, fresh_entry->host.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (text.fd < 0)
        return ReplaceResult::RenameFailed;
    take_identity(text.fd, info);
    if (!sync(text.fd, drive, error))
        return ReplaceResult::RenameFailed;
    struct stat text_info {};
    (void)::fstat(text.fd, &text_info);
    if (backup != nullptr &&
        !make_backup(drive, root.fd, *listed, *backup, *old_entry,
                     {directory, target_name, info, through_link || hard_linked}, error))
        return ReplaceResult::BackupFailed;
    if (hard_linked) {
        // Every link sees the new text: it is copied over the old one in place.
        const ScopedFd target(::openat(directory, target_name.c_str(),
                                       O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        if (target.fd < 0 || !copy_bytes(text.fd, target.fd)) {
            error.raise(0x0A, true);
            return ReplaceResult::RenameFailed;
        }
        if (!sync(target.fd, drive, error))
            return ReplaceResult::RenameFailed;
        faults.resize(drive, std::uint64_t(info.st_size), std::uint64_t(text_info.st_size));
        faults.resize(drive, std::uint64_t(text_info.st_size), 0);
        (void)::unlinkat(root.fd, fresh_entry->host.c_str(), 0);
    } else if (::renameat(root.fd, fresh_entry->host.c_str(), directory, target_name.c_str()) != 0) {
        error.raise(errno == EIO ? 0x0A : 0x00, true);
        return ReplaceResult::RenameFailed;
    } else if (backup == nullptr) {
        faults.resize(drive, std::uint64_t(info.st_size), 0);  // the old file's space comes back
    }
    // A rename within the directory, with no backup made before it: the
    // listing follows it. Else it is read again.
    if (backup == nullptr && !through_link)
        note_own_change(root.fd, drive, fresh_entry->host, hard_linked ? "" : target_name);
    let_go(std::uint64_t(text_info.st_dev), std::uint64_t(text_info.st_ino));
    // The new text has the name now. A failed sync of the directory is not
    // asked about: a Retry would run the replacement again, and a second
    // fsync after a failed one proves nothing; the caller tells the user.
    HostError unasked;
    if (sync_file(directory, drive, unasked) != Synced::Done ||
        (directory != root.fd && sync_file(root.fd, drive, unasked) != Synced::Done))
        return ReplaceResult::NotSynced;
    return ReplaceResult::Done;
}

bool HostFileSystem::make_backup(std::uint8_t drive, int root, const std::vector<ListedName>& listed,
                                 const ShortName& backup, const ListedName& old_entry,
                                 const BackupSource& source, HostError& error)
{
    const ListedName* existing = find_name(listed, backup);
    if (existing != nullptr && existing->host == old_entry.host)
        return false;  // the backup would be the old file itself
    const std::string host = existing != nullptr ? existing->host : new_host_name(drive, backup);
    if (existing != nullptr) {
        struct stat gone {};
        if (::fstatat(root, host.c_str(), &gone, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(gone.st_mode))
            faults.resize(drive, std::uint64_t(gone.st_size), 0);
        if (::unlinkat(root, host.c_str(), 0) != 0)
            return false;
    }
    if (!source.linked && ::linkat(source.directory, source.name.c_str(), root, host.c_str(), 0) == 0)
        return true;
    // A linked file's inode is rewritten or not ours to name twice: a copy.
    const ScopedFd from(::openat(source.directory, source.name.c_str(), O_RDONLY | O_CLOEXEC));
    const ScopedFd to(::openat(root, host.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (from.fd < 0 || to.fd < 0)
        return false;
    if (!copy_bytes(from.fd, to.fd)) {
        (void)::unlinkat(root, host.c_str(), 0);
        return false;
    }
    take_identity(to.fd, source.info);
    faults.resize(drive, 0, std::uint64_t(source.info.st_size));
    return sync(to.fd, drive, error);
}

} // namespace veltrane
