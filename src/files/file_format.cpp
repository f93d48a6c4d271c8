// The formats of the slots' files and the question about the bytes the
// loader could not keep. Reads the slots and the file options.
#include "files/file_format.hpp"

#include "buffer/records.hpp"
#include "data_area.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

bool ends_text(const FileSlot& slot, std::uint32_t offset)
{
    // Widening to 64 bits before adding 1 keeps the largest offset from wrapping to 0. In an LF
    // file of 100 bytes, offset 99 gives 100 >= 100 and ends the text; offset 98 does not.
    return slot.format.line_end == LineEnd::CrLf ||
           std::uint64_t(offset) + 1 >= block_file_size(slot.fcb);
}

bool loses_bytes(const TextFormat& format)
{
    // The comparison is strict, so a line of exactly the limit loses nothing.
    return format.changed_bytes || format.longest_line > longest_line;
}

bool agree_to_byte_changes(DataArea& data)
{
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    const FileSlot& output = slot_of(data.files, SlotId::Output);
    const bool over_input = (data.options.file_switches & file_switch::edit_in_place) != 0 ||
                            (output.status & slot_status::replaces_input) != 0;
    // An earlier Y lets later calls through without asking.
    if (!over_input || data.files.byte_changes_agreed || !loses_bytes(input.format) ||
        (input.status & slot_status::new_file) != 0)
        return true;
    std::uint8_t reply = 0;
    while (reply != 'Y' && reply != 'N')
        reply = ask_reply(data, message_text(FileMessage::ChangeBytesAsk));
    // N is stored as false, so the next call asks again.
    data.files.byte_changes_agreed = reply == 'Y';
    return data.files.byte_changes_agreed;
}

MessageString load_message(const DataArea& data, bool whole, MessageString whole_text,
                           MessageString segment_text)
{
    const TextFormat& format = slot_of(data.files, SlotId::Input).format;
    // Tested before the changed bytes, so this message wins when both apply; for a first segment
    // it is not reported.
    if (whole && format.unread_after_mark)
        return message_text(FileMessage::UnreadAfterMark);
    // The caller's texts appear only when no bytes are lost and the file is not shown as bytes.
    if (!loses_bytes(format))
        return format.utf8_as_bytes ? message_text(FileMessage::ShownAsBytes)
               : whole              ? whole_text
                                    : segment_text;
    return message_text(whole ? FileMessage::LoadedChanged : FileMessage::SegmentChanged);
}

} // namespace veltrane
