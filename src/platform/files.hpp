#pragma once
// The DOS file services through file control blocks (INT 21h), for drives
// A: to D: mapped onto host directories. Return codes are DOS's own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/text_format.hpp"

namespace veltrane {

// The 37-byte DOS file control block, byte for byte.
struct FileControlBlock {
    std::uint8_t drive;                         // +0   0 default, 1 = A:
    std::array<std::uint8_t, 8> name;           // +1   blank padded, upper case
    std::array<std::uint8_t, 3> extension;      // +9   blank padded
    std::array<std::uint8_t, 2> current_block;  // +12
    std::array<std::uint8_t, 2> record_size;    // +14  little endian
    std::array<std::uint8_t, 4> file_size;      // +16  little endian
    std::array<std::uint8_t, 2> date;           // +20
    std::array<std::uint8_t, 2> time;           // +22
    std::array<std::uint8_t, 8> reserved;       // +24  the host's handle lives here
    std::uint8_t current_record;                // +32
    std::array<std::uint8_t, 4> random_record;  // +33  little endian
};
static_assert(sizeof(FileControlBlock) == 37);
static_assert(offsetof(FileControlBlock, record_size) == 14);
static_assert(offsetof(FileControlBlock, file_size) == 16);
static_assert(offsetof(FileControlBlock, current_record) == 32);
static_assert(offsetof(FileControlBlock, random_record) == 33);

// Results of 27h random block read.
enum class ReadResult : std::uint8_t { Ok = 0, EndNoData = 1, SegmentWrap = 2, EndPartial = 3 };
// Results of 28h random block write.
enum class WriteResult : std::uint8_t { Ok = 0, DiskFull = 1, SegmentWrap = 2 };
// Results of commit: the bytes written are on the disk; the disk is full
// (what was written since the last commit did not all reach it); a write
// fault answered Retry (write them again); a write fault answered Pass.
enum class CommitResult : std::uint8_t { Done, DiskFull, WriteAgain, Failed };
// Results of replace: which step failed; NotSynced: fresh has the name, but
// the disk did not confirm the change (a power loss may undo it).
enum class ReplaceResult : std::uint8_t { Done, BackupFailed, DeleteFailed, RenameFailed,
                                          NotSynced };

// Whether an input has a recovery image: none, one that an editor still
// running keeps up to date, or one left by an editor that ended.
enum class RecoveryImageFound : std::uint8_t { None, OwnerRunning, Found };

class FileServices {
public:
    virtual ~FileServices() = default;
    // 0Fh, 10h, 11h, 13h, 16h, 17h: 0x00 success, 0xFF failure.
    virtual std::uint8_t open(FileControlBlock& fcb) = 0;
    virtual std::uint8_t close(FileControlBlock& fcb) = 0;
    virtual std::uint8_t search_first(FileControlBlock& fcb) = 0;  // the match goes to the transfer area
    virtual std::uint8_t remove(FileControlBlock& fcb) = 0;
    virtual std::uint8_t create(FileControlBlock& fcb) = 0;
    // The rename block: old name at +0..+11, new drive/name at +16..+27.
    virtual std::uint8_t rename(std::span<std::uint8_t, 37> rename_block) = 0;
    // 1Ah: the disk transfer area.
    virtual void set_transfer_address(std::span<std::uint8_t> area) = 0;
    // 23h: the size in records (of the block's record size) into the random record; 0xFF not found.
    virtual std::uint8_t file_size(FileControlBlock& fcb) = 0;
    // 27h and 28h: count records from the random record on; count becomes the records done.
    virtual ReadResult random_block_read(FileControlBlock& fcb, std::uint16_t& count) = 0;
    virtual WriteResult random_block_write(FileControlBlock& fcb, std::uint16_t& count) = 0;
    // 29h: parse a name into the block; returns 0 no wildcards, 1 wildcards,
    // 0xFF invalid drive; consumed is the count of bytes used.
    virtual std::uint8_t parse_name(std::span<const std::uint8_t> text, FileControlBlock& fcb,
                                    std::uint8_t control, std::size_t& consumed) = 0;
    // 0Eh: select the default drive (0 = A:), returns the number of drives; 19h current.
    virtual std::uint8_t select_disk(std::uint8_t drive) = 0;
    virtual std::uint8_t current_disk() = 0;

    // 16h for a file that must be new: created exclusively, without
    // following a link, readable and writable by its owner only. A stale
    // regular file of the owner under that name is removed first; any other
    // entry of that name makes the call fail with 0xFF. A host without
    // these means creates as 16h does.
    virtual std::uint8_t create_private(FileControlBlock& fcb) { return create(fcb); }
    // 0Fh for a file that is only read: the host opens it for reading alone,
    // so that a write through the block is refused. A host without the
    // means opens as 0Fh does.
    virtual std::uint8_t open_for_reading(FileControlBlock& fcb) { return open(fcb); }
    // 68h for a block: what was written to the open file is on the disk
    // when it returns Done. Any other result: of what was written since the
    // last commit that returned Done, nothing counts as on the disk. A host
    // that writes at once has it there.
    virtual CommitResult commit(FileControlBlock&) { return CommitResult::Done; }
    // Whether two blocks that both exist name one host file (one file seen
    // through two drives, or through a link). A host that cannot tell says no.
    virtual bool same_host_file(const FileControlBlock&, const FileControlBlock&) { return false; }

    // Moves the closed file a block names to the first free recovery name
    // beside the host file `beside` names (which need not exist): NAME.save,
    // then NAME.save.1, NAME.save.2 ..., never over an entry that exists.
    // The host path it then has goes to path, NUL-ended and cut to fit.
    // False when it could not be moved; a host without host names says so.
    virtual bool move_to_recovery_name(const FileControlBlock&, const FileControlBlock&,
                                       std::span<char>)
    {
        return false;
    }
    // The path of the last recovery file a hangup left beside the file a
    // block names (NAME.save or the highest NAME.save.N); false for none.
    virtual bool last_recovery_name(const FileControlBlock&, std::span<char>) { return false; }
    // The host path of the file a block names, as move_to_recovery_name gives it.
    virtual bool host_path(const FileControlBlock&, std::span<char>) { return false; }

    // The recovery image of the text being edited from an input (one per
    // input, beside the checkpoint on the default drive, private to the
    // user). Stored whole or not at all, and synced, with the file the
    // output is written to (when one is given) synced before it; the host
    // adds who stored it. A host without these keeps no image.
    virtual bool store_recovery_image(const FileControlBlock& /*input*/,
                                      const FileControlBlock* /*output*/,
                                      std::span<const std::span<const std::uint8_t>> /*parts*/)
    {
        return false;
    }
    // Reads an input's image into the parts, one after the other; size is
    // the count of bytes the image held (more than the parts take: their
    // sum plus one).
    virtual RecoveryImageFound load_recovery_image(const FileControlBlock& /*input*/,
                                                   std::span<const std::span<std::uint8_t>> /*parts*/,
                                                   std::size_t& /*size*/)
    {
        return RecoveryImageFound::None;
    }
    virtual void remove_recovery_image(const FileControlBlock& /*input*/) {}
    // The format of the text in the open file the block holds: decided from
    // the whole file on the first ask and kept with the open file; a file
    // this open created holds bytes (the editor gives its text files their
    // format). A host that cannot tell gives DOS text.
    virtual TextFormat text_format(FileControlBlock&) { return new_text_format(true); }
    // The format the text written to the open file keeps (a UTF-8 file's
    // output written as UTF-8). A host that cannot tell writes bytes.
    virtual void set_text_format(FileControlBlock&, const TextFormat&) {}
    // The format of a text made new: UTF-8, or DOS text where the user asks
    // for it. A host that cannot tell gives DOS text.
    virtual TextFormat new_text_format_of_host() { return new_text_format(true); }
    // Bytes from_offset to from_offset + length of the open file `from`
    // written to the open file `to` at to_offset, at or past its end, by the
    // host alone: all of them, or none and nothing changed. A host that
    // cannot do it without a disk error or a full disk on the way (or while
    // faults are injected on either drive) does nothing, and the caller
    // moves the bytes through block reads and writes, which meet them.
    virtual bool copy_range(FileControlBlock& /*from*/, std::uint64_t /*from_offset*/,
                            FileControlBlock& /*to*/, std::uint64_t /*to_offset*/,
                            std::uint64_t /*length*/)
    {
        return false;
    }
    // Whether copy_range may move bytes between the two open files at all
    // (it may still find no room): false where it never would.
    virtual bool may_copy_range(FileControlBlock& /*from*/, FileControlBlock& /*to*/) { return false; }
    // The end of END: the complete, closed file `fresh` takes the place of
    // the file `old` (both on one drive); with a backup block the old text
    // is kept under that name first. The default does it as DOS would: the
    // old file renamed to the backup (or deleted), then fresh renamed.
    virtual ReplaceResult replace(const FileControlBlock& fresh, const FileControlBlock& old,
                                  const FileControlBlock* backup);
    // A file this run makes for itself (the checkpoint, name.TMP) is held
    // while the run lasts, so that another running editor knows it is in
    // use: hold_file takes the open file of the block, and the hold ends
    // when the file is removed or replaces another. file_in_use tells
    // whether the named file is held by another running editor. A host
    // without these means holds nothing and sees nothing held.
    virtual bool hold_file(const FileControlBlock&) { return true; }
    virtual bool file_in_use(const FileControlBlock&) { return false; }
};

} // namespace veltrane
