// The disk error screen of row 24 and its R/P reply. Runs inside a file
// service; touches only row 24, row 25 (through the reply) and
// PendingDiskError, and puts row 24 back as the current mode shows it.
#include "files/disk_error.hpp"

#include <algorithm>
#include <string_view>

#include "data_area.hpp"
#include "files/file_messages.hpp"
#include "files/file_slots.hpp"
#include "screen/keyboard_input.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

using namespace std::string_view_literals;

namespace {

constexpr MessageString error_line =
    "\x1b\x07" "DISK ERROR" "\x1b\x01" " Reading" "\x1b\x00" " File: " "\x1b\x01"
    "X:XXXXXXXX.XXX " "\x1b\x00" "  Area: " "\x1b\x01" "0" "\x1b\x00" "  Type: " "\x1b\x01"
    "                    \n"sv;
constexpr std::size_t operation_at = 14;  // " Reading" or " Writing", 8 characters
constexpr std::size_t name_at = 33;       // 15 characters
constexpr std::size_t area_at = 60;       // one digit
constexpr std::size_t type_at = 73;       // 20 characters
static_assert(error_line.substr(operation_at, 8) == " Reading");
static_assert(error_line.substr(name_at, 15) == "X:XXXXXXXX.XXX ");
static_assert(error_line[area_at] == '0' && error_line.substr(area_at - 10, 7) == "  Area:");
static_assert(error_line.substr(type_at - 10, 8) == "  Type: ");
static_assert(error_line.size() == type_at + 21);

constexpr MessageString reply_prompt =
    "\x1b\x00" "Reply: " "\x1b\x01" "R" "\x1b\x00" " to Retry, " "\x1b\x01" "P" "\x1b\x00"
    " to Process Error \x10 \n"sv;

// By error code / 2 for the even codes 0 to 12.
constexpr std::array<std::string_view, 7> type_texts{{
    "Write Protected     ", "Drive NOT Ready     ", "Data Error          ", "Seek Error          ",
    "Sector NOT Found    ", "Write Fault         ", "Gen`l Drive Failure ",
}};
constexpr std::string_view unknown_type = "Other Disk Error    ";
static_assert(std::ranges::all_of(type_texts, [](std::string_view t) { return t.size() == 20; }) &&
              unknown_type.size() == 20);

// The host tells only the drive and the direction; the data area (3) is the
// area every host file error concerns.
constexpr std::uint8_t data_area_bits = 3 << 1;

void put_row_24_back(DataArea& data)
{
    switch (data.session.edit_mode) {
    case EditMode::FileEnded:
        set_cursor(data, 24, 1);
        put_string(data, separator_line);
        break;
    case EditMode::CommandLine:
        draw_command_template(data);
        break;
    default:
        redraw_rows(data, 24, 1);
        break;
    }
    redraw_message_line(data);
}

} // namespace

std::span<const char, 20> disk_error_type(std::uint8_t code)
{
    const bool listed = code % 2 == 0 && code / 2 < type_texts.size();
    const std::string_view text = listed ? type_texts[code / 2] : unknown_type;
    return std::span<const char, 20>(text.data(), 20);
}

CriticalErrorVector disk_error_vector(DataArea& data)
{
    return {handle_disk_error, &data};
}

CriticalAnswer handle_disk_error(void* context, const CriticalError& error)
{
    DataArea& data = *static_cast<DataArea*>(context);
    const std::uint8_t information = std::uint8_t((error.writing ? 1 : 0) | data_area_bits);
    MessageCopy<> line(error_line);
    const std::string_view operation = error.writing ? " Writing" : " Reading";
    std::array<std::uint8_t, 15> name{};
    format_slot_name(slot_of(data.files, data.files.current_slot), name);
    const std::span<const char, 20> type = disk_error_type(error.code);
    for (std::size_t i = 0; i < 8; ++i)
        line.put(operation_at + i, operation[i]);
    for (std::size_t i = 0; i < 15; ++i)
        line.put(name_at + i, char(name[i]));
    line.put(area_at, char('0' + ((information >> 1) & 3)));
    for (std::size_t i = 0; i < 20; ++i)
        line.put(type_at + i, type[i]);

    DisplayArgs place{};
    display_service(data, Service::GetCursor, place);
    set_cursor(data, 24, 1);
    clear_row(data);
    put_string(data, line.view());
    play(data, Service::ErrorTone);
    const HangupAnswer at_hangup(data, 'P');  // the call fails; the hangup path goes on after it
    std::uint8_t reply = ask_reply(data, reply_prompt);
    while (reply != 'R' && reply != 'P') {
        play(data, Service::ClickLow);
        reply = ask_reply(data, reply_prompt);
    }
    if (reply == 'P')
        data.files.pending_disk_error = std::uint16_t(information << 8 | error.code);
    put_row_24_back(data);
    set_cursor(data, place.row, place.column);
    return reply == 'R' ? CriticalAnswer::Retry : CriticalAnswer::Pass;
}

} // namespace veltrane
