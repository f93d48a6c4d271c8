#pragma once
// The DOS file services on the host's file system: drives A: to D: are host
// directories; names are matched without regard to case, and host names
// that are not 8.3 names are shown under stable aliases; no name reaches
// outside the mapped directories; host errors become DOS return codes or
// critical errors; faults can be injected for tests. Both hosts use this
// one implementation.
//
// A critical error asks the handler of the critical-error vector (none
// installed counts as Pass) and is logged. Retry repeats the whole call;
// Pass fails it with its own failure code and never looks like success:
// 0xFF, a read ends with EndNoData and no record, a write with DiskFull and
// no record. Wild cards are refused wherever one file is meant, delete and
// rename included.
#include <sys/stat.h>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/event_log.hpp"
#include "platform/files.hpp"
#include "platform/host_faults.hpp"
#include "platform/host_names.hpp"
#include "platform/process.hpp"

namespace veltrane {

struct ScopedFd;

// The critical error code of a failed write to an open file.
inline std::uint8_t write_error_code(int error)
{
    return error == EROFS || error == EACCES || error == EPERM || error == EBADF ? 0x00 : 0x0A;
}

inline bool out_of_space(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// A file's stamp (st_mtim, st_ctim) as one number.
inline std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// pread(2) again after a signal; otherwise its result.
inline ssize_t pread_retried(int fd, void* into, std::size_t bytes, off_t at)
{
    for (;;) {
        const ssize_t n = ::pread(fd, into, bytes, at);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

class HostFileSystem final : public FileServices {
public:
    static constexpr std::uint8_t drive_count = 4;
    // Host files open at once; past that the least recently used is closed,
    // as DOS does with its control blocks.
    static constexpr std::size_t open_file_limit = 16;
    // The run of bytes an open file reads ahead of its block reads, and the
    // most it holds of consecutive block writes before they go to the host.
    static constexpr std::size_t run_size = 64 * 1024;

    HostFileSystem() = default;
    HostFileSystem(const HostFileSystem&) = delete;
    HostFileSystem& operator=(const HostFileSystem&) = delete;
    ~HostFileSystem() override;  // closes the host files still open

    // Maps the drives (A: is start_dir unless given), takes the faults and
    // the log. False with a message for a bad fault or a missing directory.
    bool configure(const std::array<std::string, 4>& drive_dirs, const std::string& start_dir,
                   const std::vector<std::string>& faults, EventLog& log, ProcessServices& process,
                   std::string& error);
    // Reaches the command-line file: maps a drive to its directory when it is
    // not on one, and fills the program segment prefix's control block.
    bool resolve_command_line_file(const std::string& path, ProcessServices& process,
                                   std::string& error);

    std::uint8_t open(FileControlBlock& fcb) override;
    std::uint8_t open_for_reading(FileControlBlock& fcb) override;
    std::uint8_t close(FileControlBlock& fcb) override;
    // The waiting bytes written and the file synced (a new file's directory
    // too). A full disk learned here (no room for the waiting bytes, or an
    // fsync that fails with ENOSPC, EDQUOT or EFBIG) is DiskFull, never a
    // write fault: the host cannot say which bytes since the last sync
    // reached the disk.
    CommitResult commit(FileControlBlock& fcb) override;
    std::uint8_t search_first(FileControlBlock& fcb) override;
    std::uint8_t remove(FileControlBlock& fcb) override;
    std::uint8_t create(FileControlBlock& fcb) override;
    std::uint8_t rename(std::span<std::uint8_t, 37> rename_block) override;
    void set_transfer_address(std::span<std::uint8_t> area) override;
    std::uint8_t file_size(FileControlBlock& fcb) override;
    ReadResult random_block_read(FileControlBlock& fcb, std::uint16_t& count) override;
    WriteResult random_block_write(FileControlBlock& fcb, std::uint16_t& count) override;
    std::uint8_t parse_name(std::span<const std::uint8_t> text, FileControlBlock& fcb,
                            std::uint8_t control, std::size_t& consumed) override;
    std::uint8_t select_disk(std::uint8_t drive) override;
    std::uint8_t current_disk() override;
    // The new file is made with O_CREAT | O_EXCL | O_NOFOLLOW and mode 0600;
    // a regular file of ours of that name is unlinked first, anything else
    // of that name (a link, a directory, another user's file) refuses.
    std::uint8_t create_private(FileControlBlock& fcb) override;
    // Device and inode of the two entries (links followed) are the same.
    bool same_host_file(const FileControlBlock& a, const FileControlBlock& b) override;
    // A rename with RENAME_NOREPLACE (a link and an unlink where the file
    // system lacks it), beside the input where both are on one file system,
    // else in the moved file's own directory (host_recovery.cpp).
    bool move_to_recovery_name(const FileControlBlock& file, const FileControlBlock& beside,
                               std::span<char> path) override;
    bool host_path(const FileControlBlock& fcb, std::span<char> path) override;
    bool last_recovery_name(const FileControlBlock& beside, std::span<char> path) override;
    // The image is .veltrane-HASH.rcv (HASH of the input's real path) in the
    // default drive's directory: written to a new file, synced, renamed over
    // the old one and the directory synced. It begins with the storing
    // process's id and start time, by which a running owner is known.
    bool store_recovery_image(const FileControlBlock& input, const FileControlBlock* output,
                              std::span<const std::span<const std::uint8_t>> parts) override;
    RecoveryImageFound load_recovery_image(const FileControlBlock& input,
                                           std::span<const std::span<std::uint8_t>> parts,
                                           std::size_t& size) override;
    void remove_recovery_image(const FileControlBlock& input) override;
    // The scan of host_text.cpp, once per open; a created file holds bytes.
    // A file read as UTF-8 has the size of its characters in the block.
    TextFormat text_format(FileControlBlock& fcb) override;
    // A file this run writes takes the format (UTF-8 written as such) while
    // it is empty, or while its bytes are UTF-8 that the format reads alike.
    void set_text_format(FileControlBlock& fcb, const TextFormat& format) override;
    TextFormat new_text_format_of_host() override { return new_text_format(dos_text); }
    // copy_file_range(2) into space taken first; never on files read or
    // written character by character (UTF-8 beyond ASCII), another handle
    // on either file, a file-size limit in the way, or an injected fault on
    // either drive.
    bool copy_range(FileControlBlock& from, std::uint64_t from_offset, FileControlBlock& to,
                    std::uint64_t to_offset, std::uint64_t length) override;
    bool may_copy_range(FileControlBlock& from, FileControlBlock& to) override;
    // host_replace.cpp: one rename over the old name (a hard-linked file
    // rewritten in place, a link's target replaced), the old file's mode and
    // owner kept, the backup a link or a copy, files and directories synced.
    ReplaceResult replace(const FileControlBlock& fresh, const FileControlBlock& old,
                          const FileControlBlock* backup) override;
    // host_private.cpp: an exclusive flock(2) on a descriptor of its own,
    // kept open until the file is removed or replaces another; the
    // process's end lets it go, so a file no running editor holds is free.
    bool hold_file(const FileControlBlock& fcb) override;
    bool file_in_use(const FileControlBlock& fcb) override;
    // Texts made new, and files of ASCII alone, are DOS text (--dos).
    void set_dos_text(bool dos) { dos_text = dos; }

    // The printer faults of --fault prn:..., for the printer device.
    const PrinterFaults& printer_faults() const { return faults.printer(); }
    // The host directory of a drive ("" when unmapped).
    const std::string& drive_directory(std::uint8_t drive) const { return drives[drive].root; }
    // Writes the block writes that wait in the open files to the host. The
    // hosts call it before every wait for a key and before the process ends,
    // so that nothing written is ever left behind. A file whose bytes cannot
    // be written keeps them, and its next write or its close reports it.
    bool flush_all();

private:
    // A failed attempt that goes to the critical-error handler.
    struct HostError {
        bool raised = false;
        std::uint8_t code = 0;  // 0 write protected, 2 not ready, 4 data, 0x0A write, 0x0B read
        bool writing = false;
        void raise(std::uint8_t error_code, bool is_writing)
        {
            raised = true;
            code = error_code;
            writing = is_writing;
        }
    };
    // The last listing of a drive's directory and the directory's stamps
    // then. It stands for the directory while they stay the same, so that a
    // call by name lists a large directory only after it changed.
    struct DriveListing {
        std::vector<ListedName> names;
        bool trusted = false;  // taken long enough after the last change to see the next
        bool watched = false;  // taken under the directory's watch, and no change seen since
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t modified_ns = 0;  // the directory's mtime, then its ctime
        std::int64_t changed_ns = 0;
    };
    struct Drive {
        std::string root;  // the real path of the directory; "" unmapped
        NameMemory names;
        DriveListing listing;
        int watch = -1;  // the inotify watch on the directory; -1 none
        std::uint64_t watched_device = 0;  // the directory it watches
        std::uint64_t watched_inode = 0;
    };
    // The size is kept here rather than asked of the host on every call;
    // another handle on the same host file makes both ask again.
    struct OpenFile {
        int fd = -1;
        std::uint16_t generation = 0;
        std::uint8_t drive = 0;
        bool writable = false;
        std::uint64_t last_use = 0;
        std::uint64_t device = 0;              // the host file, to find other handles on it
        std::uint64_t inode = 0;
        bool shared = false;                   // another handle is open on it
        std::uint64_t size = 0;                // in bytes, the waiting writes included; UTF-8: characters
        std::uint64_t host_size = 0;           // UTF-8: the host file's bytes
        std::uint64_t text_at = 0;             // UTF-8: the character after the last read or write
        std::uint64_t host_at = 0;             // and its host offset
        std::vector<std::uint8_t> ahead;       // the read-ahead run's room
        std::uint64_t ahead_start = 0;         // where the run begins in the file
        std::uint64_t ahead_length = 0;        // its bytes; 0 once a write or size change drops it
        std::vector<std::uint8_t> behind;      // written from behind_start, not yet on the host
        std::uint64_t behind_start = 0;
        std::uint64_t reserved_end = 0;        // space taken ahead of the size (fallocate) to here
        bool created = false;                  // made new (or emptied) by this open
        bool written = false;                  // a write or a size change went to it since the last sync
        bool lost = false;                     // waiting bytes found no room: the next commit fails
        bool committed = false;                // its writer commits it: it has what a commit did not confirm
        bool sync_failed = false;              // the last fsync failed: the close cannot succeed
        bool format_known = false;             // format holds the scan's result
        TextFormat format{};
    };

    // Services, one attempt each; the public calls repeat them on Retry.
    std::uint8_t try_open(FileControlBlock& fcb, std::uint8_t drive, const ShortName& name,
                          bool for_writing, HostError& error);
    std::uint8_t open_named(FileControlBlock& fcb, bool for_writing);
    // What a create makes: an ordinary file (one of the name is emptied) or a
    // private one, new and the owner's only (one of the name is replaced only
    // when it is a plain file of ours).
    enum class CreateKind : std::uint8_t { Ordinary, Private };
    std::uint8_t create_file(FileControlBlock& fcb, CreateKind kind);
    std::uint8_t try_create(FileControlBlock& fcb, std::uint8_t drive, const ShortName& name,
                            CreateKind kind, HostError& error);
    std::uint8_t create_ordinary(FileControlBlock& fcb, int root, std::uint8_t drive,
                                 const ShortName& name, const ListedName* entry, HostError& error);
    std::uint8_t create_private_file(FileControlBlock& fcb, int root, std::uint8_t drive,
                                     const ShortName& name, const ListedName* entry);
    std::uint8_t try_remove(std::uint8_t drive, const ShortName& name, HostError& error);
    // The drive's directory and the host name of the entry a block names;
    // fd -1 when there is none.
    ScopedFd entry_of(const FileControlBlock& fcb, std::string& host);
    // The device and inode of the file a block names; false when there is none.
    bool identity_of(const FileControlBlock& fcb, std::uint64_t& device, std::uint64_t& inode);
    std::uint8_t try_rename(std::uint8_t drive, const ShortName& from, const ShortName& to,
                            HostError& error);
    ReplaceResult try_replace(std::uint8_t drive, const ShortName& fresh, const ShortName& old,
                              const ShortName* backup, HostError& error);
    // The file the backup is made from.
    struct BackupSource {
        int directory;
        const std::string& name;
        const struct stat& info;
        bool linked;  // another name reaches it: copied, never linked again
    };
    bool make_backup(std::uint8_t drive, int root, const std::vector<ListedName>& listed,
                     const ShortName& backup, const ListedName& old_entry,
                     const BackupSource& source, HostError& error);
    // The directory and name of a link's target; false when that directory
    // is no mapped drive's.
    bool link_target(const std::string& link_path, std::string& directory,
                     std::string& name) const;
    // fsync of a file or a directory; a failure (or the syncfail fault) is
    // raised as a write fault, a full disk too.
    bool sync(int fd, std::uint8_t drive, HostError& error);
    // fsync of a written file: a full disk (or the syncfull fault) is
    // NoSpace and raises nothing; any other failure is raised as a write fault.
    enum class Synced : std::uint8_t { Done, NoSpace, Failed };
    Synced sync_file(int fd, std::uint8_t drive, HostError& error);
    CommitResult try_commit(OpenFile& file, HostError& error);
    std::uint8_t try_search(std::uint8_t drive, const ShortName& pattern, HostError& error);
    std::uint8_t try_file_size(FileControlBlock& fcb, std::uint8_t drive, const ShortName& name,
                               HostError& error);
    ReadResult try_read(OpenFile& file, FileControlBlock& fcb, std::uint16_t& count,
                        HostError& error);
    WriteResult try_write(OpenFile& file, FileControlBlock& fcb, std::uint16_t& count,
                          HostError& error);
    WriteResult try_set_size(OpenFile& file, FileControlBlock& fcb, HostError& error);

    // The drive mapped to a real directory, mapping the first free one from
    // B: when none is; drive_count when all are taken.
    std::uint8_t drive_for_directory(const std::string& real);
    // The short name a host file has, or would have, on the drive.
    bool short_name_on(std::uint8_t drive, const std::string& host, ShortName& form);
    // The drive a block names (0 = A:), or false for no drive of ours.
    bool drive_of(std::uint8_t drive_byte, std::uint8_t& drive) const;
    // The drive and name of a block that must name one file.
    bool single_target(const FileControlBlock& fcb, std::uint8_t& drive, ShortName& name) const;
    // False after raising "not ready" for an unmapped drive or the fault.
    bool ready(std::uint8_t drive, bool writing, HostError& error);
    // The mapped directory, opened once the waiting writes are on the host;
    // -1 after raising "not ready" when it has gone, a read fault for an I/O
    // error.
    int open_root(std::uint8_t drive, bool writing, HostError& error);
    // The regular files of the directory under their short names: the
    // drive's kept listing while the directory has not changed since, else
    // a new one. listed stays valid until the next listing of the drive.
    // With an extra name (one that may not exist yet) it lists anew, and
    // keeps the listing only when the name was among it.
    bool list_drive(int root, std::uint8_t drive, const std::vector<ListedName>*& listed,
                    HostError& error, const std::string& extra = {});
    // The directory's identity and stamps are those of the kept listing; keeping them.
    static bool same_directory_state(const DriveListing& kept, const struct stat& stamps);
    // A watch on the directory open as root (stamped so) where its file
    // system tells every change of it to the watch; false when there is none.
    bool watch_directory(int root, std::uint8_t drive, const struct stat& stamps);
    // A change to a directory's entries that a call of ours made: an
    // inotify event's kind and the host name it names.
    struct OwnChange {
        std::uint32_t kind = 0;
        std::string_view host;
    };
    // Takes the changes the watches saw: the listings they touch are
    // watched no longer, but for the drive's own changes, in their order.
    // True when those were seen and nothing else on the drive.
    bool take_watched_changes(std::uint8_t drive = drive_count, std::span<const OwnChange> own = {});
    // After a call of ours removed the host name gone and/or made added on
    // the drive ("" for none): the kept listing takes the change itself
    // while the watch shows no other, else it is read again at the next call.
    // The entries of the listing the call found are gone with it.
    void note_own_change(int root, std::uint8_t drive, std::string gone, std::string added);
    static void note_directory_state(DriveListing& kept, const struct stat& stamps);
    // The host name of the entry a block names, or the name a new one would
    // get; false for no drive or name of ours.
    bool host_name_of(const FileControlBlock& fcb, std::uint8_t& drive, std::string& host);
    // The image's name in the default drive's directory, for the input; false
    // for no input of ours.
    bool recovery_image_name(const FileControlBlock& input, std::string& directory,
                             std::string& name);
    // The host name for a new entry of that short name.
    std::string new_host_name(std::uint8_t drive, const ShortName& form) const;
    // Opens an entry for writing, refusing a link that leaves the directory.
    int open_writable(int root, std::uint8_t drive, const std::string& host, int flags);
    // The drive's directory, ready for reading or writing, and its listing;
    // fd -1 (the error raised where there is one) when either fails.
    ScopedFd listed_drive(std::uint8_t drive, bool writing,
                          const std::vector<ListedName>*& listed, HostError& error);
    // Asks the handler; logs the error and the answer. True for Retry.
    bool retry(const HostError& error, std::uint8_t drive);
    // Runs one attempt of a call again while its critical error is answered
    // Retry; a Pass fails the call with 0xFF.
    template <typename Attempt>
    std::uint8_t until_answered(std::uint8_t drive, Attempt attempt)
    {
        for (;;) {
            HostError error;
            const std::uint8_t result = attempt(error);
            if (!error.raised)
                return result;
            if (!retry(error, drive))
                return 0xFF;
        }
    }

    // The bytes of a read from the read-ahead run, refilled when they are not in it.
    bool read_ahead(OpenFile& file, std::uint64_t offset, std::uint64_t wanted, std::uint64_t& got);
    // Keeps a write's bytes in the write-behind run when they continue it
    // and it has room; false when they must go to the host now.
    bool hold(OpenFile& file, std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Whether the bytes of from may go to to as they are, by the host.
    bool copy_allowed(const OpenFile* from, const OpenFile* to) const;
    // Puts a UTF-8 file's character position (text_at, host_at) at from;
    // false on a read error or a file that has no such character.
    bool seek_text(OpenFile& file, std::uint64_t from);
    // The size of the host file: a UTF-8 file's bytes are not its characters.
    std::uint64_t host_bytes(const OpenFile& file) const
    {
        return transcoded(file) ? file.host_size : file.size;
    }
    // Whether the file has its space up to end (of its bytes) already: taken ahead, a run
    // at a time, by the host (never while an injected full drive counts
    // the space), so that writes that grow the file into it may wait.
    bool space_taken(OpenFile& file, std::uint64_t end);
    // Gives back the space taken ahead beyond the file's end.
    void give_back_space(OpenFile& file);
    // Writes the waiting bytes; false with errno set, the rest still waiting.
    // Bytes the host has no room for in a file whose writer commits are
    // given up and the file is marked lost: its next commit says the disk
    // is full, so that they are never taken for written.
    bool flush(OpenFile& file);
    // Other handles on the file: their waiting bytes go out, read-ahead runs
    // are dropped and the size comes from the host. False after raising.
    bool settle(OpenFile& file, bool writing, HostError& error);
    // The other handles on the same host file take its size and forget
    // what they read ahead.
    void share_size(const OpenFile& file);
    // Notes on each open handle of a host file whether another one is open.
    void mark_shared(std::uint64_t device, std::uint64_t inode);

    OpenFile* handle_of(const FileControlBlock& fcb);
    void store_handle(FileControlBlock& fcb, int fd, std::uint8_t drive, bool writable,
                      bool created = false);
    // The handle keeps the format of its file; a UTF-8 file read character
    // by character has the size of its characters.
    void take_format(OpenFile& file, FileControlBlock& fcb, const TextFormat& format);
    // The format of the whole file, read from the host in large pieces.
    TextFormat scan_file(OpenFile& file);
    bool is_utf8(const OpenFile& file) const
    {
        return file.format_known && file.format.encoding == TextEncoding::Utf8;
    }
    // A UTF-8 file with characters beyond ASCII: its reads and writes go
    // character by character. Of ASCII alone, its bytes are its characters
    // and go as any file's, until a write at its end brings in others.
    bool transcoded(const OpenFile& file) const
    {
        return is_utf8(file) && file.format.beyond_ascii;
    }
    // A write to a UTF-8 file of ASCII alone that holds a byte beyond ASCII:
    // at the end the file goes on character by character; elsewhere it
    // would write over bytes not its own, and raises a write fault.
    bool begin_transcoding(OpenFile& file, std::uint64_t offset, std::uint64_t bytes,
                           HostError& error);
    // A UTF-8 file of ASCII alone goes on character by character from its end.
    void go_on_by_characters(OpenFile& file);
    // host_text.cpp: the characters of a UTF-8 file from `from` on into
    // `into` as CP437 bytes, `got` of them; an empty span only moves the
    // handle's position to `from`. False with errno set when a read fails.
    bool read_text(OpenFile& file, std::uint64_t from, std::span<std::uint8_t> into,
                   std::uint64_t& got);
    // The CP437 bytes of the transfer area written as UTF-8.
    WriteResult write_text(OpenFile& file, FileControlBlock& fcb, std::uint16_t& count,
                           HostError& error);
    // A size change of a UTF-8 file: cut after a character, never grown.
    WriteResult cut_text(OpenFile& file, FileControlBlock& fcb, HostError& error);
    // Closes the host file after writing what waits; the result of close(2).
    int release(OpenFile& file);

    std::array<Drive, drive_count> drives;
    int watcher = -1;  // the inotify instance of the drives' watches; -1 none yet, -2 none to be had
    std::array<OpenFile, open_file_limit> open_files;
    std::uint16_t next_generation = 1;
    std::uint64_t use_clock = 0;
    std::uint8_t default_drive = 0;
    std::span<std::uint8_t> transfer_area;
    // The file read or written character by character that this run last
    // closed, as it was then: opened again unchanged (the output between
    // segment commands) it goes on from its count of characters, not read
    // again to learn it.
    struct WrittenText {
        bool known = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified_ns = 0;
        std::int64_t changed_ns = 0;
        std::uint64_t characters = 0;
    };
    WrittenText last_written;
    void note_written_text(const OpenFile& file);
    bool written_text_unchanged(const OpenFile& file) const;
    // A write of this run's to that file: its stamps may not show it.
    void forget_written_text(const OpenFile& file)
    {
        if (last_written.device == file.device && last_written.inode == file.inode)
            last_written.known = false;
    }
    bool dos_text = false;  // --dos
    // The files this run holds (hold_file): a descriptor each with its lock.
    struct HeldFile {
        int fd = -1;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };
    std::vector<HeldFile> held;
    // Ends the hold on a host file, once it is removed or has replaced another.
    void let_go(std::uint64_t device, std::uint64_t inode);
    FaultTable faults;
    EventLog* log = nullptr;
    ProcessServices* process = nullptr;
};

} // namespace veltrane
