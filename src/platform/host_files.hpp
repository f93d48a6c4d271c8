#pragma once
// The DOS file services on the host's file system: drives A: to D: are host
// directories; names are matched without regard to case; faults can be
// injected for tests. Both hosts use this one implementation.
#include <array>
#include <string>
#include <vector>

#include "platform/event_log.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

namespace veltrane {

class HostFileSystem final : public FileServices {
public:
    // Maps the drives (A: is start_dir unless given), takes the faults and
    // the log. False with a message for a bad fault or a missing directory.
    bool configure(const std::array<std::string, 4>& drive_dirs, const std::string& start_dir,
                   const std::vector<std::string>& faults, EventLog& log, ProcessServices& process,
                   std::string& error);
    // Reaches the command-line file: maps a drive to its directory when it is
    // not on one, and fills the program segment prefix's control block.
    bool resolve_command_line_file(const std::string& path, ProcessServices& process, std::string& error);

    std::uint8_t open(FileControlBlock& fcb) override;
    std::uint8_t close(FileControlBlock& fcb) override;
    std::uint8_t search_first(FileControlBlock& fcb) override;
    std::uint8_t remove(FileControlBlock& fcb) override;
    std::uint8_t create(FileControlBlock& fcb) override;
    std::uint8_t rename(std::span<std::uint8_t, 37> rename_block) override;
    void set_transfer_address(std::span<std::uint8_t> area) override;
    std::uint8_t file_size(FileControlBlock& fcb) override;
    ReadResult random_block_read(FileControlBlock& fcb, std::uint16_t& count) override;
    WriteResult random_block_write(FileControlBlock& fcb, std::uint16_t& count) override;
    std::uint8_t parse_name(std::span<const std::uint8_t> text, FileControlBlock& fcb, std::uint8_t control,
                            std::size_t& consumed) override;
    std::uint8_t select_disk(std::uint8_t drive) override;
    std::uint8_t current_disk() override;

private:
    std::array<std::string, 4> drives;
    std::uint8_t default_drive = 0;
    std::span<std::uint8_t> transfer_area;
    EventLog* log = nullptr;
    ProcessServices* process = nullptr;
};

} // namespace veltrane
