// The host file services by name: the drives, the command-line file, open,
// create, delete, rename, search and file size. A name only ever reaches
// the host as an entry of a mapped directory's own listing, or as the
// lower-case form of a checked short name: no path is built from what was
// typed. Reads, writes, handles and the critical errors are in host_io.cpp.
#include "platform/host_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_fcb.hpp"

namespace veltrane {

namespace {

// The real path of a directory; "" with errno set when there is none.
std::string real_directory(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string out(real);
    std::free(real);
    struct stat info {};
    if (::stat(out.c_str(), &info) != 0)
        return {};
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return {};
    }
    return out;
}

bool inside(const std::string& path, const std::string& root)
{
    const std::string prefix = root.back() == '/' ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

const ListedName* find_name(const std::vector<ListedName>& listed, const ShortName& form)
{
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const ListedName& entry) { return entry.form == form; });
    return found == listed.end() ? nullptr : &*found;
}

// The host refuses to write: the file or the file system is read-only, or
// the entry is a link that may not be written through.
bool refused_write(int error)
{
    return error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY ||
           error == ELOOP;
}

// Raises the critical error of a failed change to a directory; a host
// error that DOS knows as "not found" or "directory full" raises nothing.
template <typename HostError> void raise_directory_error(int host_error, HostError& error)
{
    if (refused_write(host_error))
        error.raise(0x00, true);
    else if (host_error == EIO)
        error.raise(0x0A, true);
    else if (host_error == ENOENT || host_error == ENOTDIR)
        error.raise(0x02, true);
}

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
    for (std::size_t i = 0; i < 4; ++i)
        entry[29 + i] = std::uint8_t(shown >> (8 * i));
    std::copy_n(entry.begin(), std::min(entry.size(), area.size()), area.begin());
}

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
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    struct stat info {};
    if (::fstatat(root, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(root, from.c_str(), root, to.c_str());
}

} // namespace

bool HostFileSystem::configure(const std::array<std::string, 4>& drive_dirs,
                               const std::string& start_dir,
                               const std::vector<std::string>& fault_specs, EventLog& event_log,
                               ProcessServices& process_services, std::string& error)
{
    log = &event_log;
    process = &process_services;
    for (std::size_t i = 0; i < drive_count; ++i) {
        const std::string& dir = i == 0 && drive_dirs[0].empty() ? start_dir : drive_dirs[i];
        if (dir.empty())
            continue;
        drives[i].root = real_directory(dir);
        if (drives[i].root.empty()) {
            error = std::string("drive ") + char('A' + i) + ": cannot use " + dir + ": " +
                    std::strerror(errno);
            return false;
        }
    }
    for (const std::string& spec : fault_specs)
        if (!faults.add(spec, error))
            return false;
    return true;
}

bool HostFileSystem::resolve_command_line_file(const std::string& path,
                                               ProcessServices& process_services,
                                               std::string& error)
{
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
        error = path + " is not a file name";
        return false;
    }
    const std::string real = real_directory(dir);
    if (real.empty()) {
        error = "cannot reach the directory of " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::stat((real + "/" + base).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = path + " is a directory";
        return false;
    }
    std::uint8_t drive = drives[default_drive].root == real ? default_drive : drive_count;
    for (std::uint8_t d = 0; d < drive_count && drive == drive_count; ++d)
        if (drives[d].root == real)
            drive = d;
    for (std::uint8_t d = 1; d < drive_count && drive == drive_count; ++d)
        if (drives[d].root.empty()) {
            drives[d].root = real;
            drive = d;
        }
    if (drive == drive_count) {
        error = "no free drive for the directory of " + path + " (A: to D: are all mapped)";
        return false;
    }
    HostError host_error;
    const ScopedFd root(open_root(drive, false, host_error));
    std::vector<ListedName> listed;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, host_error, base)) {
        error = "cannot read the directory of " + path;
        return false;
    }
    const auto entry = std::find_if(listed.begin(), listed.end(),
                                    [&](const ListedName& e) { return e.host == base; });
    if (entry == listed.end()) {
        error = "no short name is left for " + path;
        return false;
    }
    // The block as DOS parses the name: no drive when it is the default one.
    std::string text = drive == default_drive ? "" : std::string{char('A' + drive), ':'};
    text += display_name(entry->form);
    FileControlBlock fcb{};
    std::size_t consumed = 0;
    parse_fcb_name(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), fcb,
                   0x01, consumed, drive_count);
    std::memcpy(process_services.command_line_fcb.data(), &fcb, sizeof fcb);
    process_services.command_line_name.fill(0);
    path.copy(process_services.command_line_name.data(),
              process_services.command_line_name.size() - 1);
    return true;
}

bool HostFileSystem::drive_of(std::uint8_t drive_byte, std::uint8_t& drive) const
{
    if (drive_byte > drive_count)
        return false;
    drive = drive_byte == 0 ? default_drive : std::uint8_t(drive_byte - 1);
    return true;
}

bool HostFileSystem::single_target(const FileControlBlock& fcb, std::uint8_t& drive,
                                   ShortName& name) const
{
    name = short_name_of(fcb);
    return drive_of(fcb.drive, drive) && check_short_name(name) == NameCheck::Single &&
           !is_device_name(name);
}

bool HostFileSystem::ready(std::uint8_t drive, bool writing, HostError& error)
{
    if (drives[drive].root.empty() || faults.fails(drive, DriveFaultKind::NotReady)) {
        error.raise(0x02, writing);
        return false;
    }
    return true;
}

int HostFileSystem::open_root(std::uint8_t drive, bool writing, HostError& error)
{
    const int fd = ::open(drives[drive].root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        error.raise(errno == EIO ? (writing ? 0x0A : 0x0B) : 0x02, writing);
    return fd;
}

bool HostFileSystem::list_drive(int root, std::uint8_t drive, std::vector<ListedName>& listed,
                                HostError& error, const std::string& extra)
{
    const int copy = ::dup(root);  // the directory stream takes this one
    DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        error.raise(0x0B, false);
        return false;
    }
    ::rewinddir(dir);
    std::vector<std::string> hosts;
    int read_error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            read_error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        if (entry->d_type != DT_REG &&
            ((entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) ||
             ::fstatat(root, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)))
            continue;
        hosts.emplace_back(name);
    }
    ::closedir(dir);
    if (read_error != 0) {
        error.raise(0x0B, false);
        return false;
    }
    if (!extra.empty() && std::find(hosts.begin(), hosts.end(), extra) == hosts.end())
        hosts.push_back(extra);
    listed = assign_short_names(std::move(hosts), drives[drive].names);
    return true;
}

std::string HostFileSystem::new_host_name(std::uint8_t drive, const ShortName& form) const
{
    const std::string* gone = drives[drive].names.vacated_host(form);
    return gone ? *gone : host_name_for(form);
}

int HostFileSystem::open_writable(int root, std::uint8_t drive, const std::string& host, int flags)
{
    struct stat info {};
    if (::fstatat(root, host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
        char* real = ::realpath((drives[drive].root + "/" + host).c_str(), nullptr);
        if (!real)
            return -1;
        const std::string target(real);
        std::free(real);
        if (!inside(target, drives[drive].root)) {
            errno = EACCES;
            return -1;
        }
        return ::open(target.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    }
    return ::openat(root, host.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

std::uint8_t HostFileSystem::open(FileControlBlock& fcb)
{
    std::uint8_t drive = 0;
    ShortName name{};
    if (!single_target(fcb, drive, name))
        return 0xFF;
    faults.note_open(drive);
    for (;;) {
        HostError error;
        const std::uint8_t result = try_open(fcb, drive, name, error);
        if (!error.raised)
            return result;
        if (!retry(error, drive))
            return 0xFF;
    }
}

std::uint8_t HostFileSystem::try_open(FileControlBlock& fcb, std::uint8_t drive,
                                      const ShortName& name, HostError& error)
{
    if (!ready(drive, false, error))
        return 0xFF;
    const ScopedFd root(open_root(drive, false, error));
    std::vector<ListedName> listed;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, error))
        return 0xFF;
    const ListedName* entry = find_name(listed, name);
    if (!entry)
        return 0xFF;
    bool writable = true;
    int fd = open_writable(root.fd, drive, entry->host, O_RDWR);
    if (fd < 0 && refused_write(errno)) {
        writable = false;  // reading follows a link; writing will be refused
        fd = ::openat(root.fd, entry->host.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        if (errno == EIO)
            error.raise(0x0B, false);
        return 0xFF;
    }
    struct stat info {};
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
    std::uint8_t drive = 0;
    ShortName name{};
    if (!single_target(fcb, drive, name))
        return 0xFF;
    faults.note_open(drive);
    for (;;) {
        HostError error;
        const std::uint8_t result = try_create(fcb, drive, name, error);
        if (!error.raised)
            return result;
        if (!retry(error, drive))
            return 0xFF;
    }
}

std::uint8_t HostFileSystem::try_create(FileControlBlock& fcb, std::uint8_t drive,
                                        const ShortName& name, HostError& error)
{
    if (!ready(drive, true, error))
        return 0xFF;
    if (faults.fails(drive, DriveFaultKind::Protect)) {
        error.raise(0x00, true);
        return 0xFF;
    }
    const ScopedFd root(open_root(drive, true, error));
    std::vector<ListedName> listed;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, error))
        return 0xFF;
    int fd = -1;
    if (const ListedName* entry = find_name(listed, name)) {
        struct stat old {};
        const bool sized = ::fstatat(root.fd, entry->host.c_str(), &old, 0) == 0;
        fd = open_writable(root.fd, drive, entry->host, O_RDWR | O_TRUNC);
        if (fd >= 0 && sized)
            faults.resize(drive, std::uint64_t(old.st_size), 0);
    } else {
        if (faults.fails(drive, DriveFaultKind::DirFull))
            return 0xFF;
        fd = ::openat(root.fd, new_host_name(drive, name).c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        raise_directory_error(errno, error);
        return 0xFF;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return 0xFF;
    }
    fill_opened(fcb, drive, info);
    store_handle(fcb, fd, drive, true);
    return 0;
}

std::uint8_t HostFileSystem::remove(FileControlBlock& fcb)
{
    std::uint8_t drive = 0;
    ShortName name{};
    if (!single_target(fcb, drive, name))
        return 0xFF;
    for (;;) {
        HostError error;
        const std::uint8_t result = try_remove(drive, name, error);
        if (!error.raised)
            return result;
        if (!retry(error, drive))
            return 0xFF;
    }
}

std::uint8_t HostFileSystem::try_remove(std::uint8_t drive, const ShortName& name,
                                        HostError& error)
{
    if (!ready(drive, true, error))
        return 0xFF;
    const ScopedFd root(open_root(drive, true, error));
    std::vector<ListedName> listed;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, error))
        return 0xFF;
    const ListedName* entry = find_name(listed, name);
    if (!entry)
        return 0xFF;
    if (faults.fails(drive, DriveFaultKind::Protect)) {
        error.raise(0x00, true);
        return 0xFF;
    }
    struct stat info {};
    const bool sized = ::fstatat(root.fd, entry->host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(info.st_mode);
    if (::unlinkat(root.fd, entry->host.c_str(), 0) != 0) {
        raise_directory_error(errno, error);
        return 0xFF;
    }
    if (sized)
        faults.resize(drive, std::uint64_t(info.st_size), 0);
    return 0;
}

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
    for (;;) {
        HostError error;
        const std::uint8_t result = try_rename(drive, from, to, error);
        if (!error.raised)
            return result;
        if (!retry(error, drive))
            return 0xFF;
    }
}

std::uint8_t HostFileSystem::try_rename(std::uint8_t drive, const ShortName& from,
                                        const ShortName& to, HostError& error)
{
    if (!ready(drive, true, error))
        return 0xFF;
    const ScopedFd root(open_root(drive, true, error));
    std::vector<ListedName> listed;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, error))
        return 0xFF;
    const ListedName* entry = find_name(listed, from);
    if (!entry || find_name(listed, to))
        return 0xFF;  // no such file, or the new name exists (its own included)
    if (faults.fails(drive, DriveFaultKind::Protect)) {
        error.raise(0x00, true);
        return 0xFF;
    }
    if (rename_no_replace(root.fd, entry->host, new_host_name(drive, to)) != 0) {
        raise_directory_error(errno, error);
        return 0xFF;
    }
    return 0;
}

std::uint8_t HostFileSystem::search_first(FileControlBlock& fcb)
{
    std::uint8_t drive = 0;
    const ShortName pattern = short_name_of(fcb);
    if (!drive_of(fcb.drive, drive) || check_short_name(pattern) == NameCheck::Invalid)
        return 0xFF;
    for (;;) {
        HostError error;
        const std::uint8_t result = try_search(drive, pattern, error);
        if (!error.raised)
            return result;
        if (!retry(error, drive))
            return 0xFF;
    }
}

std::uint8_t HostFileSystem::try_search(std::uint8_t drive, const ShortName& pattern,
                                        HostError& error)
{
    if (!ready(drive, false, error))
        return 0xFF;
    const ScopedFd root(open_root(drive, false, error));
    std::vector<ListedName> listed;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, error))
        return 0xFF;
    for (const ListedName& entry : listed) {
        struct stat info {};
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
    for (;;) {
        HostError error;
        const std::uint8_t result = try_file_size(fcb, drive, name, error);
        if (!error.raised)
            return result;
        if (!retry(error, drive))
            return 0xFF;
    }
}

std::uint8_t HostFileSystem::try_file_size(FileControlBlock& fcb, std::uint8_t drive,
                                           const ShortName& name, HostError& error)
{
    if (!ready(drive, false, error))
        return 0xFF;
    const ScopedFd root(open_root(drive, false, error));
    std::vector<ListedName> listed;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, error))
        return 0xFF;
    const ListedName* entry = find_name(listed, name);
    struct stat info {};
    if (!entry || ::fstatat(root.fd, entry->host.c_str(), &info, 0) != 0)
        return 0xFF;
    const std::uint64_t record = record_size_of(fcb);
    const std::uint64_t records = (std::uint64_t(info.st_size) + record - 1) / record;
    store_le32(fcb.random_record, records > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(records));
    return 0;
}

} // namespace veltrane
