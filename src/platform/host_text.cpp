// The format of an open host file's text: the whole file scanned at the
// first ask, in large reads past the block runs, and kept with the handle.
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/host_files.hpp"

namespace veltrane {

namespace {

constexpr std::size_t scan_piece = 1 << 20;

} // namespace

TextFormat HostFileSystem::text_format(const FileControlBlock& fcb)
{
    OpenFile* file = handle_of(fcb);
    if (file == nullptr)
        return new_files;
    if (!file->format_known) {
        file->format = file->created ? new_files : scan_file(*file);
        file->format_known = true;
    }
    return file->format;
}

// A read that fails ends the scan where it is: the load meets the same
// failure and reports it.
TextFormat HostFileSystem::scan_file(OpenFile& file)
{
    (void)flush(file);
    FormatScan scan;
    std::vector<std::uint8_t> piece(scan_piece);
    std::uint64_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(file.fd, piece.data(), piece.size(), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        scan_text(scan, std::span(piece).first(std::size_t(n)));
        offset += std::uint64_t(n);
    }
    return finish_scan(scan);
}

} // namespace veltrane
