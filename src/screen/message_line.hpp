#pragma once
// Row 25, the message line: the key-label line as its normal content, an
// information or error message that stays until the next key, and the
// one-key replies. Every write goes through the display services.
#include <cstdint>

#include "screen/display.hpp"

namespace veltrane {

struct DataArea;

// InfoTone, then the text from column 1 of row 25. While a message is
// showing, only the tone sounds. Keys typed before it are discarded.
void show_info(DataArea& data, MessageString text);
// ErrorTone, then "ERROR: " and the text from column 8.
void show_error(DataArea& data, MessageString text);
// How far a long command has come, drawn on row 25 without a tone and
// shown at once: it is no message, so a message shown after it takes its
// place. Nothing is drawn while a message is showing.
void show_progress(DataArea& data, MessageString text);
// Removes a showing message and draws the key labels again.
void clear_message(DataArea& data);
// Draws the KeyLabelLine on row 25 unless a message is showing.
void redraw_message_line(DataArea& data);
// Draws the four indicators in columns 77-80, over a message too, unless
// row 25 holds an input line.
void redraw_indicators(DataArea& data);
// Shows the prompt and waits for a character key (other keys sound
// InfoTone again); echoes it and returns it, a..z folded to A..Z. The
// cursor ends where it was, hidden, and row 25 shows the key labels.
std::uint8_t ask_reply(DataArea& data, MessageString prompt);

} // namespace veltrane
