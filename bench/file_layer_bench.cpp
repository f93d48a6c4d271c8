// The file layer's own share of END: a 100 MB file loaded and written in
// segments through file services that keep the file in memory, so that no
// host call is counted. Prints the time and the throughput; end_bench.sh
// measures the same END through the host file system.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "files/file_slots.hpp"
#include "files/load_lines.hpp"
#include "files/segments.hpp"

namespace {

using namespace veltrane;

// Two files, the input (handle 1) and the output (handle 2); calls that the
// bench does not make fail.
class MemoryServices final : public FileServices {
public:
    // main fills input before the clock starts and afterwards compares it with output, so both are
    // open to it.
    std::vector<std::uint8_t> input, output;

    std::uint8_t open(FileControlBlock &fcb) override { return attach(fcb); }
    // Clears the byte that attach sets to 1, which is the one trace an open file leaves in its
    // control block.
    std::uint8_t close(FileControlBlock &fcb) override
    {
        fcb.reserved[0] = 0;
        return 0;
    }
    std::uint8_t search_first(FileControlBlock &) override { return 0xFF; }
    std::uint8_t remove(FileControlBlock &) override { return 0; }
    // clear() empties the output but keeps its capacity, so the memory main touched beforehand is
    // still there for the writes.
    std::uint8_t create(FileControlBlock &fcb) override
    {
        output.clear();
        return attach(fcb);
    }
    std::uint8_t rename(std::span<std::uint8_t, 37>) override { return 0; }
    // Keeps a view of the area, not a copy. Block reads and writes go through it without comparing
    // its size with their count, so it must be set first and hold at least count bytes.
    void set_transfer_address(std::span<std::uint8_t> area) override { transfer = area; }
    std::uint8_t file_size(FileControlBlock &) override { return 0xFF; }
    // A record counts as one byte, and count goes in as the wish and comes back as what was read.
    // With 100 bytes of input, position 90 and count 20, it copies 10, moves to 100 and returns
    // EndPartial; the next call gets 0 bytes and EndNoData.
    ReadResult random_block_read(FileControlBlock &fcb, std::uint16_t &count) override
    {
        const std::size_t at = position(fcb);
        // Testing the position first keeps the unsigned subtraction from wrapping when it lies
        // past the end.
        const std::size_t have =
            at >= input.size() ? 0 : std::min<std::size_t>(count, input.size() - at);
        std::memcpy(transfer.data(), input.data() + at, have);
        // Has to be worked out before count is overwritten with the bytes read.
        const bool whole = have == count;
        count = std::uint16_t(have);
        set_position(fcb, at + have);
        return whole ? ReadResult::Ok : have == 0 ? ReadResult::EndNoData : ReadResult::EndPartial;
    }
    WriteResult random_block_write(FileControlBlock &fcb, std::uint16_t &count) override
    {
        const std::size_t at = position(fcb);
        // The file only grows here: a write inside it replaces bytes and leaves the length alone,
        // and one that starts past the end leaves zeros in between.
        if (output.size() < at + count)
            output.resize(at + count);
        std::memcpy(output.data() + at, transfer.data(), count);
        set_position(fcb, at + count);
        return WriteResult::Ok;
    }
    std::uint8_t parse_name(std::span<const std::uint8_t>, FileControlBlock &, std::uint8_t,
                            std::size_t &consumed) override
    {
        consumed = 0;
        return 0xFF;
    }
    std::uint8_t select_disk(std::uint8_t) override { return 4; }
    std::uint8_t current_disk() override { return 0; }

private:
    std::span<std::uint8_t> transfer;
    // The random record is left as it is, so opening a file does not rewind it.
    static std::uint8_t attach(FileControlBlock &fcb)
    {
        fcb.drive = 1;
        fcb.reserved[0] = 1;
        return 0;
    }
    // Four bytes, lowest first: 0, 0, 0x10, 0 give 0x100000, or 1,048,576. Each byte is widened
    // before its shift, so a high top byte cannot run into the sign of an int.
    static std::size_t position(const FileControlBlock &fcb)
    {
        const auto &r = fcb.random_record;
        return std::size_t(r[0]) | std::size_t(r[1]) << 8 | std::size_t(r[2]) << 16 |
               std::size_t(r[3]) << 24;
    }
    // The reverse of position; bits above the 32nd are dropped, so a file must stay below 4 GB.
    static void set_position(FileControlBlock &fcb, std::size_t at)
    {
        for (std::size_t i = 0; i < 4; ++i)
            fcb.random_record[i] = std::uint8_t(at >> (8 * i));
    }
};

struct Quiet final : public ProcessServices {
    void print_dollar_string(const char *) override {}

protected:
    // Returns to its caller, so a request to end the process does not stop the bench before its
    // figures are printed.
    void end_process(int) override {}
};

struct NoKeys final : public KeyboardDevice {
    bool key_waiting(BiosKey &) override { return false; }
    // Answers at once with a space, so a read cannot hang the run.
    BiosKey read_key() override { return {' ', 0x39}; }
    void wait_for_input(std::uint8_t) override {}
};

struct NoSound final : public SoundDevice {
    void tone(std::uint16_t, std::uint8_t) override {}
};

struct NoPrinter final : public PrinterDevice {
    std::uint8_t print_byte(std::uint8_t, std::uint8_t) override { return 0x90; }
    std::uint8_t initialise(std::uint8_t) override { return 0x90; }
    std::uint8_t status(std::uint8_t) override { return 0x90; }
};

// Lines of 20 to 119 characters with tabs, CR LF ends, as end_bench.sh makes them.
std::vector<std::uint8_t> text_of(std::size_t size)
{
    // The fixed seed gives the same text on each run, which keeps the figures comparable.
    std::mt19937 random(3);
    std::vector<std::uint8_t> text;
    // The last line can overshoot size by at most 120 bytes (119 characters and CR LF, begun one
    // byte short), so 200 spare bytes avoid a reallocation.
    text.reserve(size + 200);
    while (text.size() < size) {
        const auto length = 20 + random() % 100;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(i % 17 == 0 ? '\t' : std::uint8_t('a' + random() % 26));
        text.push_back('\r');
        text.push_back('\n');
    }
    return text;
}

} // namespace

int main()
{
    VideoDevice video;
    NoKeys keyboard;
    NoSound sound;
    Quiet process;
    MemoryServices files;
    NoPrinter printer;
    Platform platform{video, keyboard, sound, process, files, printer};
    auto data = std::make_unique<DataArea>(DataArea{platform});
    DataArea &d = *data;
    video.set_mode(3);
    identify_display_mode(d);
    files.input = text_of(100u * 1024 * 1024);
    // The output's memory is touched beforehand: its page faults are not the layer's cost.
    files.output.assign(files.input.size() + 1024, 0);
    files.output.clear();
    init_file_slots(d.files);
    set_up_buffer(d.buffer, d.options, 0x1000);
    reset_pools(d.buffer);
    FileSlot &in = slot_of(d.files, SlotId::Input);
    FileSlot &out = slot_of(d.files, SlotId::Output);
    in.status = out.status = slot_status::defined;
    // Evaluated left to right: the output is created only once the input is open, and the first
    // failure ends the run with status 1 and no figures.
    if (!open_slot(d, in) || !create_slot(d, out) || !flush_and_close(d, out))
        return 1;
    release_input(d);

    // The clock starts after the text is made and the slots are set up, so only the first load and
    // END are timed.
    const auto start = std::chrono::steady_clock::now();
    load_lines(d, as_many_as_fit);
    // The bench edits nothing, so the flag is raised by hand for run_end to find a changed buffer.
    d.buffer.text.flags |= buffer_flag::modified;
    run_end(d);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    // The output is expected to be one byte longer than the input. The size is tested first, so
    // std::equal cannot read past the output; the value of the extra byte is not compared.
    const bool exact = files.output.size() == files.input.size() + 1 &&
                       std::equal(files.input.begin(), files.input.end(), files.output.begin());
    std::printf("file layer alone: END of %zu bytes in %.3f s (%.0f MB/s), output %s\n",
                files.input.size(), elapsed.count(),
                double(files.input.size()) / 1e6 / elapsed.count(), exact ? "exact" : "WRONG");
    return exact ? 0 : 1;
}
