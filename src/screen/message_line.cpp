// The message line of row 25: messages, replies and the key-label line.
// Touch only row 25, the cursor (always put back) and the MessageFlags.
#include "screen/message_line.hpp"

#include "data_area.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/screen_texts.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr int message_row = 25;
constexpr int indicator_column = 77;

// The indicator part of the KeyLabelLine: its selector escape and the four
// characters, up to the closing 0x0A.
constexpr std::size_t indicator_part = byte_of_column(screen_text(ScreenText::KeyLabelLine),
                                                      indicator_column) - 2;
static_assert(screen_text(ScreenText::KeyLabelLine).substr(indicator_part, 2) == "\x1b\x01");

// The redraws below also run inside read_key, under a caller that holds the
// one saved cursor position (ask_reply does while it waits), so they keep
// the cursor in locals instead.
struct CursorPlace {
    int row;
    int column;
};

CursorPlace cursor_place(DataArea& data)
{
    DisplayArgs args{};
    display_service(data, Service::GetCursor, args);
    return {args.row, args.column};
}

// The text on row 25, after the error prefix when there is one.
void draw_message_row(DataArea& data, bool error, MessageString text)
{
    save_cursor(data);
    set_cursor(data, message_row, 1);
    clear_row(data);
    if (error)
        put_string(data, screen_text(ScreenText::ErrorPrefix));
    put_string(data, text);
    restore_cursor(data);
}

void show_message(DataArea& data, bool error, MessageString text)
{
    MessageLineState& message = data.screen.message;
    if ((message.flags & message_flag::showing) != 0)
        return;  // the first message stays; only the tone of this one sounded
    draw_message_row(data, error, text);
    message.flags |= message_flag::showing;
    flush_keys(data);
}

} // namespace

void show_info(DataArea& data, MessageString text)
{
    play(data, Service::InfoTone);
    show_message(data, false, text);
}

void show_error(DataArea& data, MessageString text)
{
    play(data, Service::ErrorTone);
    show_message(data, true, text);
}

void show_progress(DataArea& data, MessageString text)
{
    if ((data.screen.message.flags & message_flag::showing) != 0)
        return;
    draw_message_row(data, false, text);
    data.platform.video.present();
}

void clear_message(DataArea& data)
{
    MessageLineState& message = data.screen.message;
    if ((message.flags & message_flag::showing) == 0)
        return;
    message.flags &= std::uint8_t(~message_flag::showing);
    redraw_message_line(data);
}

void redraw_message_line(DataArea& data)
{
    const MessageLineState& message = data.screen.message;
    if ((message.flags & message_flag::showing) != 0)
        return;
    const CursorPlace place = cursor_place(data);
    set_cursor(data, message_row, 1);
    clear_row(data);
    // A message over an input line of row 25 gives the row back to that line.
    if ((message.flags & message_flag::input_line) != 0 && message.input_record != nullptr)
        draw_record(data, message_row, *message.input_record);
    else
        put_string(data, view_of(message.key_label_line));
    set_cursor(data, place.row, place.column);
}

void redraw_indicators(DataArea& data)
{
    const MessageLineState& message = data.screen.message;
    if ((message.flags & message_flag::input_line) != 0)
        return;
    const CursorPlace place = cursor_place(data);
    set_cursor(data, message_row, indicator_column);
    put_string(data, view_of(message.key_label_line).substr(indicator_part));
    set_cursor(data, place.row, place.column);
}

std::uint8_t ask_reply(DataArea& data, MessageString prompt)
{
    // The prompt takes row 25 over from a message that may be showing; left
    // flagged, the first key would draw the key labels over the prompt.
    data.screen.message.flags &= std::uint8_t(~message_flag::showing);
    save_cursor(data);
    set_cursor(data, message_row, 1);
    clear_row(data);
    put_string(data, prompt);
    show_cursor(data);
    Key key;
    do {
        play(data, Service::InfoTone);
        flush_keys(data);
        key = read_key(data);
    } while (key.is_code);
    const std::uint8_t reply = fold_upper(key.value);
    put_char_attr(data, reply, 1);
    hide_cursor(data);
    restore_cursor(data);
    redraw_message_line(data);
    return reply;
}

} // namespace veltrane
