#pragma once
// File services in memory for the file layer's tests: four drives of named
// files, DOS return codes, and faults to inject: a drive that fills after N
// more bytes (whole 512-byte records that fit are written), a full directory,
// and critical errors on reading or writing that ask the installed handler
// and fail the call on P, as the hosts do.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/process.hpp"

namespace veltrane::test {

class MemoryFiles final : public FileServices {
public:
    using Bytes = std::vector<std::uint8_t>;

    // "A:NAME.EXT" in upper case.
    std::map<std::string, Bytes> files;
    std::array<long, 4> space{-1, -1, -1, -1}; // bytes left per drive, -1 without limit
    std::array<bool, 4> directory_full{};
    ProcessServices *process = nullptr; // its vector receives the critical errors
    // A critical error on the next calls that read (or write) a byte at or past at_byte.
    struct Fault {
        bool writing = false;
        std::uint8_t code = 0;
        std::uint64_t at_byte = 0;
        int times = 0; // calls that fail before the fault clears; 0 disables it
    };
    Fault fault{};
    int critical_calls = 0;
    std::map<std::string, std::uint32_t> reported_size; // the size an open reports instead
    bool byte_granular = false; // a write that does not fit writes every byte that fits
    std::string open_fails;     // opens of this file report "not found", as with the diskette out
    int rename_errors = 0;      // renames that raise "drive not ready" first
    // The results of the next commits, one a call (Done when none is left).
    // A commit that is not Done turns what the file took since its last
    // Done commit (bytes added, or written over) into zeros, as a host that
    // dropped the pages of a failed fsync reads them back.
    std::vector<CommitResult> commit_results;
    int commits = 0;

    static std::string key_of(const FileControlBlock &fcb)
    {
        auto trim = [](auto field) {
            std::string s(field.begin(), field.end());
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            return s;
        };
        const int drive = fcb.drive == 0 ? 1 : fcb.drive;
        std::string key = std::string(1, char('@' + drive)) + ":" + trim(fcb.name);
        const std::string ext = trim(fcb.extension);
        if (!ext.empty())
            key += "." + ext;
        return key;
    }
    static std::string key_of(const std::string &name) { return name; }

    std::uint8_t open(FileControlBlock &fcb) override
    {
        const auto it = files.find(key_of(fcb));
        if (it == files.end() || key_of(fcb) == open_fails)
            return 0xFF;
        attach(fcb);
        return 0;
    }
    // Opened for reading alone: the block is marked, and a write through it writes nothing.
    std::uint8_t open_for_reading(FileControlBlock &fcb) override
    {
        const std::uint8_t result = open(fcb);
        if (result == 0)
            fcb.reserved[2] = reading_mark;
        return result;
    }
    std::uint8_t close(FileControlBlock &fcb) override
    {
        const bool was_open = fcb.reserved[7] == 0x5A;
        fcb.reserved.fill(0);
        return was_open ? 0 : 0xFF;
    }
    std::uint8_t search_first(FileControlBlock &fcb) override
    {
        if (files.count(key_of(fcb)) == 0)
            return 0xFF;
        if (!transfer.empty())
            transfer[0] = fcb.drive;
        return 0;
    }
    std::uint8_t remove(FileControlBlock &fcb) override
    {
        const auto it = files.find(key_of(fcb));
        if (it == files.end())
            return 0xFF;
        give_back(drive_index(fcb), it->second.size());
        files.erase(it);
        return 0;
    }
    std::uint8_t create(FileControlBlock &fcb) override
    {
        const std::string key = key_of(fcb);
        const auto it = files.find(key);
        if (it == files.end() && directory_full[drive_index(fcb)])
            return 0xFF;
        if (it != files.end())
            give_back(drive_index(fcb), it->second.size());
        files[key].clear();
        synced[key] = 0;
        attach(fcb);
        return 0;
    }
    std::uint8_t rename(std::span<std::uint8_t, 37> block) override
    {
        FileControlBlock from{}, to{};
        from.drive = to.drive = block[0];
        std::copy_n(block.begin() + 1, 8, from.name.begin());
        std::copy_n(block.begin() + 9, 3, from.extension.begin());
        std::copy_n(block.begin() + 17, 8, to.name.begin());
        std::copy_n(block.begin() + 25, 3, to.extension.begin());
        if (rename_errors > 0) {
            --rename_errors;
            ++critical_calls;
            if (process && process->critical_error_vector.handler &&
                process->critical_error_vector.handler(
                    process->critical_error_vector.context,
                    {2, std::uint8_t(drive_index(from)), true}) == CriticalAnswer::Pass)
                return 0xFF;
        }
        const auto it = files.find(key_of(from));
        if (it == files.end() || files.count(key_of(to)) != 0)
            return 0xFF;
        Bytes bytes = std::move(it->second);
        files.erase(it);
        files[key_of(to)] = std::move(bytes);
        return 0;
    }
    void set_transfer_address(std::span<std::uint8_t> area) override { transfer = area; }
    std::uint8_t file_size(FileControlBlock &fcb) override
    {
        const auto it = files.find(key_of(fcb));
        if (it == files.end())
            return 0xFF;
        store32(fcb.random_record, std::uint32_t(it->second.size()));
        return 0;
    }
    ReadResult random_block_read(FileControlBlock &fcb, std::uint16_t &count) override
    {
        Bytes *file = attached(fcb);
        const std::uint32_t at = load32(fcb.random_record);
        if (!file) {
            count = 0;
            return ReadResult::EndNoData;
        }
        const std::uint64_t end = std::uint64_t(at) + count;
        if (!fault.writing && hits(at, end) && !retried(fcb, false)) {
            count = 0;
            return ReadResult::EndNoData;
        }
        const std::size_t have =
            at >= file->size() ? 0 : std::min<std::size_t>(count, file->size() - at);
        std::copy_n(file->begin() + std::ptrdiff_t(std::min<std::size_t>(at, file->size())), have,
                    transfer.begin());
        const bool whole = have == count;
        count = std::uint16_t(have);
        store32(fcb.random_record, at + count);
        return whole ? ReadResult::Ok : have == 0 ? ReadResult::EndNoData : ReadResult::EndPartial;
    }
    WriteResult random_block_write(FileControlBlock &fcb, std::uint16_t &count) override
    {
        Bytes *file = attached(fcb);
        const std::uint32_t at = load32(fcb.random_record);
        if (!file) {
            count = 0;
            return WriteResult::DiskFull;
        }
        if (fcb.reserved[2] == reading_mark) {
            count = 0;
            return WriteResult::DiskFull;
        }
        const int drive = drive_index(fcb);
        if (count == 0) {
            if (at < file->size())
                give_back(drive, file->size() - at);
            file->resize(at);
            return WriteResult::Ok;
        }
        if (fault.writing && hits(at, std::uint64_t(at) + count) && !retried(fcb, true)) {
            count = 0;
            return WriteResult::DiskFull;
        }
        const auto [range, fresh] =
            dirty.try_emplace(keys[attached_index(fcb) - 1], at, std::size_t(at) + count);
        if (!fresh)
            range->second = {std::min<std::size_t>(range->second.first, at),
                             std::max<std::size_t>(range->second.second, std::size_t(at) + count)};
        std::uint64_t fits = count;
        const std::uint64_t growth = at + count > file->size() ? at + count - file->size() : 0;
        if (space[drive] >= 0 && growth > std::uint64_t(space[drive])) {
            const std::uint64_t room = file->size() + std::uint64_t(space[drive]);
            fits =
                room > at ? (room - at) / (byte_granular ? 1 : 512) * (byte_granular ? 1 : 512) : 0;
        }
        if (file->size() < at + fits) {
            if (space[drive] >= 0)
                space[drive] -= long(at + fits - file->size());
            file->resize(at + fits);
        }
        std::copy_n(transfer.begin(), fits, file->begin() + at);
        const bool whole = fits == count;
        count = std::uint16_t(fits);
        store32(fcb.random_record, std::uint32_t(at + fits));
        return whole ? WriteResult::Ok : WriteResult::DiskFull;
    }
    CommitResult commit(FileControlBlock &fcb) override
    {
        Bytes *file = attached(fcb);
        if (!file)
            return CommitResult::Failed;
        ++commits;
        CommitResult result = CommitResult::Done;
        if (!commit_results.empty()) {
            result = commit_results.front();
            commit_results.erase(commit_results.begin());
        }
        const std::string &key = keys[attached_index(fcb) - 1];
        const auto zero = [&](std::size_t from, std::size_t to) {
            to = std::min(to, file->size());
            if (from < to)
                std::fill(file->begin() + std::ptrdiff_t(from), file->begin() + std::ptrdiff_t(to),
                          std::uint8_t(0));
        };
        if (result != CommitResult::Done) {
            const auto found = synced.find(key);  // none: the file was not made here
            if (found != synced.end())
                zero(found->second, file->size());
            if (const auto written = dirty.find(key); written != dirty.end())
                zero(written->second.first, written->second.second);
        } else {
            synced[key] = file->size();
        }
        dirty.erase(key);
        return result;
    }
    std::uint8_t parse_name(std::span<const std::uint8_t>, FileControlBlock &, std::uint8_t,
                            std::size_t &consumed) override
    {
        consumed = 0;
        return 0xFF;
    }
    std::uint8_t select_disk(std::uint8_t) override { return 4; }
    std::uint8_t current_disk() override { return 0; }

    // Test helpers.
    void put(const std::string &key, const std::string &bytes)
    {
        files[key] = Bytes(bytes.begin(), bytes.end());
    }
    std::string text(const std::string &key) const
    {
        const auto it = files.find(key);
        return it == files.end() ? std::string("<none>")
                                 : std::string(it->second.begin(), it->second.end());
    }
    bool has(const std::string &key) const { return files.count(key) != 0; }

    static bool opened_for_reading(const FileControlBlock &fcb)
    {
        return fcb.reserved[7] == 0x5A && fcb.reserved[2] == reading_mark;
    }

private:
    static constexpr std::uint8_t reading_mark = 0x52;
    std::span<std::uint8_t> transfer;
    // Opens keep the file's key in a table; the block holds its index.
    std::vector<std::string> keys;
    std::map<std::string, std::size_t> synced;  // a file's size at its last Done commit
    // The bytes written since then, first to end.
    std::map<std::string, std::pair<std::size_t, std::size_t>> dirty;

    static int drive_index(const FileControlBlock &fcb)
    {
        return (fcb.drive == 0 ? 1 : fcb.drive) - 1;
    }
    void attach(FileControlBlock &fcb)
    {
        if (fcb.drive == 0)
            fcb.drive = 1;
        keys.push_back(key_of(fcb));
        fcb.reserved.fill(0);
        fcb.reserved[0] = std::uint8_t(keys.size());
        fcb.reserved[1] = std::uint8_t(keys.size() >> 8);
        fcb.reserved[7] = 0x5A;
        const Bytes &bytes = files[key_of(fcb)];
        const auto shown = reported_size.find(key_of(fcb));
        store32(fcb.file_size,
                shown != reported_size.end() ? shown->second : std::uint32_t(bytes.size()));
        fcb.record_size = {0x80, 0};
    }
    static std::size_t attached_index(const FileControlBlock &fcb)
    {
        return std::size_t(fcb.reserved[0] | fcb.reserved[1] << 8);
    }
    Bytes *attached(FileControlBlock &fcb)
    {
        if (fcb.reserved[7] != 0x5A)
            return nullptr;
        const std::size_t index = attached_index(fcb);
        if (index == 0 || index > keys.size())
            return nullptr;
        const auto it = files.find(keys[index - 1]);
        return it == files.end() ? nullptr : &it->second;
    }
    void give_back(int drive, std::size_t bytes)
    {
        if (space[drive] >= 0)
            space[drive] += long(bytes);
    }
    bool hits(std::uint64_t from, std::uint64_t to) const
    {
        return fault.times > 0 && to > fault.at_byte && from <= fault.at_byte;
    }
    // Asks the handler; true when the user answered R and the fault is gone.
    bool retried(const FileControlBlock &fcb, bool writing)
    {
        for (;;) {
            ++critical_calls;
            CriticalAnswer answer = CriticalAnswer::Pass;
            if (process && process->critical_error_vector.handler)
                answer = process->critical_error_vector.handler(
                    process->critical_error_vector.context,
                    {fault.code, std::uint8_t(drive_index(fcb)), writing});
            --fault.times;
            if (answer == CriticalAnswer::Pass)
                return false;
            if (fault.times <= 0)
                return true;
        }
    }
    static std::uint32_t load32(const std::array<std::uint8_t, 4> &b)
    {
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
               std::uint32_t(b[3]) << 24;
    }
    static void store32(std::array<std::uint8_t, 4> &b, std::uint32_t v)
    {
        for (std::size_t i = 0; i < 4; ++i)
            b[i] = std::uint8_t(v >> (8 * i));
    }
};

} // namespace veltrane::test
