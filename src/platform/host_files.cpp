// The host file services by name: open, create, delete, rename, search and
// file size. A name only ever reaches the host as an entry of a mapped
// directory's own listing, or as the lower-case form of a checked short
// name: no path is built from what was typed. The drives and listings are
// in host_drives.cpp; reads, writes, handles and critical errors in
// host_io.cpp.
#include "platform/host_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_fcb.hpp"

namespace veltrane {

namespace {

// The host refuses to write: the file or the file system is read-only, or
// the entry is a link that may not be written through.
bool refused_write(int error)
{
    // ELOOP is what an open with O_NOFOLLOW gives for a symbolic link, and ETXTBSY what writing to
    // a running program gives; both count as write protection here.
    return error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY ||
           error == ELOOP;
}

// Raises the critical error of a failed change to a directory; a host
// error that DOS knows as "not found" or "directory full" raises nothing.
template <typename HostError> void raise_directory_error(int host_error, HostError& error)
{
    // Codes go by cause: 0x00 write protected, 0x0A write fault, 0x02 not ready. Other errors,
    // such as EEXIST or ENOSPC, leave error unraised, so the caller's 0xFF goes straight back
    // without the handler being asked.
    if (refused_write(host_error))
        error.raise(0x00, true);
    else if (host_error == EIO)
        error.raise(0x0A, true);
    else if (host_error == ENOENT || host_error == ENOTDIR)
        error.raise(0x02, true);
}

// Resets the record size to 128 on each open or create, so a program that wants another size must
// set it afterwards. The random record and the current record are left as they were.
void fill_opened(FileControlBlock& fcb, std::uint8_t drive, const struct stat& info)
{
    fcb.drive = std::uint8_t(drive + 1);
    fcb.current_block = {0, 0};
    fcb.record_size = {128, 0};
    set_file_size(fcb, std::uint64_t(info.st_size));
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    dos_date_time(info.st_mtime, date, time);
    store_le16(fcb.date, date);
    store_le16(fcb.time, time);
}

// What search first leaves in the transfer area: the drive (1 = A:) and
// the 32-byte directory entry of the file.
void put_directory_entry(std::span<std::uint8_t> area, std::uint8_t drive, const ShortName& form,
                         const struct stat& info)
{
    // One drive byte comes before the 32-byte entry, so each offset below is one more than in a
    // DOS directory entry: attribute at 11 + 1, time at 22 + 1, date at 24 + 1, size at 28 + 1.
    // Bytes not set here stay zero.
    std::array<std::uint8_t, 33> entry{};
    entry[0] = std::uint8_t(drive + 1);
    std::copy(form.begin(), form.end(), entry.begin() + 1);
    entry[12] = 0x20;  // archive
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    dos_date_time(info.st_mtime, date, time);
    entry[23] = std::uint8_t(time);
    entry[24] = std::uint8_t(time >> 8);
    entry[25] = std::uint8_t(date);
    entry[26] = std::uint8_t(date >> 8);
    const auto size = std::uint64_t(info.st_size);
    const std::uint32_t shown = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(size);
    // Low byte first: a size of 0x12345 is stored as 45 23 01 00.
    for (std::size_t i = 0; i < 4; ++i)
        entry[29 + i] = std::uint8_t(shown >> (8 * i));
    // A transfer area shorter than 33 bytes gets the beginning of the entry, and nothing is
    // written past its end.
    std::copy_n(entry.begin(), std::min(entry.size(), area.size()), area.begin());
}

// Needs at least 11 bytes, 8 of name and 3 of extension. Going through a control block gives the
// name the same form as in the other calls, so the two can be compared.
ShortName upper_name(std::span<const std::uint8_t> bytes)
{
    FileControlBlock fcb{};
    std::copy_n(bytes.begin(), 8, fcb.name.begin());
    std::copy_n(bytes.begin() + 8, 3, fcb.extension.begin());
    return short_name_of(fcb);
}

// Renames without ever replacing an entry that exists.
int rename_no_replace(int root, const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(root, from.c_str(), root, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean that the file system or kernel lacks the flag, and the check below
    // stands in for it. Any other error, EEXIST included, is the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    struct stat info {};
    // Links are not followed, so a link whose target is gone still counts as an existing name.
    // errno is set to EEXIST to give callers the same error as renameat2.
    if (::fstatat(root, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(root, from.c_str(), root, to.c_str());
}

} // namespace

// The order matters: readiness is checked before the directory is touched, and the listing needs
// the open directory. When the listing fails, root closes its descriptor on the way out. On
// success the caller owns the descriptor.
ScopedFd HostFileSystem::listed_drive(std::uint8_t drive, bool writing,
                                      const std::vector<ListedName>*& listed, HostError& error)
{
    if (!ready(drive, writing, error))
        return ScopedFd(-1);
    ScopedFd root(open_root(drive, writing, error));
    if (root.fd >= 0 && !list_drive(root.fd, drive, listed, error))
        return ScopedFd(-1);
    return root;
}

std::uint8_t HostFileSystem::open(FileControlBlock& fcb)
{
    return open_named(fcb, true);
}

std::uint8_t HostFileSystem::open_for_reading(FileControlBlock& fcb)
{
    return open_named(fcb, false);
}

std::uint8_t HostFileSystem::open_named(FileControlBlock& fcb, bool for_writing)
{
    std::uint8_t drive = 0;
    ShortName name{};
    if (!single_target(fcb, drive, name))
        return 0xFF;
    // Counted outside the retry loop, so that a Retry is not taken for another open by faults
    // timed with @K, and before the first attempt, so that a fault due at this open already
    // applies to it.
    faults.note_open(drive);
    return until_answered(drive, [&](HostError& error) {
        return try_open(fcb, drive, name, for_writing, error);
    });
}

std::uint8_t HostFileSystem::try_open(FileControlBlock& fcb, std::uint8_t drive,
                                      const ShortName& name, bool for_writing, HostError& error)
{
    const std::vector<ListedName>* listed = nullptr;
    // Asked for reading even when the file is to be written, so that a file on a write-protected
    // drive can still be opened and read.
    const ScopedFd root = listed_drive(drive, false, listed, error);
    if (root.fd < 0)
        return 0xFF;
    const ListedName* entry = find_name(*listed, name);
    if (!entry)
        return 0xFF;
    bool writable = for_writing;
    int fd = for_writing ? open_writable(root.fd, drive, entry->host, O_RDWR) : -1;
    // errno is looked at only after a failed open for writing; for a plain read no call has set it
    // yet. A refused write falls back to reading, and the handle remembers that it is not
    // writable.
    if (!for_writing || (fd < 0 && refused_write(errno))) {
        writable = false;  // reading follows a link; writing will be refused
        fd = ::openat(root.fd, entry->host.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        // An I/O error goes to the critical-error handler; other failures are a plain 0xFF.
        if (errno == EIO)
            error.raise(0x0B, false);
        return 0xFF;
    }
    struct stat info {};
    // fd is a bare descriptor until store_handle takes it, so this path must close it itself. The
    // block is still untouched here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return 0xFF;
    }
    fill_opened(fcb, drive, info);
    store_handle(fcb, fd, drive, writable);
    return 0;
}

std::uint8_t HostFileSystem::create(FileControlBlock& fcb)
{
    return create_file(fcb, CreateKind::Ordinary);
}

std::uint8_t HostFileSystem::create_file(FileControlBlock& fcb, CreateKind kind)
{
    std::uint8_t drive = 0;
    ShortName name{};
    if (!single_target(fcb, drive, name))
        return 0xFF;
    faults.note_open(drive);
    return until_answered(drive, [&](HostError& error) {
        return try_create(fcb, drive, name, kind, error);
    });
}

// One attempt of either create: the drive ready and not write protected, its
// listing read; then what the kind makes of the name.
std::uint8_t HostFileSystem::try_create(FileControlBlock& fcb, std::uint8_t drive,
                                        const ShortName& name, CreateKind kind, HostError& error)
{
    if (!ready(drive, true, error))
        return 0xFF;
    // Each attempt asks the table again and uses up one of the fault's *N. With *2 the first
    // attempt and the first Retry fail, and the second Retry gets through.
    if (faults.fails(drive, DriveFaultKind::Protect)) {
        error.raise(0x00, true);
        return 0xFF;
    }
    const ScopedFd root(open_root(drive, true, error));
    const std::vector<ListedName>* listed = nullptr;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, error))
        return 0xFF;
    const ListedName* entry = find_name(*listed, name);
    // entry is null when the name is new; both functions have to handle that case.
    return kind == CreateKind::Private ? create_private_file(fcb, root.fd, drive, name, entry)
                                       : create_ordinary(fcb, root.fd, drive, name, entry, error);
}

std::uint8_t HostFileSystem::create_ordinary(FileControlBlock& fcb, int root, std::uint8_t drive,
                                             const ShortName& name, const ListedName* entry,
                                             HostError& error)
{
    int fd = -1;
    if (entry != nullptr) {
        struct stat old {};
        // The size must be read before O_TRUNC empties the file, or the units it held could not be
        // given back: 1300 bytes hold (1300 + 511) / 512 = 3 units.
        const bool sized = ::fstatat(root, entry->host.c_str(), &old, 0) == 0;
        fd = open_writable(root, drive, entry->host, O_RDWR | O_TRUNC);
        if (fd >= 0 && sized)
            faults.resize(drive, std::uint64_t(old.st_size), 0);
    } else {
        // Asked for new names alone, since emptying an existing file needs no new directory entry.
        // It fails without a critical error.
        if (faults.fails(drive, DriveFaultKind::DirFull))
            return 0xFF;
        const std::string host = new_host_name(drive, name);
        // O_EXCL keeps a file that appeared after the listing from being opened as if it were new;
        // the call then fails with EEXIST, which raises nothing.
        fd = ::openat(root, host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            note_own_change(root, drive, "", host);
    }
    if (fd < 0) {
        // The bookkeeping calls above run only after a successful open, so errno still tells why
        // the open failed.
        raise_directory_error(errno, error);
        return 0xFF;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return 0xFF;
    }
    fill_opened(fcb, drive, info);
    // The last argument marks the handle as created, whether the file is new or was emptied.
    store_handle(fcb, fd, drive, true, true);
    return 0;
}

std::uint8_t HostFileSystem::remove(FileControlBlock& fcb)
{
    std::uint8_t drive = 0;
    ShortName name{};
    if (!single_target(fcb, drive, name))
        return 0xFF;
    return until_answered(drive, [&](HostError& error) {
        return try_remove(drive, name, error);
    });
}

std::uint8_t HostFileSystem::try_remove(std::uint8_t drive, const ShortName& name, HostError& error)
{
    const std::vector<ListedName>* listed = nullptr;
    const ScopedFd root = listed_drive(drive, true, listed, error);
    if (root.fd < 0)
        return 0xFF;
    const ListedName* entry = find_name(*listed, name);
    if (!entry)
        return 0xFF;
    // Checked after the lookup: deleting a missing file gives a plain 0xFF and uses up none of the
    // fault's *N.
    if (faults.fails(drive, DriveFaultKind::Protect)) {
        error.raise(0x00, true);
        return 0xFF;
    }
    struct stat info {};
    // unlinkat removes a link and not its target, so the link itself is examined, and no units are
    // given back for it.
    const bool sized = ::fstatat(root.fd, entry->host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(info.st_mode);
    if (::unlinkat(root.fd, entry->host.c_str(), 0) != 0) {
        raise_directory_error(errno, error);
        return 0xFF;
    }
    // This may change the listing that entry points into, so entry must not be used after it.
    note_own_change(root.fd, drive, entry->host, "");
    if (sized)
        faults.resize(drive, std::uint64_t(info.st_size), 0);
    // The identity comes from the fstatat made before the unlink, as the name no longer leads to
    // the file.
    let_go(std::uint64_t(info.st_dev), std::uint64_t(info.st_ino));
    return 0;
}

// The block holds the drive in byte 0, the old name in bytes 1 to 11 and the new name in bytes 17
// to 27. There is one drive byte, so a rename cannot move a file to another drive.
std::uint8_t HostFileSystem::rename(std::span<std::uint8_t, 37> rename_block)
{
    std::uint8_t drive = 0;
    const ShortName from = upper_name(rename_block.subspan(1, 11));
    const ShortName to = upper_name(rename_block.subspan(17, 11));
    if (!drive_of(rename_block[0], drive))
        return 0xFF;
    for (const ShortName& name : {from, to})
        if (check_short_name(name) != NameCheck::Single || is_device_name(name))
            return 0xFF;
    return until_answered(drive, [&](HostError& error) {
        return try_rename(drive, from, to, error);
    });
}

std::uint8_t HostFileSystem::try_rename(std::uint8_t drive, const ShortName& from,
                                        const ShortName& to, HostError& error)
{
    const std::vector<ListedName>* listed = nullptr;
    const ScopedFd root = listed_drive(drive, true, listed, error);
    if (root.fd < 0)
        return 0xFF;
    const ListedName* entry = find_name(*listed, from);
    // The new name is looked up by short name, which finds clashes the host would miss: on a
    // case-sensitive file system Readme.TXT does not stop a rename to readme.txt.
    if (!entry || find_name(*listed, to))
        return 0xFF;  // no such file, or the new name exists (its own included)
    if (faults.fails(drive, DriveFaultKind::Protect)) {
        error.raise(0x00, true);
        return 0xFF;
    }
    const std::string to_host = new_host_name(drive, to);
    if (rename_no_replace(root.fd, entry->host, to_host) != 0) {
        raise_directory_error(errno, error);
        return 0xFF;
    }
    note_own_change(root.fd, drive, entry->host, to_host);
    return 0;
}

std::uint8_t HostFileSystem::search_first(FileControlBlock& fcb)
{
    std::uint8_t drive = 0;
    const ShortName pattern = short_name_of(fcb);
    // Unlike the calls that mean one file, this one lets wild cards through and refuses only
    // invalid patterns.
    if (!drive_of(fcb.drive, drive) || check_short_name(pattern) == NameCheck::Invalid)
        return 0xFF;
    return until_answered(drive, [&](HostError& error) {
        return try_search(drive, pattern, error);
    });
}

std::uint8_t HostFileSystem::try_search(std::uint8_t drive, const ShortName& pattern,
                                        HostError& error)
{
    const std::vector<ListedName>* listed = nullptr;
    const ScopedFd root = listed_drive(drive, false, listed, error);
    if (root.fd < 0)
        return 0xFF;
    for (const ListedName& entry : *listed) {
        struct stat info {};
        // An entry that can no longer be examined, such as a file deleted since the listing or a
        // broken link, is passed over and the search goes on.
        if (!matches_pattern(pattern, entry.form) ||
            ::fstatat(root.fd, entry.host.c_str(), &info, 0) != 0)
            continue;
        put_directory_entry(transfer_area, drive, entry.form, info);
        return 0;
    }
    return 0xFF;
}

std::uint8_t HostFileSystem::file_size(FileControlBlock& fcb)
{
    std::uint8_t drive = 0;
    ShortName name{};
    if (!single_target(fcb, drive, name))
        return 0xFF;
    return until_answered(drive, [&](HostError& error) {
        return try_file_size(fcb, drive, name, error);
    });
}

std::uint8_t HostFileSystem::try_file_size(FileControlBlock& fcb, std::uint8_t drive,
                                           const ShortName& name, HostError& error)
{
    const std::vector<ListedName>* listed = nullptr;
    // Opening the directory first sends waiting writes to the host, so the size read below
    // includes them.
    const ScopedFd root = listed_drive(drive, false, listed, error);
    if (root.fd < 0)
        return 0xFF;
    const ListedName* entry = find_name(*listed, name);
    struct stat info {};
    if (!entry || ::fstatat(root.fd, entry->host.c_str(), &info, 0) != 0)
        return 0xFF;
    const std::uint64_t record = record_size_of(fcb);
    // Rounds up, so a partly filled last record counts: 300 bytes in records of 128 give (300 +
    // 127) / 128 = 3, and an empty file gives 0. The caller must set the record size before the
    // call; record_size_of never returns 0, so the division is defined.
    const std::uint64_t records = (std::uint64_t(info.st_size) + record - 1) / record;
    store_le32(fcb.random_record, records > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(records));
    return 0;
}

} // namespace veltrane
