#pragma once
// What the formats of the slots' files mean to the user: the one question
// before bytes the loader could not keep are written over the input, and
// the message after a load. A slot takes its format when it is opened.
#include "files/files_state.hpp"
#include "screen/display.hpp"

namespace veltrane {

struct DataArea;

// A 0x1A at this offset of the slot's file ends its text: any in a CR LF
// file, an LF file's only as its last byte (its end mark).
bool ends_text(const FileSlot& slot, std::uint32_t offset);
// The loader changes bytes of a file of this format.
bool loses_bytes(const TextFormat& format);
// Before the first byte goes over or in place of the input: when the input
// loses bytes, asks once; false for N (nothing may be written).
[[nodiscard]] bool agree_to_byte_changes(DataArea& data);
// What the message line says after the input was loaded: whole or first
// segment, or that the input has bytes the loader changes.
MessageString load_message(const DataArea& data, bool whole, MessageString whole_text,
                           MessageString segment_text);

} // namespace veltrane
