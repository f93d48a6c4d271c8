// The format of an open host file's text: the whole file scanned at the
// first ask, in large reads past the block runs, and kept with the handle.
// A UTF-8 file is read and written character by character as CP437 bytes:
// the handle keeps the character after its last read or write and that
// character's host offset, so the editor's sequential block calls go on
// from there; a call elsewhere decodes from the start of the file again.
// A UTF-8 file of ASCII alone is its own bytes: it is read and written as
// any file until a write at its end brings characters beyond ASCII. A file
// this run creates holds bytes unless the editor gives it a text format.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/byte_search.hpp"
#include "platform/cp437.hpp"
#include "platform/host_fcb.hpp"
#include "platform/host_files.hpp"
#include "platform/host_scan.hpp"

namespace veltrane {

TextFormat HostFileSystem::text_format(FileControlBlock& fcb)
{
    OpenFile* file = handle_of(fcb);
    if (file == nullptr)
        return TextFormat{};
    if (!file->format_known) {
        TextFormat format;
        if (!file->created) {
            format = scan_file(*file);
            settle_ascii_text(format, dos_text);
        }
        take_format(*file, fcb, format);
    }
    return file->format;
}

void HostFileSystem::take_format(OpenFile& file, FileControlBlock& fcb, const TextFormat& format)
{
    file.format = format;
    file.format_known = true;
    if (!transcoded(file))
        return;
    file.host_size = file.size;
    file.size = format.text_size;
    file.text_at = 0;
    file.host_at = 0;
    set_file_size(fcb, file.size);
}

void HostFileSystem::set_text_format(FileControlBlock& fcb, const TextFormat& format)
{
    OpenFile* file = handle_of(fcb);
    if (file == nullptr)
        return;
    if (format.encoding != TextEncoding::Utf8) {
        // A file of ASCII alone is either kind: bytes for a text of bytes.
        if (is_utf8(*file) && !transcoded(*file))
            file->format.encoding = TextEncoding::Bytes;
        return;
    }
    if (is_utf8(*file))
        return;
    if (file->size != 0) {
        // A file opened again (the extract file between writes) is UTF-8
        // when its bytes are: ASCII alone, or UTF-8 within CP437. Any other
        // file with bytes in it keeps the format it has.
        if (!file->format_known) {
            if (written_text_unchanged(*file)) {
                // The output this run wrote, unchanged since: no need to read it again.
                TextFormat written = format;
                written.beyond_ascii = true;
                written.text_size = last_written.characters;
                take_format(*file, fcb, written);
                return;
            }
            TextFormat scanned = scan_file(*file);
            settle_ascii_text(scanned, false);
            take_format(*file, fcb, scanned);
        }
        return;
    }
    (void)flush(*file);
    file->format = format;
    file->format.beyond_ascii = false;  // nothing in it yet
    file->format_known = true;
}

bool HostFileSystem::begin_transcoding(OpenFile& file, std::uint64_t offset, std::uint64_t bytes,
                                       HostError& error)
{
    if (all_ascii(transfer_area.first(bytes)))
        return true;
    if (!flush(file)) {
        error.raise(write_error_code(errno), true);
        return false;
    }
    if (offset != file.size) {
        error.raise(0x0A, true);  // characters of other lengths cannot be written over
        return false;
    }
    go_on_by_characters(file);
    return true;
}

void HostFileSystem::go_on_by_characters(OpenFile& file)
{
    give_back_space(file);  // its end is counted in characters from now on
    file.format.beyond_ascii = true;
    file.host_size = file.size;
    file.text_at = file.size;
    file.host_at = file.size;
}

bool HostFileSystem::read_text(OpenFile& file, std::uint64_t from, std::span<std::uint8_t> into,
                               std::uint64_t& got)
{
    if (from < file.text_at) {
        file.text_at = 0;
        file.host_at = 0;
    }
    got = 0;
    // The host bytes come through the handle's read-ahead run, which holds
    // host bytes here too: a block call takes a few hundred characters of it.
    while (file.text_at < from || got < into.size()) {
        if (file.ahead_length == 0 || file.host_at < file.ahead_start ||
            file.host_at >= file.ahead_start + file.ahead_length) {
            file.ahead.resize(run_size);  // once per handle
            file.ahead_length = 0;
            const ssize_t n = pread_retried(file.fd, file.ahead.data(), run_size, off_t(file.host_at));
            if (n < 0)
                return false;
            if (n == 0)
                break;
            file.ahead_start = file.host_at;
            file.ahead_length = std::uint64_t(n);
        }
        const auto first = std::size_t(file.host_at - file.ahead_start);
        const bool skipping = file.text_at < from;
        const std::span<const std::uint8_t> run(file.ahead.data(), std::size_t(file.ahead_length));
        std::size_t at = first;
        const TextDecoded decoded = utf8_to_text(run, run.size() == run_size, at,
                                                 skipping ? nullptr : into.data() + got,
                                                 skipping ? std::size_t(from - file.text_at) : into.size() - got);
        if (!skipping)
            got += decoded.characters;
        file.text_at += decoded.characters;
        file.host_at += at - first;
        if (decoded.cut)
            file.ahead_length = 0;  // the next run begins with the character cut
    }
    return true;
}

bool HostFileSystem::seek_text(OpenFile& file, std::uint64_t from)
{
    // A few characters back from the last call: UTF-8 shows where each
    // begins, going back over its continuation bytes.
    constexpr std::uint64_t few = 4096;
    if (from < file.text_at && file.text_at - from <= few) {
        const std::uint64_t back = file.text_at - from;
        const std::uint64_t span = std::min(file.host_at, back * 4);
        std::vector<std::uint8_t> bytes(span);
        if (pread_retried(file.fd, bytes.data(), span, off_t(file.host_at - span)) == ssize_t(span)) {
            std::uint64_t at = span;
            std::uint64_t characters = 0;
            while (characters < back && at > 0)
                characters += (bytes[--at] & 0xC0) != 0x80 ? 1 : 0;
            if (characters == back) {
                file.host_at -= span - at;
                file.text_at = from;
                return true;
            }
        }
    }
    std::uint64_t got = 0;
    return read_text(file, from, {}, got) && file.text_at == from;
}

// Only whole characters go out, as many as the space left takes; a full
// host keeps those that end within the last whole allocation unit it took.
WriteResult HostFileSystem::write_text(OpenFile& file, FileControlBlock& fcb,
                                       std::uint16_t& count, HostError& error)
{
    const std::uint64_t record = record_size_of(fcb);
    const std::uint64_t first = load_le32(fcb.random_record);
    const std::uint64_t offset = first * record;
    const std::uint64_t bytes = count * record;
    if (offset != file.size) {
        // Characters of other lengths cannot be written over: only at the end.
        (void)flush(file);
        error.raise(0x0A, true);
        return WriteResult::DiskFull;
    }
    file.text_at = offset;
    file.host_at = file.host_size;
    file.ahead_length = 0;
    const auto encoded = std::make_unique_for_overwrite<std::uint8_t[]>(bytes * 3);
    std::uint8_t* const host = encoded.get();
    const std::size_t host_length = text_to_utf8(transfer_area.first(bytes), host);
    const std::uint64_t limit = faults.space_end(file.drive, file.host_size);
    const std::uint64_t start = file.host_at;
    bool full = start + host_length > limit;
    std::uint64_t wanted = full ? (limit > start ? limit - start : 0) : host_length;
    std::uint64_t put = 0;
    std::uint64_t reached = 0;  // the bytes on the host, kept or not
    // Into space taken ahead they wait, as a byte file's writes do: the
    // host has room for every one of them.
    const std::span<const std::uint8_t> whole_text(host, host_length);
    const bool may_wait = !full && space_taken(file, start + host_length);
    bool waiting = may_wait && hold(file, start, whole_text);
    if (!waiting) {
        if (!flush(file)) {
            error.raise(write_error_code(errno), true);
            return WriteResult::DiskFull;
        }
        waiting = may_wait && hold(file, start, whole_text);  // a new run, after the full one
    }
    if (waiting) {
        put = host_length;
        reached = put;
        wanted = 0;
    }
    while (put < wanted) {
        const ssize_t n = ::pwrite(file.fd, host + put, wanted - put, off_t(start + put));
        if (n >= 0) {
            put += std::uint64_t(n);
            reached = put;
        } else if (out_of_space(errno)) {
            full = true;
            const std::uint64_t unit_end =
                std::max(file.host_size, (start + put) / allocation_unit * allocation_unit);
            put = unit_end > start ? std::min(put, unit_end - start) : 0;
            break;
        } else if (errno != EINTR) {
            error.raise(write_error_code(errno), true);
            return WriteResult::DiskFull;
        }
    }
    // The characters whose every byte is on the disk count written.
    const bool ascii = host_length == bytes;  // each character one byte
    const bool whole = put == host_length;
    std::uint64_t characters = ascii ? put : whole ? bytes : 0;
    std::uint64_t kept = ascii || whole ? put : 0;
    while (characters < bytes) {
        char utf8[4];
        const auto n = std::uint64_t(text_byte_to_utf8(transfer_area[characters], utf8));
        if (kept + n > put)
            break;
        kept += n;
        ++characters;
    }
    characters = characters / record * record;
    const std::uint64_t old_host_size = file.host_size;
    file.host_size = std::max(old_host_size, start + kept);
    if (start + reached > file.host_size) {
        const int cut = ::ftruncate(file.fd, off_t(file.host_size));
        (void)cut;
    }
    faults.resize(file.drive, old_host_size, file.host_size);
    file.text_at = offset + characters;
    file.host_at = start + kept;
    file.size = std::max(file.size, file.text_at);
    file.written = file.written || characters != 0;
    count = std::uint16_t(characters / record);
    set_random_record(fcb, std::uint32_t(first + characters / record));
    set_file_size(fcb, file.size);
    if (!full)
        return WriteResult::Ok;
    faults.note_disk_full(file.drive);
    return WriteResult::DiskFull;
}

// A size in characters cuts the host file after that character's bytes
// (the rebuild of a recovered output cuts it to what the image counts on);
// a size beyond its characters would be no characters, and is refused.
WriteResult HostFileSystem::cut_text(OpenFile& file, FileControlBlock& fcb, HostError& error)
{
    const std::uint64_t size = std::uint64_t(load_le32(fcb.random_record)) * record_size_of(fcb);
    std::uint64_t got = 0;
    if (size > file.size || !read_text(file, size, {}, got)) {
        error.raise(0x0A, true);
        return WriteResult::DiskFull;
    }
    file.ahead_length = 0;
    file.reserved_end = 0;  // the cut frees what was taken ahead
    if (::ftruncate(file.fd, off_t(file.host_at)) != 0) {
        error.raise(write_error_code(errno), true);
        return WriteResult::DiskFull;
    }
    faults.resize(file.drive, file.host_size, file.host_at);
    file.host_size = file.host_at;
    file.size = size;
    file.written = true;
    set_file_size(fcb, size);
    return WriteResult::Ok;
}

TextFormat HostFileSystem::scan_file(OpenFile& file)
{
    (void)flush(file);
    return scan_host_file(file.fd);
}

void HostFileSystem::note_written_text(const OpenFile& file)
{
    struct stat info {};
    if (!transcoded(file) || ::fstat(file.fd, &info) != 0)
        return;
    last_written = {true,
                    std::uint64_t(info.st_dev),
                    std::uint64_t(info.st_ino),
                    std::uint64_t(info.st_size),
                    nanoseconds(info.st_mtim),
                    nanoseconds(info.st_ctim),
                    file.size};
}

bool HostFileSystem::written_text_unchanged(const OpenFile& file) const
{
    struct stat info {};
    const WrittenText& w = last_written;
    return w.known && ::fstat(file.fd, &info) == 0 && w.device == std::uint64_t(info.st_dev) &&
           w.inode == std::uint64_t(info.st_ino) && w.size == std::uint64_t(info.st_size) &&
           w.modified_ns == nanoseconds(info.st_mtim) && w.changed_ns == nanoseconds(info.st_ctim);
}

} // namespace veltrane
