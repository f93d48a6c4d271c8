// SET option [value]: one setting of the running editor, through the SetOptionTable. Each
// option's handler checks its value and stores it in the ProfileOptions (the printer settings
// only into the printer setup and unit), the scroll fields of the command row, the buffer's
// load limit, the display mode or the default drive.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "commands/command_handlers.hpp"
#include "commands/command_messages.hpp"
#include "commands/parse_values.hpp"
#include "commands/set_option_table.hpp"
#include "commands/settings_messages.hpp"
#include "data_area.hpp"
#include "screen/display.hpp"
#include "screen/message_line.hpp"
#include "screen/window.hpp"

namespace veltrane {

namespace {

constexpr std::size_t printer_width_byte = 0;    // of the PrinterSetup
constexpr std::size_t printer_spacing_byte = 2;  // of the PrinterSetup
constexpr std::uint8_t drive_count = 4;          // A: to D:

// A word folded to upper case in a copy of its own; the command field stays as typed.
struct FoldedWord {
    std::array<std::uint8_t, command_field_size> bytes{};
    std::size_t size = 0;

    explicit FoldedWord(std::span<const std::uint8_t> word)
        : size(std::min(word.size(), bytes.size()))
    {
        std::copy_n(word.begin(), size, bytes.begin());
        fold_upper(std::span(bytes).first(size));
    }
    std::span<const std::uint8_t> view() const { return std::span(bytes).first(size); }
};

// A word form value from first to last, or nothing.
std::optional<std::uint8_t> number_in(const SetValue& value, int first, int last)
{
    if (value.form != SetForm::Word)
        return std::nullopt;
    const std::optional<std::uint16_t> n = parse_number(value.word);
    if (!n || *n < first || *n > last)
        return std::nullopt;
    return std::uint8_t(*n);
}

// HALF and PAGE, or a number from 1 to the page.
std::optional<std::uint8_t> scroll_amount(const SetValue& value, std::uint8_t half,
                                          std::uint8_t page, int largest)
{
    if (value.form == SetForm::Keyword)
        return value.keyword == 1 ? half : page;
    return number_in(value, 1, largest);
}

// The message with the drive letter in place of its "?".
void show_drive(DataArea& data, SettingsMessage message, std::uint8_t drive)
{
    const MessageString text = message_text(message);
    std::array<char, 40> shown{};
    static_assert(message_text(SettingsMessage::DiskChosen).size() <= shown.size());
    std::copy(text.begin(), text.end(), shown.begin());
    shown[text.find('?')] = char('A' + drive);
    show_info(data, MessageString(shown.data(), text.size()));
}

} // namespace

bool set_ascii(DataArea& data, const SetValue& value)
{
    if (value.form != SetForm::Keyword)
        return false;
    std::uint8_t& switches = data.options.edit_switches;
    if (value.keyword == 1)
        switches |= edit_switch::extend_ascii;
    else
        switches &= std::uint8_t(~edit_switch::extend_ascii);
    return true;
}

bool set_audio(DataArea& data, const SetValue& value)
{
    const std::optional<std::uint8_t> level = number_in(value, 0, 2);
    if (level)
        data.options.audio_level = *level;
    return level.has_value();
}

// Without a value it shows the default drive; with one it selects the drive its first letter
// names.
bool set_disk(DataArea& data, const SetValue& value)
{
    FileServices& files = data.platform.files;
    if (value.form == SetForm::None) {
        show_drive(data, SettingsMessage::DiskSelected, files.current_disk());
        return true;
    }
    if (value.form != SetForm::Word || value.word.empty())
        return false;
    const std::uint8_t letter = value.word[0];
    if (letter < 'A' || letter >= 'A' + drive_count)
        return false;
    const std::uint8_t drive = std::uint8_t(letter - 'A');
    (void)files.select_disk(drive);
    show_drive(data, SettingsMessage::DiskChosen, drive);
    return true;
}

bool set_hscroll(DataArea& data, const SetValue& value)
{
    const std::optional<std::uint8_t> amount = scroll_amount(value, 40, 80, 72);
    if (!amount)
        return false;
    data.options.hz_scroll_inc = *amount;
    write_scroll_fields(data.screen, data.options);
    return true;
}

bool set_vscroll(DataArea& data, const SetValue& value)
{
    const std::optional<std::uint8_t> amount = scroll_amount(value, 12, 24, 24);
    if (!amount)
        return false;
    data.options.vt_scroll_inc = *amount;
    write_scroll_fields(data.screen, data.options);
    return true;
}

// The printer takes the setup line again before it prints next: printing compares it with
// the one it sent.
bool set_lpi(DataArea& data, const SetValue& value)
{
    if (value.form != SetForm::Keyword)
        return false;
    data.options.printer_setup[printer_spacing_byte] = value.keyword;
    return true;
}

bool set_unit(DataArea& data, const SetValue& value)
{
    if (value.form != SetForm::Keyword)
        return false;
    store_le16(data.options.printer_unit, value.keyword);
    return true;
}

bool set_width(DataArea& data, const SetValue& value)
{
    if (value.form != SetForm::Keyword)
        return false;
    data.options.printer_setup[printer_width_byte] = value.keyword;
    return true;
}

bool set_para(DataArea& data, const SetValue& value)
{
    const std::optional<std::uint8_t> indent = number_in(value, 0, 80);
    if (indent)
        data.options.para_indent = *indent;
    return indent.has_value();
}

// The reserve in units of 1,024 bytes is kept free when text is loaded.
bool set_reserve(DataArea& data, const SetValue& value)
{
    const std::optional<std::uint8_t> units = number_in(value, 3, 63);
    TextBuffer& text = data.buffer.text;
    if (!units)
        return false;
    const std::uint32_t reserve = std::uint32_t(*units) * 1024;
    if (reserve < minimum_free || reserve >= text.capacity)
        return false;
    store_le16(data.options.reserve_kb, *units);
    text.load_limit = std::uint16_t(text.capacity - reserve);
    return true;
}

bool set_screen(DataArea& data, const SetValue& value)
{
    if (value.form != SetForm::Keyword || !set_display_mode(data, DisplayCode(value.keyword)))
        return false;
    redraw_rows(data, 1, window_rows);
    refresh_highlight(data);
    redraw_message_line(data);
    return true;
}

CommandResult cmd_set(DataArea& data)
{
    const TokenList& tokens = data.commands.tokens;
    if (tokens.count < 2) {
        show_error(data, message_text(CommandMessage::TooFewParameters));
        return CommandResult::Done;
    }
    if (tokens.count > 3) {
        show_error(data, message_text(CommandMessage::TooManyParameters));
        return CommandResult::Done;
    }
    const FoldedWord option_word(token_word(command_text(data.commands), tokens, 2));
    const SetOptionRow* option =
        find_table_row(set_option_table, RowKind::SetOption, option_word.view());
    if (option == nullptr) {
        show_error(data, message_text(SettingsMessage::OptionUnknown));
        return CommandResult::Done;
    }
    const FoldedWord value_word(token_word(command_text(data.commands), tokens, 3));
    SetValue value;
    if (tokens.count == 3) {
        value.form = SetForm::Word;
        value.word = value_word.view();
        const SetOptionRow* keyword = option->value == 0 ? nullptr
            : find_table_row(set_option_table, RowKind(option->value), value_word.view());
        if (keyword != nullptr)
            value = {SetForm::Keyword, keyword->value, {}};
    }
    if (!option->run(data, value)) {
        show_error(data, message_text(SettingsMessage::ValueInvalid));
        return CommandResult::Done;
    }
    play(data, Service::ClickHigh);
    return CommandResult::Done;
}

} // namespace veltrane
