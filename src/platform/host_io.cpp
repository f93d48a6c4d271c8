// The host file services on open files: random block reads and writes, the
// size set by a zero-count write, close, and the table of host handles that
// the control blocks refer to; the critical errors and their answers; the
// calls that touch no file (parse, disks, transfer address).
//
// The editor moves its files one 512-byte block a call, so an open file
// reads a run ahead and gathers consecutive writes over bytes the file
// already holds into a run, and keeps its size itself. A write that grows
// the file goes to the host at once: a full disk (ENOSPC, EDQUOT, EFBIG) is
// then the disk-full outcome of the very call that meets it, with the whole
// records the host took counted and nothing else, as an injected full
// drive gives it. Every call still does its own checks and space accounting,
// so its outcome is the one an immediate host write would give. The waiting
// bytes go to the host when a write does not continue them or would
// overflow the run, before a read, a size change or the close of the file,
// before any call by name (they all open the drive's directory first), and
// on flush_all before each wait for a key. When the host then refuses them,
// the call that wrote them has already succeeded: the failure goes to the
// critical-error handler of the call at hand as a write fault (or write
// protection), the bytes keep waiting for a Retry, and a Pass at the close
// gives them up and fails the close. A file whose writer commits it (the
// output, which keeps its text until a commit) gives up bytes that find
// no room instead, and its next commit says the disk is full.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host_fcb.hpp"
#include "platform/host_files.hpp"

namespace veltrane {

namespace {

// Marks the reserved bytes of a block that holds one of our handles:
// +24 table slot + 1, +25/+26 the open's generation, +27 this mark.
constexpr std::uint8_t handle_mark = 0x56;

// Reads until the bytes are in or the file ends; false with errno set.
bool read_fully(int fd, std::uint8_t* into, std::uint64_t wanted, std::uint64_t offset,
                std::uint64_t& got)
{
    got = 0;
    while (got < wanted) {
        const ssize_t n = ::pread(fd, into + got, wanted - got, off_t(offset + got));
        if (n == 0)
            break;
        if (n > 0)
            got += std::uint64_t(n);
        else if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

HostFileSystem::~HostFileSystem()
{
    for (OpenFile& file : open_files)
        release(file);
    for (const HeldFile& h : held)
        ::close(h.fd);
    if (watcher >= 0)
        ::close(watcher);
}

bool HostFileSystem::retry(const HostError& error, std::uint8_t drive)
{
    CriticalAnswer answer = CriticalAnswer::Pass;
    if (process && process->critical_error_vector.handler)
        answer = process->critical_error_vector.handler(process->critical_error_vector.context,
                                                        {error.code, drive, error.writing});
    if (log)
        log->disk_error(error.code, char('A' + drive), answer == CriticalAnswer::Retry ? 'R' : 'P');
    return answer == CriticalAnswer::Retry;
}

HostFileSystem::OpenFile* HostFileSystem::handle_of(const FileControlBlock& fcb)
{
    const std::size_t slot = fcb.reserved[0];
    const auto generation = std::uint16_t(fcb.reserved[1] | fcb.reserved[2] << 8);
    if (fcb.reserved[3] != handle_mark || slot == 0 || slot > open_files.size())
        return nullptr;
    OpenFile& file = open_files[slot - 1];
    if (file.fd < 0 || file.generation != generation)
        return nullptr;
    file.last_use = ++use_clock;
    return &file;
}

void HostFileSystem::store_handle(FileControlBlock& fcb, int fd, std::uint8_t drive, bool writable,
                                  bool created)
{
    const auto free_slot = std::find_if(open_files.begin(), open_files.end(),
                                        [](const OpenFile& file) { return file.fd < 0; });
    // The least recently used goes, sooner one without bytes the host
    // refused or gave up (those its close or commit must report).
    const auto sooner = [](const OpenFile& a, const OpenFile& b) {
        const bool a_clear = a.behind.empty() && !a.lost;
        const bool b_clear = b.behind.empty() && !b.lost;
        if (a_clear != b_clear)
            return a_clear;
        return a.last_use < b.last_use;
    };
    OpenFile& file = free_slot != open_files.end()
                         ? *free_slot
                         : *std::min_element(open_files.begin(), open_files.end(), sooner);
    release(file);
    if (next_generation == 0)
        next_generation = 1;
    struct stat info {};
    (void)::fstat(fd, &info);  // the caller has just done the same
    file.fd = fd;
    file.generation = next_generation++;
    file.drive = drive;
    file.writable = writable;
    file.last_use = ++use_clock;
    file.device = std::uint64_t(info.st_dev);
    file.inode = std::uint64_t(info.st_ino);
    file.size = std::uint64_t(info.st_size);
    file.created = created;
    file.written = false;
    file.lost = false;
    file.committed = false;
    file.sync_failed = false;
    file.format_known = false;
    mark_shared(file.device, file.inode);
    const auto slot = std::uint8_t(&file - open_files.data() + 1);
    fcb.reserved = {slot,
                    std::uint8_t(file.generation),
                    std::uint8_t(file.generation >> 8),
                    handle_mark,
                    0,
                    0,
                    0,
                    0};
}

int HostFileSystem::release(OpenFile& file)
{
    if (file.fd < 0)
        return 0;
    if (flush(file)) {  // the last chance; a close has reported any failure already
        give_back_space(file);
        note_written_text(file);
    }
    struct stat info {};
    if (file.shared && ::fstat(file.fd, &info) == 0) {
        file.size = std::uint64_t(info.st_size);
        share_size(file);  // what this handle wrote is news to the others
    }
    const int closed = ::close(file.fd);
    file.fd = -1;
    mark_shared(file.device, file.inode);
    file.shared = false;
    file.ahead_length = 0;
    file.behind.clear();
    return closed;
}

void HostFileSystem::share_size(const OpenFile& file)
{
    for (OpenFile& other : open_files)
        if (&other != &file && other.fd >= 0 && other.device == file.device &&
            other.inode == file.inode) {
            other.size = file.size;
            other.ahead_length = 0;
        }
}

void HostFileSystem::mark_shared(std::uint64_t device, std::uint64_t inode)
{
    const auto same = [&](const OpenFile& f) {
        return f.fd >= 0 && f.device == device && f.inode == inode;
    };
    const bool shared = std::count_if(open_files.begin(), open_files.end(), same) > 1;
    for (OpenFile& file : open_files)
        if (same(file))
            file.shared = shared;
}

bool HostFileSystem::flush(OpenFile& file)
{
    std::uint64_t put = 0;
    while (put < file.behind.size()) {
        const bool refused = faults.fails(file.drive, DriveFaultKind::HeldFull);
        if (refused)
            errno = ENOSPC;
        const ssize_t n = refused ? -1
                                  : ::pwrite(file.fd, file.behind.data() + put,
                                             file.behind.size() - put, off_t(file.behind_start + put));
        if (n > 0) {
            put += std::uint64_t(n);
            continue;
        }
        if (n == 0)
            errno = EIO;  // no progress: give up rather than loop
        if (errno == EINTR)
            continue;
        if (out_of_space(errno) && file.committed) {
            // A write that was held had been counted done: it is given up,
            // and the next commit says the disk is full; the writer still
            // has what it wrote since the last one.
            file.behind.clear();
            file.lost = true;
            return true;
        }
        const int failure = errno;
        file.behind.erase(file.behind.begin(), file.behind.begin() + std::ptrdiff_t(put));
        file.behind_start += put;
        errno = failure;
        return false;
    }
    file.behind.clear();
    return true;
}

bool HostFileSystem::space_taken(OpenFile& file, std::uint64_t end)
{
    if (end <= file.reserved_end)
        return true;
    const std::uint64_t size = host_bytes(file);
    if (faults.space_end(file.drive, size) != std::numeric_limits<std::uint64_t>::max())
        return false;
    const std::uint64_t from = std::max(size, file.reserved_end);
    const std::uint64_t to = end + run_size;
    // Space taken is no leave to grow past the process's file-size limit.
    rlimit size_limit{};
    if (::getrlimit(RLIMIT_FSIZE, &size_limit) != 0 ||
        (size_limit.rlim_cur != RLIM_INFINITY && to > std::uint64_t(size_limit.rlim_cur)))
        return false;
    if (::fallocate(file.fd, FALLOC_FL_KEEP_SIZE, off_t(from), off_t(to - from)) != 0)
        return false;  // no room for a run ahead (or no such call): the writes go out at once
    file.reserved_end = to;
    return true;
}

void HostFileSystem::give_back_space(OpenFile& file)
{
    const std::uint64_t size = host_bytes(file);
    if (file.reserved_end > size && file.writable)
        (void)::ftruncate(file.fd, off_t(size));  // frees the blocks past the end
    file.reserved_end = 0;
}

bool HostFileSystem::flush_all()
{
    bool all = true;
    for (OpenFile& file : open_files)
        if (file.fd >= 0 && !flush(file))
            all = false;
    return all;
}

bool HostFileSystem::settle(OpenFile& file, bool writing, HostError& error)
{
    if (!file.shared)
        return true;
    for (OpenFile& other : open_files) {
        if (&other == &file || other.fd < 0 || other.device != file.device ||
            other.inode != file.inode)
            continue;
        other.ahead_length = 0;
        if (!flush(other)) {
            error.raise(write_error_code(errno), true);
            return false;
        }
    }
    file.ahead_length = 0;
    struct stat info {};
    if (!flush(file)) {
        error.raise(write_error_code(errno), true);
        return false;
    }
    if (::fstat(file.fd, &info) != 0) {
        error.raise(writing ? 0x0A : 0x0B, writing);
        return false;
    }
    if (!transcoded(file))
        file.size = std::uint64_t(info.st_size);
    return true;
}

bool HostFileSystem::read_ahead(OpenFile& file, std::uint64_t offset, std::uint64_t wanted,
                                std::uint64_t& got)
{
    const std::uint64_t run_end = file.ahead_start + file.ahead_length;
    if (file.ahead_length == 0 || offset < file.ahead_start || offset + wanted > run_end) {
        file.ahead.resize(run_size);  // once per handle
        std::uint64_t filled = 0;
        const bool done = read_fully(file.fd, file.ahead.data(), run_size, offset, filled);
        file.ahead_length = done ? filled : 0;
        file.ahead_start = offset;
        if (!done)
            return false;
    }
    got = std::min(wanted, file.ahead_start + file.ahead_length - offset);
    std::memcpy(transfer_area.data(), file.ahead.data() + (offset - file.ahead_start), got);
    return true;
}

bool HostFileSystem::hold(OpenFile& file, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= run_size)
        return false;
    if (!file.behind.empty() && (offset != file.behind_start + file.behind.size() ||
                                 file.behind.size() + bytes.size() > run_size))
        return false;
    if (file.behind.empty())
        file.behind_start = offset;
    file.behind.insert(file.behind.end(), bytes.begin(), bytes.end());
    return true;
}

std::uint8_t HostFileSystem::close(FileControlBlock& fcb)
{
    OpenFile* file = handle_of(fcb);
    if (!file)
        return 0xFF;
    bool passed = false;
    while (!passed && faults.fails(file->drive, DriveFaultKind::NotReady)) {
        HostError error;
        error.raise(0x02, true);
        passed = !retry(error, file->drive);
    }
    // The handle goes in any case; the bytes still waiting are written
    // first, and given up only on a Pass.
    bool lost = false;
    while (!lost && !flush(*file)) {
        HostError error;
        error.raise(write_error_code(errno), true);
        lost = !retry(error, file->drive);
    }
    if (!lost)
        give_back_space(*file);
    // What was written is on the disk before the close succeeds; a new
    // file's directory entry too. After a failed fsync the host may have
    // dropped the bytes and a second one would say they are on the disk:
    // the close fails, whatever the answer, and only a writer that still
    // has the bytes (commit) writes them again.
    lost = lost || file->lost || file->sync_failed;
    if (!passed && !lost && file->written) {
        HostError error;
        const Synced synced = sync_file(file->fd, file->drive, error);
        if (synced == Synced::Failed)
            (void)retry(error, file->drive);
        lost = synced != Synced::Done;
    }
    if (!passed && !lost && file->written && file->created) {
        HostError error;
        const ScopedFd root(open_root(file->drive, true, error));
        if (root.fd >= 0)
            (void)::fsync(root.fd);
    }
    // A file read character by character keeps its size in characters: the
    // loader still takes the last block's bytes, an end mark among them.
    struct stat info {};
    if (!passed && ::fstat(file->fd, &info) == 0)
        set_file_size(fcb, transcoded(*file) ? file->size : std::uint64_t(info.st_size));
    file->behind.clear();  // what a Pass gave up
    const int closed = release(*file);
    fcb.reserved.fill(0);
    return passed || lost || closed != 0 ? 0xFF : 0x00;
}

CommitResult HostFileSystem::commit(FileControlBlock& fcb)
{
    OpenFile* file = handle_of(fcb);
    if (!file)
        return CommitResult::Failed;
    for (;;) {
        HostError error;
        const CommitResult result = try_commit(*file, error);
        if (!error.raised)
            return result;
        if (!retry(error, file->drive))
            return CommitResult::Failed;
        if (result == CommitResult::WriteAgain)
            return result;  // the bytes the fsync did not keep are the writer's to give again
    }
}

CommitResult HostFileSystem::try_commit(OpenFile& file, HostError& error)
{
    if (faults.fails(file.drive, DriveFaultKind::NotReady)) {
        error.raise(0x02, true);
        return CommitResult::Failed;
    }
    // A handle's first commit syncs whatever the file holds: what an earlier
    // handle wrote (one closed for want of room) may still be unsynced. A
    // file this open made or emptied holds nothing older. From the first
    // commit on the writer keeps what it wrote since the last: held bytes
    // that find no room are given up, and this commit says the disk is full.
    const bool unknown = !file.committed && !file.created;
    file.committed = true;
    if (!flush(file)) {
        error.raise(write_error_code(errno), true);  // they still wait: a Retry writes them
        return CommitResult::Failed;
    }
    if (!file.lost && (file.written || unknown)) {
        const Synced synced = sync_file(file.fd, file.drive, error);
        file.sync_failed = synced != Synced::Done;
        if (synced == Synced::Failed)
            return CommitResult::WriteAgain;
        file.lost = synced == Synced::NoSpace;
    }
    if (file.lost) {
        file.lost = false;
        return CommitResult::DiskFull;
    }
    if (file.written && file.created) {
        HostError unasked;  // as at the close: the file's bytes are safe already
        const ScopedFd root(open_root(file.drive, true, unasked));
        if (root.fd >= 0)
            (void)::fsync(root.fd);
        file.created = false;  // its entry is on the disk now
    }
    file.written = false;
    return CommitResult::Done;
}

ReadResult HostFileSystem::random_block_read(FileControlBlock& fcb, std::uint16_t& count)
{
    OpenFile* file = handle_of(fcb);
    if (!file) {
        count = 0;
        return ReadResult::EndNoData;
    }
    if (std::uint64_t(count) * record_size_of(fcb) > transfer_area.size()) {
        count = 0;
        return ReadResult::SegmentWrap;
    }
    const std::uint16_t wanted = count;
    for (;;) {
        HostError error;
        count = wanted;
        const ReadResult result = try_read(*file, fcb, count, error);
        if (!error.raised)
            return result;
        if (!retry(error, file->drive)) {
            count = 0;
            return ReadResult::EndNoData;
        }
    }
}

ReadResult HostFileSystem::try_read(OpenFile& file, FileControlBlock& fcb, std::uint16_t& count,
                                    HostError& error)
{
    if (faults.fails(file.drive, DriveFaultKind::NotReady))
        error.raise(0x02, false);
    else if (settle(file, false, error) && !flush(file))
        error.raise(write_error_code(errno), true);  // the bytes written before must be read
    const std::uint64_t record = record_size_of(fcb);
    const std::uint64_t first = load_le32(fcb.random_record);
    const std::uint64_t offset = first * record;
    const std::uint64_t wanted = count * record;
    const std::uint64_t size = file.size;
    const std::uint64_t available = size > offset ? std::min(wanted, size - offset) : 0;
    if (!error.raised && available > 0 && faults.read_fails(file.drive, offset, offset + available))
        error.raise(0x04, false);
    std::uint64_t got = 0;
    if (!error.raised &&
        !(transcoded(file)    ? read_text(file, offset, transfer_area.first(wanted), got)
          : wanted < run_size ? read_ahead(file, offset, wanted, got)
                              : read_fully(file.fd, transfer_area.data(), wanted, offset, got)))
        error.raise(0x0B, false);
    if (error.raised)
        return ReadResult::EndNoData;
    const std::uint64_t rest = got % record;
    if (rest != 0)  // the last record is partial: zeros fill it
        std::memset(transfer_area.data() + got, 0, record - rest);
    const std::uint64_t records = got / record + (rest != 0 ? 1 : 0);
    count = std::uint16_t(records);
    set_random_record(fcb, std::uint32_t(first + records));
    if (got == wanted)
        return ReadResult::Ok;
    return rest != 0 ? ReadResult::EndPartial : ReadResult::EndNoData;
}

WriteResult HostFileSystem::random_block_write(FileControlBlock& fcb, std::uint16_t& count)
{
    OpenFile* file = handle_of(fcb);
    if (!file) {
        count = 0;
        return WriteResult::DiskFull;
    }
    forget_written_text(*file);
    if (std::uint64_t(count) * record_size_of(fcb) > transfer_area.size()) {
        count = 0;
        return WriteResult::SegmentWrap;
    }
    const std::uint16_t wanted = count;
    for (;;) {
        HostError error;
        count = wanted;
        const WriteResult result =
            wanted == 0 ? try_set_size(*file, fcb, error) : try_write(*file, fcb, count, error);
        if (!error.raised)
            return result;
        if (!retry(error, file->drive)) {
            count = 0;
            return WriteResult::DiskFull;
        }
    }
}

WriteResult HostFileSystem::try_write(OpenFile& file, FileControlBlock& fcb, std::uint16_t& count,
                                      HostError& error)
{
    if (faults.fails(file.drive, DriveFaultKind::NotReady))
        error.raise(0x02, true);
    else if (!file.writable || faults.fails(file.drive, DriveFaultKind::Protect))
        error.raise(0x00, true);
    else
        (void)settle(file, true, error);
    if (error.raised)
        return WriteResult::DiskFull;
    const std::uint64_t record = record_size_of(fcb);
    const std::uint64_t first = load_le32(fcb.random_record);
    const std::uint64_t offset = first * record;
    if (is_utf8(file) && !transcoded(file) &&
        !begin_transcoding(file, offset, count * record, error))
        return WriteResult::DiskFull;
    if (transcoded(file))
        return write_text(file, fcb, count, error);
    const std::uint64_t size = file.size;
    // Only whole records go out, as many as the space left takes.
    const std::uint64_t limit = faults.space_end(file.drive, size);
    std::uint64_t records = count;
    bool full = offset + records * record > limit;
    if (full)
        records = limit > offset ? std::min(records, (limit - offset) / record) : 0;
    file.ahead_length = 0;
    // Only bytes over what the file holds already, or into the space taken
    // ahead for it, may wait: a write that grows the file needs new space,
    // and the host must say at this call whether it has it, so that the
    // records it takes are the records counted written. So any other write
    // that grows the file, or fills the disk, goes out at once, after what
    // waits.
    const bool may_wait = !full && (offset + records * record <= size ||
                                    space_taken(file, offset + records * record));
    std::uint64_t put = 0;
    const auto written_bytes = transfer_area.first(records * record);
    if (may_wait && hold(file, offset, written_bytes)) {
        put = records * record;
    } else if (!flush(file)) {
        error.raise(write_error_code(errno), true);
        return WriteResult::DiskFull;
    } else if (may_wait && hold(file, offset, written_bytes)) {
        put = records * record;
    }
    bool host_full = false;  // the host itself ran out of space
    while (put < records * record) {
        const ssize_t n = ::pwrite(file.fd, transfer_area.data() + put, records * record - put,
                                   off_t(offset + put));
        if (n >= 0) {
            put += std::uint64_t(n);
        } else if (out_of_space(errno)) {
            host_full = true;
            break;
        } else if (errno != EINTR) {
            error.raise(write_error_code(errno), true);
            return WriteResult::DiskFull;
        }
    }
    // A full host keeps the records that end within the last whole
    // allocation unit it took, as an injected full drive would have given
    // them; a record cut short, and the bytes past those records, are
    // taken back.
    std::uint64_t kept = put;
    if (host_full) {
        full = true;
        const std::uint64_t unit_end =
            std::max(size, (offset + put) / allocation_unit * allocation_unit);
        kept = unit_end > offset ? std::min(put, unit_end - offset) : 0;
    }
    records = kept / record;
    const std::uint64_t new_size = std::max(size, offset + records * record);
    if (offset + put > new_size) {
        const int cut = ::ftruncate(file.fd, off_t(new_size));
        (void)cut;
    }
    faults.resize(file.drive, size, new_size);
    file.size = new_size;
    file.written = file.written || records != 0;
    count = std::uint16_t(records);
    set_random_record(fcb, std::uint32_t(first + records));
    set_file_size(fcb, new_size);
    if (!full)
        return WriteResult::Ok;
    faults.note_disk_full(file.drive);
    return WriteResult::DiskFull;
}

WriteResult HostFileSystem::try_set_size(OpenFile& file, FileControlBlock& fcb, HostError& error)
{
    if (faults.fails(file.drive, DriveFaultKind::NotReady))
        error.raise(0x02, true);
    else if (!file.writable || faults.fails(file.drive, DriveFaultKind::Protect))
        error.raise(0x00, true);
    else if (settle(file, true, error) && !flush(file))
        error.raise(write_error_code(errno), true);
    if (error.raised)
        return WriteResult::DiskFull;
    if (transcoded(file))
        return cut_text(file, fcb, error);
    const std::uint64_t size = file.size;
    const std::uint64_t new_size =
        std::uint64_t(load_le32(fcb.random_record)) * record_size_of(fcb);
    if (new_size > size && new_size > faults.space_end(file.drive, size)) {
        faults.note_disk_full(file.drive);
        return WriteResult::DiskFull;
    }
    file.ahead_length = 0;
    if (::ftruncate(file.fd, off_t(new_size)) != 0) {
        if (out_of_space(errno) || errno == EINVAL)
            return WriteResult::DiskFull;
        error.raise(write_error_code(errno), true);
        return WriteResult::DiskFull;
    }
    faults.resize(file.drive, size, new_size);
    file.reserved_end = 0;  // a cut freed what was taken ahead, a growth takes none
    file.size = new_size;
    file.written = true;
    set_file_size(fcb, new_size);
    return WriteResult::Ok;
}

bool HostFileSystem::copy_allowed(const OpenFile* from, const OpenFile* to) const
{
    if (!from || !to || !to->writable || from->shared || to->shared ||
        faults.any_on(from->drive) || faults.any_on(to->drive))
        return false;
    if (from->device == to->device && from->inode == to->inode)
        return false;
    // The bytes go as they are: a UTF-8 file's into a UTF-8 file only, and
    // of any other file none beyond ASCII into one.
    return is_utf8(*to) ? from->format_known && (!from->format.beyond_ascii || transcoded(*from))
                        : !transcoded(*from) && !transcoded(*to);
}

bool HostFileSystem::may_copy_range(FileControlBlock& from_fcb, FileControlBlock& to_fcb)
{
    return copy_allowed(handle_of(from_fcb), handle_of(to_fcb));
}

bool HostFileSystem::copy_range(FileControlBlock& from_fcb, std::uint64_t from_offset,
                                FileControlBlock& to_fcb, std::uint64_t to_offset,
                                std::uint64_t length)
{
    OpenFile* from = handle_of(from_fcb);
    OpenFile* to = handle_of(to_fcb);
    if (!copy_allowed(from, to))
        return false;
    forget_written_text(*to);
    const bool utf8_bytes = transcoded(*from);
    // A file written character by character is written at its end only.
    const bool by_characters = utf8_bytes || transcoded(*to);
    if (from_offset + length > from->size || to_offset < to->size || length == 0 ||
        (by_characters && to_offset != to->size))
        return false;
    // Where the characters lie in the input's bytes: a UTF-8 file's are
    // known up to its last line end, which the scan found.
    std::uint64_t from_byte = from_offset;
    std::uint64_t from_end = from_offset + length;
    if (utf8_bytes) {
        if (from_end != from->format.lines_end || !seek_text(*from, from_offset))
            return false;
        from_byte = from->host_at;
        from_end = from->format.lines_end_on_disk;
    }
    if (!flush(*to))
        return false;  // the next write meets it
    if (utf8_bytes && !transcoded(*to))
        go_on_by_characters(*to);
    const std::uint64_t old_size = host_bytes(*to);
    const std::uint64_t start = transcoded(*to) ? old_size : to_offset;
    const std::uint64_t end = start + (from_end - from_byte);
    rlimit size_limit{};
    if (::getrlimit(RLIMIT_FSIZE, &size_limit) != 0 ||
        (size_limit.rlim_cur != RLIM_INFINITY && end > std::uint64_t(size_limit.rlim_cur)))
        return false;
    // With the space taken first no byte of the copy can meet a full disk.
    // A failure gives back all space past the end, any taken before too.
    const auto give_back = [&] {
        (void)::ftruncate(to->fd, off_t(old_size));
        to->reserved_end = 0;
        return false;
    };
    if (::fallocate(to->fd, FALLOC_FL_KEEP_SIZE, off_t(old_size), off_t(end - old_size)) != 0)
        return give_back();
    to->reserved_end = std::max(to->reserved_end, end);
    loff_t in = loff_t(from_byte);
    loff_t out = loff_t(start);
    // In pieces, each sent on its way to the disk while the next is copied,
    // so that the sync at the close has less left to wait for.
    constexpr std::uint64_t piece = 8u << 20;
    while (std::uint64_t(out) < end) {
        const loff_t piece_start = out;
        const std::size_t wanted = std::size_t(std::min(piece, end - std::uint64_t(out)));
        const ssize_t n = ::copy_file_range(from->fd, &in, to->fd, &out, wanted, 0);
        if (n <= 0 && !(n < 0 && errno == EINTR))
            return give_back();  // no such call here, another file system, a read error...
        if (n > 0)
            (void)::sync_file_range(to->fd, piece_start, n, SYNC_FILE_RANGE_WRITE);
    }
    to->size = to_offset + length;
    if (transcoded(*to)) {
        to->host_size = end;
        to->text_at = to->size;
        to->host_at = end;
    }
    if (utf8_bytes) {  // the input's next character is the one after the copy
        from->text_at = from_offset + length;
        from->host_at = from_end;
    }
    to->written = true;
    to->ahead_length = 0;
    faults.resize(to->drive, old_size, end);
    set_file_size(to_fcb, to->size);
    return true;
}

void HostFileSystem::set_transfer_address(std::span<std::uint8_t> area)
{
    transfer_area = area;
}

std::uint8_t HostFileSystem::parse_name(std::span<const std::uint8_t> text, FileControlBlock& fcb,
                                        std::uint8_t control, std::size_t& consumed)
{
    return parse_fcb_name(text, fcb, control, consumed, drive_count);
}

std::uint8_t HostFileSystem::select_disk(std::uint8_t drive)
{
    if (drive < drive_count)
        default_drive = drive;
    return drive_count;
}

std::uint8_t HostFileSystem::current_disk()
{
    return default_drive;
}

} // namespace veltrane
