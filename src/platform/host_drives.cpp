// The drives of the host file services: mapping them onto directories,
// the command-line file, the checks on a block's drive and name, listing
// a directory under short names, and opening an entry for writing without
// following a link out of the directory.
#include "platform/host_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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

// The real directory and the name of a file as given on the command line.
bool split_file_path(const std::string& path, std::string& real, std::string& base,
                     std::string& error)
{
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
        error = path + " is not a file name";
        return false;
    }
    real = real_directory(dir);
    if (real.empty()) {
        error = "cannot reach the directory of " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::stat((real + "/" + base).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = path + " is a directory";
        return false;
    }
    return true;
}


// The regular files of a directory (links to regular files included), in
// the order the directory gives them; false when it cannot be read.
bool read_host_names(int root, std::vector<std::string>& hosts)
{
    const int copy = ::dup(root);  // the directory stream takes this one
    DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return false;
    }
    ::rewinddir(dir);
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
    return read_error == 0;
}

// The names of a listing (in the byte order that naming sorts them in)
// are the host names read, sorting those.
bool same_host_names(const std::vector<ListedName>& listed, std::vector<std::string>& hosts)
{
    if (listed.size() != hosts.size())
        return false;
    std::sort(hosts.begin(), hosts.end());
    return std::equal(hosts.begin(), hosts.end(), listed.begin(),
                      [](const std::string& host, const ListedName& entry) {
                          return host == entry.host;
                      });
}

// Whether every later change of the directory will show in its stamps.
// A change stamps the directory with the file system's coarse clock, cut
// to the file system's grain: a listing taken in the same grain as the
// last change could miss a second change that keeps the stamps. Stamps
// without nanoseconds come from a file system that keeps whole seconds
// (or two of them).
bool settled_before(const struct stat& stamps, const timespec& now)
{
    const std::int64_t last =
        std::max(nanoseconds(stamps.st_mtim), nanoseconds(stamps.st_ctim));
    const bool whole_seconds = stamps.st_mtim.tv_nsec == 0 && stamps.st_ctim.tv_nsec == 0;
    const std::int64_t grain = whole_seconds ? 2'000'000'000 : 10'000'000;
    return last + grain <= nanoseconds(now);
}

// File systems whose directories are changed only through this machine's
// kernel, which tells a watch of every change. On others (network and
// user-space file systems, overlays) a change can come from elsewhere
// unseen, and only the stamps tell of it.
constexpr std::array<std::uint32_t, 6> local_file_systems = {
    TMPFS_MAGIC, RAMFS_MAGIC, EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC, F2FS_SUPER_MAGIC,
};

// The changes of a directory's entries; the others always come.
constexpr std::uint32_t watched_changes =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

bool HostFileSystem::watch_directory(int root, std::uint8_t drive, const struct stat& stamps)
{
    Drive& d = drives[drive];
    if (d.watch >= 0 && d.watched_device == std::uint64_t(stamps.st_dev) &&
        d.watched_inode == std::uint64_t(stamps.st_ino))
        return true;
    // A watch on a directory the path no longer leads to is left to itself:
    // another drive may watch it too.
    d.watch = -1;
    struct statfs fs {};
    if (watcher == -2 || ::fstatfs(root, &fs) != 0 ||
        std::find(local_file_systems.begin(), local_file_systems.end(),
                  std::uint32_t(fs.f_type)) == local_file_systems.end())
        return false;
    if (watcher == -1) {
        watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watcher < 0) {
            watcher = -2;
            return false;
        }
    }
    // Through the descriptor: the directory watched is the one open, even
    // if its path was given to another since.
    std::array<char, 32> path{};
    std::snprintf(path.data(), path.size(), "/proc/self/fd/%d", root);
    const int watch = ::inotify_add_watch(watcher, path.data(), watched_changes);
    if (watch < 0)
        return false;
    d.watch = watch;
    d.watched_device = std::uint64_t(stamps.st_dev);
    d.watched_inode = std::uint64_t(stamps.st_ino);
    return true;
}

bool HostFileSystem::take_watched_changes(std::uint8_t drive, std::span<const OwnChange> own)
{
    std::size_t matched = 0;
    bool only_own = true;
    if (watcher < 0)
        return own.empty();
    alignas(inotify_event) std::array<char, 4096> events;
    for (;;) {
        const ssize_t got = ::read(watcher, events.data(), events.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno != EAGAIN) {
            // The watches can tell nothing more: none is kept.
            ::close(watcher);
            watcher = -2;
            for (Drive& d : drives) {
                d.watch = -1;
                d.listing.watched = false;
            }
            return false;
        }
        if (got <= 0)
            return only_own && matched == own.size();
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, events.data() + at, sizeof event);
            const char* name = events.data() + at + sizeof event;
            at += ssize_t(sizeof event + event.len);
            // The next of the drive's own changes, as the call made it.
            // Another drive on the same directory has not taken it.
            const bool own_change = drive < drive_count && event.wd == drives[drive].watch &&
                                    matched < own.size() && event.mask == own[matched].kind &&
                                    event.len > 0 && own[matched].host == std::string_view(name);
            matched += own_change ? 1 : 0;
            for (std::uint8_t d = 0; d < drive_count; ++d) {
                if ((drives[d].watch != event.wd && (event.mask & IN_Q_OVERFLOW) == 0) ||
                    (own_change && d == drive))
                    continue;
                drives[d].listing.watched = false;
                only_own = only_own && d != drive;
                if (event.mask & IN_IGNORED && drives[d].watch == event.wd)
                    drives[d].watch = -1;
            }
        }
    }
}

void HostFileSystem::note_own_change(int root, std::uint8_t drive, std::string gone,
                                     std::string added)
{
    // The watch tells each change as it is made: a rename as the name it
    // leaves and the one it takes (an entry it replaces goes unsaid), a
    // private file made again as its delete and its create.
    std::array<OwnChange, 2> changes{};
    std::size_t count = 0;
    if (!gone.empty() && !added.empty() && gone != added) {
        changes[count++] = {IN_MOVED_FROM, gone};
        changes[count++] = {IN_MOVED_TO, added};
    } else {
        if (!gone.empty())
            changes[count++] = {IN_DELETE, gone};
        if (!added.empty())
            changes[count++] = {IN_CREATE, added};
    }
    DriveListing& kept = drives[drive].listing;
    const bool watched = kept.watched;
    struct stat stamps {};
    // Only a listing that stood for the directory until the change, and a
    // watch that saw nothing else, say what the directory holds now.
    if (!take_watched_changes(drive, std::span(changes.data(), count)) || !watched ||
        ::fstat(root, &stamps) != 0) {
        kept.watched = false;
        return;
    }
    rename_after_change(kept.names, gone, added, drives[drive].names);
    kept.trusted = false;  // the watch keeps it
    note_directory_state(kept, stamps);
}

bool HostFileSystem::same_directory_state(const DriveListing& kept, const struct stat& stamps)
{
    return kept.device == std::uint64_t(stamps.st_dev) &&
           kept.inode == std::uint64_t(stamps.st_ino) &&
           kept.modified_ns == nanoseconds(stamps.st_mtim) &&
           kept.changed_ns == nanoseconds(stamps.st_ctim);
}

void HostFileSystem::note_directory_state(DriveListing& kept, const struct stat& stamps)
{
    kept.device = std::uint64_t(stamps.st_dev);
    kept.inode = std::uint64_t(stamps.st_ino);
    kept.modified_ns = nanoseconds(stamps.st_mtim);
    kept.changed_ns = nanoseconds(stamps.st_ctim);
}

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
    std::string real;
    std::string base;
    if (!split_file_path(path, real, base, error))
        return false;
    const std::uint8_t drive = drive_for_directory(real);
    if (drive == drive_count) {
        error = "no free drive for the directory of " + path + " (A: to D: are all mapped)";
        return false;
    }
    ShortName form{};
    if (!short_name_on(drive, base, form)) {
        error = "cannot read the directory of " + path;
        return false;
    }
    // The block as DOS parses the name: no drive when it is the default one.
    std::string text = drive == default_drive ? "" : std::string{char('A' + drive), ':'};
    text += display_name(form);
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

std::uint8_t HostFileSystem::drive_for_directory(const std::string& real)
{
    if (drives[default_drive].root == real)
        return default_drive;
    for (std::uint8_t drive = 0; drive < drive_count; ++drive)
        if (drives[drive].root == real)
            return drive;
    for (std::uint8_t drive = 1; drive < drive_count; ++drive)
        if (drives[drive].root.empty()) {
            drives[drive].root = real;
            return drive;
        }
    return drive_count;
}

bool HostFileSystem::short_name_on(std::uint8_t drive, const std::string& host, ShortName& form)
{
    HostError host_error;
    const ScopedFd root(open_root(drive, false, host_error));
    const std::vector<ListedName>* listed = nullptr;
    if (root.fd < 0 || !list_drive(root.fd, drive, listed, host_error, host))
        return false;
    const auto entry = std::find_if(listed->begin(), listed->end(),
                                    [&](const ListedName& e) { return e.host == host; });
    if (entry == listed->end())
        return false;  // no alias number was left
    form = entry->form;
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
    // Every call by name comes here first: what it lists, opens, sizes,
    // renames or deletes shows every byte written so far. A failure keeps
    // the bytes waiting for the close of their file to report.
    (void)flush_all();
    const int fd = ::open(drives[drive].root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        error.raise(errno == EIO ? (writing ? 0x0A : 0x0B) : 0x02, writing);
    return fd;
}

bool HostFileSystem::list_drive(int root, std::uint8_t drive,
                                const std::vector<ListedName>*& listed, HostError& error,
                                const std::string& extra)
{
    DriveListing& kept = drives[drive].listing;
    // The clock is read before the stamps: a change after this moment gets
    // a stamp no earlier than it.
    timespec now{};
    (void)::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    struct stat stamps {};
    const bool stamped = ::fstat(root, &stamps) == 0;
    // A watched listing stands even within the grain: any change since
    // would have been seen.
    take_watched_changes();
    if (extra.empty() && stamped && (kept.trusted || kept.watched) &&
        same_directory_state(kept, stamps)) {
        listed = &kept.names;
        return true;
    }
    // The watch is in place before the listing is read: a change it misses
    // is seen by the next call.
    const bool watching = stamped && watch_directory(root, drive, stamps);
    std::vector<std::string> hosts;
    if (!read_host_names(root, hosts)) {
        kept.trusted = false;
        kept.watched = false;
        error.raise(0x0B, false);
        return false;
    }
    // A listing taken too close to a change is read again, but named again
    // only when its names differ.
    if (extra.empty() && stamped && same_directory_state(kept, stamps) &&
        same_host_names(kept.names, hosts)) {
        kept.trusted = settled_before(stamps, now);
        kept.watched = watching;
        listed = &kept.names;
        return true;
    }
    const bool added = !extra.empty() && std::find(hosts.begin(), hosts.end(), extra) == hosts.end();
    if (added)
        hosts.push_back(extra);
    kept.names = assign_short_names(std::move(hosts), drives[drive].names);
    // A listing with a name that is not there stands for nothing.
    kept.trusted = !added && stamped && settled_before(stamps, now);
    kept.watched = !added && watching;
    note_directory_state(kept, stamps);
    listed = &kept.names;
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

} // namespace veltrane
