// EOPEN, ECLOSE and the extract write of the E and EE line commands. The
// EXTRACT slot is Defined from EOPEN to its end and closed between writes.
// Reads the shared TokenList and the text; writes only the EXTRACT slot.
#include "files/extract.hpp"

#include <algorithm>

#include "commands/parse_values.hpp"
#include "commands/tokenize.hpp"
#include "data_area.hpp"
#include "files/file_commands.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "options/line_limits.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

namespace {

constexpr std::uint8_t carriage_return = 0x0D;

FileSlot& extract_slot(DataArea& data)
{
    return slot_of(data.files, SlotId::Extract);
}

bool ask_yes(DataArea& data, FileMessage question)
{
    std::uint8_t reply = 0;
    while (reply != 'Y' && reply != 'N')
        reply = ask_reply(data, message_text(question));
    return reply == 'Y';
}

// ECLOSE's work, also for EOPEN over an open file: true when the end mark
// was written and the file closed.
bool end_extract(DataArea& data)
{
    FileSlot& slot = extract_slot(data);
    const bool ended = reopen_slot(data, slot) && close_final(data, slot);
    if (!ended)
        close_slot(data, slot);  // no handle stays behind a failed end
    slot.status = 0;
    return ended;
}

// A file the editor is working with must not be emptied as the extract
// file: its text would be lost.
bool names_file_in_use(DataArea& data, const FileSlot& extract)
{
    for (const SlotId id : {SlotId::Input, SlotId::Output, SlotId::Checkpoint, SlotId::Profile}) {
        const FileSlot& other = slot_of(data.files, id);
        if ((other.status & slot_status::defined) == 0 && id != SlotId::Checkpoint)
            continue;
        if (drive_number(data, other) == drive_number(data, extract) &&
            other.fcb.name == extract.fcb.name && other.fcb.extension == extract.fcb.extension)
            return true;
        if (data.platform.files.same_host_file(other.fcb, extract.fcb))
            return true;
    }
    return false;
}

bool file_exists(DataArea& data, FileSlot& slot)
{
    data.platform.files.set_transfer_address(slot_of(data.files, SlotId::Merge).read_area);
    begin_dos_call(data, slot);
    FileControlBlock probe = slot.fcb;
    const std::uint8_t result = data.platform.files.search_first(probe);
    return !took_pending_error(data) && result == 0;
}

// The name of EOPEN into the cleared block; false with the message.
bool take_name(DataArea& data, FileSlot& slot)
{
    slot.fcb = FileControlBlock{};
    slot.fcb.name.fill(' ');
    slot.fcb.extension.fill(' ');
    const TokenList& tokens = data.commands.tokens;
    if (tokens.count != 2) {
        show_error(data, tokens.count < 2 ? message_text(FileMessage::FileNameRequired)
                                          : message_text(CommandMessage::TooManyParameters));
        return false;
    }
    const std::span<const std::uint8_t> line(data.commands.command_line.text);
    const FileSpecResult parsed = parse_file_spec(token_word(line, tokens, 2), slot.fcb);
    if (parsed != FileSpecResult::Ok) {
        show_error(data, message_text(file_spec_message(parsed)));
        return false;
    }
    if (names_file_in_use(data, slot)) {
        show_error(data, message_text(FileMessage::ExtractIsInUse));
        return false;
    }
    return true;
}

// Appends one byte; a full buffer goes to the file.
bool put_byte(DataArea& data, FileSlot& slot, std::uint8_t b)
{
    slot.write_area[slot.write_cursor++] = b;
    --slot.write_free;
    return slot.write_free != 0 || write_block(data, slot);
}

} // namespace

CommandResult cmd_eopen(DataArea& data)
{
    FileSlot& slot = extract_slot(data);
    if ((slot.status & slot_status::defined) != 0) {
        if (!ask_yes(data, FileMessage::ExtractOpenAsk))
            return CommandResult::Done;
        (void)end_extract(data);
    }
    if (!take_name(data, slot))
        return CommandResult::Done;
    if (file_exists(data, slot) && !ask_yes(data, FileMessage::ExtractExistsAsk))
        return CommandResult::Done;
    slot.status = slot_status::defined;
    if (!create_slot(data, slot) || !flush_and_close(data, slot)) {
        close_slot(data, slot);
        slot.status = 0;
        return CommandResult::Done;
    }
    // A new text whose characters are the text's: UTF-8 from a UTF-8 text,
    // bytes from any other.
    slot.format = data.platform.files.new_text_format_of_host();
    slot.format.encoding = slot_of(data.files, SlotId::Input).format.encoding;
    play(data, Service::ClickHigh);
    return CommandResult::Done;
}

CommandResult cmd_eclose(DataArea& data)
{
    if ((extract_slot(data).status & slot_status::defined) == 0) {
        show_error(data, message_text(FileMessage::ExtractNotOpen));
        return CommandResult::Done;
    }
    if (end_extract(data))
        play(data, Service::ClickHigh);
    return CommandResult::Done;
}

bool extract_lines(DataArea& data, std::uint16_t first, std::uint16_t length)
{
    FileSlot& slot = extract_slot(data);
    const TextBuffer& text = data.buffer.text;
    if ((slot.status & slot_status::defined) == 0) {
        show_error(data, message_text(FileMessage::ExtractCancelled));
        return false;
    }
    if (text.start == text.end) {
        show_error(data, message_text(FileMessage::BufferEmpty));
        return false;
    }
    if (!reopen_slot(data, slot))
        return false;
    const std::uint32_t end = std::min<std::uint32_t>(std::uint32_t(first) + length, text.end);
    bool written = true;
    for (std::uint32_t at = first; at < end && written; ++at) {
        const std::uint8_t b = text.bytes[at];
        if (b == line_end_byte && slot.format.line_end == LineEnd::CrLf)
            written = put_byte(data, slot, carriage_return);
        if (written)
            written = put_byte(data, slot, b);
    }
    if (written && flush_and_close(data, slot))
        return true;
    // The write's message has been shown. What reached the file stays; the
    // rest would only fail again, so the file is closed as it is.
    close_slot(data, slot);
    slot.status = 0;
    return false;
}

} // namespace veltrane
