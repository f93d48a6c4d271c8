// print_line and the printer's fault prompts: every printed byte goes out
// here through the BIOS printer service of the unit in ProfileOptions.
// Touches the printer state and, while the printer reports a fault, row 25;
// reads the input's format for how the characters go.
#include "printing/print_line.hpp"

#include <algorithm>

#include "data_area.hpp"
#include "platform/cp437.hpp"
#include "screen/message_line.hpp"

namespace veltrane {
namespace {

constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;
constexpr std::uint8_t form_feed = 0x0C;
constexpr std::uint8_t tab = 0x09;
constexpr std::uint8_t blank = 0x20;

// Out of paper and time-out are the printer's own faults. An I/O error (an
// offline printer, a port with nothing on it, a printer file that cannot be
// written) is taken as a fault too: ignoring it would lose the bytes while
// the text seemed printed.
constexpr std::uint8_t fault_bits =
    printer_status::out_of_paper | printer_status::timeout | printer_status::io_error;

std::uint8_t printer_unit(const DataArea& data)
{
    return std::uint8_t(std::min<std::uint16_t>(load_le16(data.options.printer_unit), 2));
}

enum class FaultAnswer : std::uint8_t { Retry, Cancel };

FaultAnswer ask_retry(DataArea& data, PrintMessage prompt)
{
    for (;;) {
        play(data, Service::ErrorTone);
        const std::uint8_t reply = ask_reply(data, message_text(prompt));
        redraw_message_line(data);
        if (reply == 'R')
            return FaultAnswer::Retry;
        if (reply == 'C')
            return FaultAnswer::Cancel;
    }
}

FaultAnswer handle_fault(DataArea& data, std::uint8_t status)
{
    if ((status & printer_status::out_of_paper) != 0)
        return ask_retry(data, PrintMessage::OutOfPaper);
    if ((status & printer_status::timeout) == 0)
        return ask_retry(data, PrintMessage::Offline);
    // A printer may time out while it feeds the page: one silent retry
    // after a line's first form feed.
    if (data.printing.form_feeds == 1) {
        ++data.printing.form_feeds;
        return FaultAnswer::Retry;
    }
    return ask_retry(data, PrintMessage::TimeOut);
}

std::uint8_t send(DataArea& data, std::uint8_t byte)
{
    const std::uint8_t status = data.platform.printer.print_byte(printer_unit(data), byte);
    if (byte == form_feed)
        ++data.printing.form_feeds;
    return status;
}

// One byte, again until it goes or the user cancels.
PrintResult print_byte(DataArea& data, std::uint8_t byte)
{
    for (;;) {
        const std::uint8_t status = send(data, byte);
        if ((status & fault_bits) == 0)
            return PrintResult::Printed;
        if (handle_fault(data, status) == FaultAnswer::Cancel)
            return PrintResult::Cancelled;
    }
}

// How the text's characters go to the printer: a UTF-8 text's characters
// beyond ASCII as UTF-8, as the text is on the host; otherwise (a DOS text,
// the set-up line's control codes) each byte as it is.
enum class PrintBytes : std::uint8_t { AsTheyAre, Utf8 };

PrintBytes bytes_of_text(const DataArea& data)
{
    return text_is_utf8(data.files) ? PrintBytes::Utf8 : PrintBytes::AsTheyAre;
}

// One character of the text. Its bytes go one at a time, each retried on
// its own: a retry after a fault in the middle of a character sends the
// byte that failed, never again the bytes before it.
PrintResult print_character(DataArea& data, std::uint8_t byte, PrintBytes bytes)
{
    if (bytes == PrintBytes::AsTheyAre)
        return print_byte(data, byte);
    char utf8[4];
    const int count = text_byte_to_utf8(byte, utf8);
    for (int i = 0; i < count; ++i)
        if (print_byte(data, std::uint8_t(utf8[i])) == PrintResult::Cancelled)
            return PrintResult::Cancelled;
    return PrintResult::Printed;
}

// CR LF; a fault on either sends both again.
PrintResult end_line(DataArea& data)
{
    for (;;) {
        std::uint8_t status = send(data, carriage_return);
        if ((status & fault_bits) == 0)
            status = send(data, line_feed);
        if ((status & fault_bits) == 0)
            return PrintResult::Printed;
        if (handle_fault(data, status) == FaultAnswer::Cancel)
            return PrintResult::Cancelled;
    }
}

// The bytes up to the first 0x0A or the end of text, then CR LF. With tab
// stops, a tab also sends the blanks of its fill, as a window row shows it;
// without, the text holds its fillers already.
PrintResult print_text(DataArea& data, std::span<const std::uint8_t> text,
                       const ProfileOptions* tab_stops, PrintBytes bytes)
{
    data.printing.form_feeds = 0;
    std::size_t position = 0;  // the position the next byte stands in, 0-based
    for (const std::uint8_t byte : text) {
        if (byte == line_feed)
            break;
        const bool tab_like = byte == tab || byte == tab_filler;
        std::size_t count = 1;
        if (byte == tab && tab_stops != nullptr && position < tab_stops->tab_fill.size())
            count += tab_stops->tab_fill[position];
        for (std::size_t i = 0; i < count; ++i)
            if (print_character(data, tab_like ? blank : byte, bytes) == PrintResult::Cancelled)
                return PrintResult::Cancelled;
        position += count;
    }
    return end_line(data);
}

// The PrinterSetup line before the first line; a cancel leaves it unsent.
PrintResult send_setup(DataArea& data)
{
    PrintState& state = data.printing;
    const std::uint16_t unit = load_le16(data.options.printer_unit);
    if (state.setup_sent && state.sent_setup == data.options.printer_setup && state.sent_unit == unit)
        return PrintResult::Printed;
    state.setup_sent = true;
    state.sent_setup = data.options.printer_setup;
    state.sent_unit = unit;
    if (print_text(data, data.options.printer_setup, nullptr, PrintBytes::AsTheyAre) == PrintResult::Printed)
        return PrintResult::Printed;
    data.printing.setup_sent = false;
    return PrintResult::Cancelled;
}

} // namespace

PrintResult print_line(DataArea& data, std::span<const std::uint8_t> text)
{
    if (send_setup(data) == PrintResult::Cancelled)
        return PrintResult::Cancelled;
    return print_text(data, text, nullptr, bytes_of_text(data));
}

PrintResult print_lines(DataArea& data, std::uint16_t first_offset, std::uint16_t count)
{
    const TextBuffer& buffer = data.buffer.text;
    std::size_t at = std::max(first_offset, buffer.start);
    for (std::uint16_t n = 0; n < count && at < buffer.end; ++n) {
        std::size_t end = at;
        while (end < buffer.end && buffer.bytes[end] != line_feed)
            ++end;
        const std::span<const std::uint8_t> line(buffer.bytes.data() + at, end - at);
        if (send_setup(data) == PrintResult::Cancelled ||
            print_text(data, line, &data.options, bytes_of_text(data)) == PrintResult::Cancelled)
            return PrintResult::Cancelled;
        at = end + 1;
    }
    return PrintResult::Printed;
}

} // namespace veltrane
