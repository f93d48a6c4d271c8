#pragma once
// The SET options and their keywords, in one name table of the shared row form: the option
// rows (kind 4) first, then the keyword rows, whose kind (0x0A to 0x0F) names the option
// they belong to. Looked up with find_table_row (commands/tokenize.hpp) after the word has
// been folded to upper case.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "commands/tokenize.hpp"

namespace veltrane {

struct DataArea;

// How the value word of SET reached the option's handler.
enum class SetForm : std::uint8_t {
    None,     // no value word
    Keyword,  // the word selected a keyword row of the option's kind: its value byte
    Word,     // any other word, as typed and folded to upper case
};

struct SetValue {
    SetForm form = SetForm::None;
    std::uint8_t keyword = 0;               // the keyword row's value (SetForm::Keyword)
    std::span<const std::uint8_t> word{};   // the value word (SetForm::Word)
};

// True when the value was taken and stored; false changes nothing.
using SetHandler = bool (*)(DataArea&, const SetValue&);

bool set_ascii(DataArea& data, const SetValue& value);
bool set_audio(DataArea& data, const SetValue& value);
bool set_disk(DataArea& data, const SetValue& value);
bool set_hscroll(DataArea& data, const SetValue& value);
bool set_lpi(DataArea& data, const SetValue& value);
bool set_para(DataArea& data, const SetValue& value);
bool set_reserve(DataArea& data, const SetValue& value);
bool set_screen(DataArea& data, const SetValue& value);
bool set_unit(DataArea& data, const SetValue& value);
bool set_vscroll(DataArea& data, const SetValue& value);
bool set_width(DataArea& data, const SetValue& value);

// An option or a keyword of SET. value: in an option row the kind of its keyword rows (0 for
// none), in a keyword row the value it stands for.
struct SetOptionRow {
    std::string_view name;  // upper case, 8 bytes at most
    std::uint8_t value;
    RowKind kind;
    SetHandler run;  // nullptr in the keyword rows
};

namespace set_keywords {
constexpr RowKind ascii{0x0A};
constexpr RowKind scroll{0x0B};  // HSCROLL and VSCROLL share HALF and PAGE
constexpr RowKind screen{0x0C};
constexpr RowKind width{0x0D};
constexpr RowKind lpi{0x0E};
constexpr RowKind unit{0x0F};
} // namespace set_keywords

constexpr std::uint8_t kind_byte(RowKind kind)
{
    return std::uint8_t(kind);
}

// The first row whose name begins with the word wins, so order is behaviour and the table is
// never sorted: ASCII above AUDIO makes A mean ASCII. A keyword is looked up among the rows
// of its option's kind only, so SET WIDTH 1 finds 132 and SET UNIT 1 finds 1.
constexpr std::array<SetOptionRow, 25> set_option_table{{
    {"ASCII", kind_byte(set_keywords::ascii), RowKind::SetOption, set_ascii},
    {"AUDIO", 0, RowKind::SetOption, set_audio},
    {"DISK", 0, RowKind::SetOption, set_disk},
    {"HSCROLL", kind_byte(set_keywords::scroll), RowKind::SetOption, set_hscroll},
    {"LPI", kind_byte(set_keywords::lpi), RowKind::SetOption, set_lpi},
    {"PARA", 0, RowKind::SetOption, set_para},
    {"RESERVE", 0, RowKind::SetOption, set_reserve},
    {"SCREEN", kind_byte(set_keywords::screen), RowKind::SetOption, set_screen},
    {"UNIT", kind_byte(set_keywords::unit), RowKind::SetOption, set_unit},
    {"VSCROLL", kind_byte(set_keywords::scroll), RowKind::SetOption, set_vscroll},
    {"WIDTH", kind_byte(set_keywords::width), RowKind::SetOption, set_width},
    {"EXTENDED", 1, set_keywords::ascii, nullptr},
    {"STANDARD", 2, set_keywords::ascii, nullptr},
    {"HALF", 1, set_keywords::scroll, nullptr},
    {"PAGE", 2, set_keywords::scroll, nullptr},
    {"M80", 1, set_keywords::screen, nullptr},
    {"B80", 2, set_keywords::screen, nullptr},
    {"C80", 3, set_keywords::screen, nullptr},
    {"80", 0x12, set_keywords::width, nullptr},
    {"132", 0x0F, set_keywords::width, nullptr},
    {"6", 0x32, set_keywords::lpi, nullptr},
    {"8", 0x30, set_keywords::lpi, nullptr},
    {"0", 0, set_keywords::unit, nullptr},
    {"1", 1, set_keywords::unit, nullptr},
    {"2", 2, set_keywords::unit, nullptr},
}};
static_assert(names_fit(set_option_table, 8));
// Every option row names no keywords or a keyword kind; every other row is of a keyword kind.
static_assert(std::ranges::all_of(set_option_table, [](const SetOptionRow& row) {
    const auto keyword_kind = [](std::uint8_t kind) { return kind >= 0x0A && kind <= 0x0F; };
    return row.kind == RowKind::SetOption ? row.value == 0 || keyword_kind(row.value)
                                          : keyword_kind(kind_byte(row.kind));
}));

} // namespace veltrane
