// A first, minimal form of the host file services: open and read on the
// mapped drives. The file-layer work replaces it with the full set.
#include "platform/host_files.hpp"

#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {

namespace {

std::string fcb_name(const FileControlBlock& fcb)
{
    std::string name;
    for (std::uint8_t c : fcb.name)
        if (c != ' ')
            name += char(c);
    std::string ext;
    for (std::uint8_t c : fcb.extension)
        if (c != ' ')
            ext += char(c);
    return ext.empty() ? name : name + "." + ext;
}

bool same_name(const char* a, const std::string& b)
{
    return strcasecmp(a, b.c_str()) == 0;
}

int stored_handle(const FileControlBlock& fcb)
{
    int fd = 0;
    std::memcpy(&fd, fcb.reserved.data(), sizeof fd);
    return fd - 1;
}

void store_handle(FileControlBlock& fcb, int fd)
{
    const int stored = fd + 1;
    std::memcpy(fcb.reserved.data(), &stored, sizeof stored);
}

void fill_fcb_name(FileControlBlock& fcb, const std::string& base)
{
    fcb.name.fill(' ');
    fcb.extension.fill(' ');
    const std::size_t dot = base.rfind('.');
    const std::string stem = base.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : base.substr(dot + 1);
    for (std::size_t i = 0; i < stem.size() && i < 8; ++i)
        fcb.name[i] = std::uint8_t(std::toupper(static_cast<unsigned char>(stem[i])));
    for (std::size_t i = 0; i < ext.size() && i < 3; ++i)
        fcb.extension[i] = std::uint8_t(std::toupper(static_cast<unsigned char>(ext[i])));
}

} // namespace

bool HostFileSystem::configure(const std::array<std::string, 4>& drive_dirs, const std::string& start_dir,
                               const std::vector<std::string>&, EventLog& event_log,
                               ProcessServices& process_services, std::string&)
{
    drives = drive_dirs;
    if (drives[0].empty())
        drives[0] = start_dir;
    log = &event_log;
    process = &process_services;
    return true;
}

bool HostFileSystem::resolve_command_line_file(const std::string& path, ProcessServices& process_services,
                                               std::string&)
{
    FileControlBlock fcb{};
    const std::size_t slash = path.rfind('/');
    fill_fcb_name(fcb, slash == std::string::npos ? path : path.substr(slash + 1));
    if (slash != std::string::npos) {
        drives[1] = path.substr(0, slash);
        fcb.drive = 2;
    }
    std::memcpy(process_services.command_line_fcb.data(), &fcb, sizeof fcb);
    std::strncpy(process_services.command_line_name.data(), path.c_str(),
                 process_services.command_line_name.size() - 1);
    return true;
}

std::uint8_t HostFileSystem::open(FileControlBlock& fcb)
{
    const std::uint8_t drive = fcb.drive == 0 ? default_drive : std::uint8_t(fcb.drive - 1);
    if (drive > 3 || drives[drive].empty())
        return 0xFF;
    const std::string wanted = fcb_name(fcb);
    DIR* dir = opendir(drives[drive].c_str());
    if (!dir)
        return 0xFF;
    std::string found;
    while (dirent* entry = readdir(dir))
        if (same_name(entry->d_name, wanted)) {
            found = entry->d_name;
            break;
        }
    closedir(dir);
    if (found.empty())
        return 0xFF;
    const int fd = ::open((drives[drive] + "/" + found).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0xFF;
    struct stat info {};
    fstat(fd, &info);
    store_handle(fcb, fd);
    fcb.record_size = {128, 0};
    const auto size = std::uint32_t(info.st_size);
    fcb.file_size = {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16), std::uint8_t(size >> 24)};
    return 0;
}

std::uint8_t HostFileSystem::close(FileControlBlock& fcb)
{
    const int fd = stored_handle(fcb);
    if (fd < 0)
        return 0xFF;
    ::close(fd);
    store_handle(fcb, -1);
    return 0;
}

ReadResult HostFileSystem::random_block_read(FileControlBlock& fcb, std::uint16_t& count)
{
    const int fd = stored_handle(fcb);
    const std::size_t record = std::size_t(fcb.record_size[0] | (fcb.record_size[1] << 8));
    const std::uint32_t first = std::uint32_t(fcb.random_record[0] | (fcb.random_record[1] << 8) |
                                              (fcb.random_record[2] << 16) | (fcb.random_record[3] << 24));
    const std::size_t wanted = std::size_t(count) * record;
    if (fd < 0 || wanted > transfer_area.size()) {
        count = 0;
        return ReadResult::SegmentWrap;
    }
    const ssize_t got = pread(fd, transfer_area.data(), wanted, off_t(first) * off_t(record));
    const std::size_t bytes = got < 0 ? 0 : std::size_t(got);
    const std::size_t whole = bytes / record;
    const bool partial = bytes % record != 0;
    if (partial)
        std::memset(transfer_area.data() + bytes, 0, record - bytes % record);
    count = std::uint16_t(whole + (partial ? 1 : 0));
    const std::uint32_t next = first + count;
    fcb.random_record = {std::uint8_t(next), std::uint8_t(next >> 8), std::uint8_t(next >> 16), std::uint8_t(next >> 24)};
    if (bytes == wanted)
        return ReadResult::Ok;
    return bytes == 0 ? ReadResult::EndNoData : ReadResult::EndPartial;
}

std::uint8_t HostFileSystem::search_first(FileControlBlock&) { return 0xFF; }
std::uint8_t HostFileSystem::remove(FileControlBlock&) { return 0xFF; }
std::uint8_t HostFileSystem::create(FileControlBlock&) { return 0xFF; }
std::uint8_t HostFileSystem::rename(std::span<std::uint8_t, 37>) { return 0xFF; }
void HostFileSystem::set_transfer_address(std::span<std::uint8_t> area) { transfer_area = area; }
std::uint8_t HostFileSystem::file_size(FileControlBlock&) { return 0xFF; }
WriteResult HostFileSystem::random_block_write(FileControlBlock&, std::uint16_t& count)
{
    count = 0;
    return WriteResult::DiskFull;
}
std::uint8_t HostFileSystem::parse_name(std::span<const std::uint8_t>, FileControlBlock&, std::uint8_t,
                                        std::size_t& consumed)
{
    consumed = 0;
    return 0xFF;
}
std::uint8_t HostFileSystem::select_disk(std::uint8_t drive)
{
    if (drive < 4)
        default_drive = drive;
    return 4;
}
std::uint8_t HostFileSystem::current_disk() { return default_drive; }

} // namespace veltrane
