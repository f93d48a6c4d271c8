// TEMPORARY START (see temporary_start.hpp): display check, buffer set-up,
// and a plain read of the command-line file with the loader's byte rules.
#include "session/temporary_start.hpp"

#include <array>
#include <cstring>

#include "buffer/line_store.hpp"
#include "data_area.hpp"
#include "screen/display.hpp"

namespace veltrane {

namespace {

constexpr char unsupported_display[] = "Display configuration NOT supported-- Editor terminated.$";

// Appends one input byte: carriage returns and NUL are dropped, 0xFF becomes
// a blank, a line that reaches 139 characters is broken. False at 0x1A.
bool take_byte(TextBuffer& text, std::uint8_t byte, std::uint8_t& line_length, std::uint16_t limit)
{
    if (byte == 0x1A)
        return false;
    if (byte == 0x0D || byte == 0x00)
        return true;
    if (text.end + 2 > limit)
        return false;
    if (byte == 0x0A) {
        text.bytes[text.end++] = 0x0A;
        line_length = 0;
        return true;
    }
    text.bytes[text.end++] = byte == 0xFF ? 0x20 : byte;
    if (++line_length == longest_line) {
        text.bytes[text.end++] = 0x0A;
        line_length = 0;
    }
    return true;
}

} // namespace

void temporary_start_up(DataArea& data)
{
    if (!identify_display_mode(data) && !set_display_mode(data, DisplayCode::BlackWhite)) {
        data.platform.process.print_dollar_string(unsupported_display);
        data.platform.process.terminate(1);
    }
    data.screen.display.startup_code = data.screen.display.code;
    set_up_buffer(data.buffer, data.options, data.platform.process.top_of_memory_paragraphs);
    data.session.edit_mode = EditMode::TextEditing;
}

bool temporary_load_input(DataArea& data)
{
    FileControlBlock fcb{};
    std::memcpy(&fcb, data.platform.process.command_line_fcb.data(), sizeof fcb);
    if (fcb.name[0] == 0 || fcb.name[0] == ' ' || data.platform.files.open(fcb) != 0)
        return true;
    std::array<std::uint8_t, 512> block{};
    data.platform.files.set_transfer_address(block);
    fcb.record_size = {0x00, 0x02};
    fcb.random_record = {};
    TextBuffer& text = data.buffer.text;
    std::uint8_t line_length = 0;
    bool whole_file = true;
    for (bool more = true; more;) {
        std::uint16_t count = 1;
        const ReadResult result = data.platform.files.random_block_read(fcb, count);
        if (count == 0)
            break;
        for (std::uint8_t byte : block) {
            if (!take_byte(text, byte, line_length, text.load_limit)) {
                whole_file = byte == 0x1A;
                more = false;
                break;
            }
        }
        more = more && result == ReadResult::Ok;
    }
    if (line_length != 0)
        text.bytes[text.end++] = 0x0A;
    data.platform.files.close(fcb);
    text.free = std::uint16_t(text.capacity - text.end);
    check_free_space(data.buffer);
    return whole_file;
}

} // namespace veltrane
