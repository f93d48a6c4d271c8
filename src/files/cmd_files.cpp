// FILES: the input, its state, the file that receives the text and the
// extract file, on the message line. Reads the slots; changes nothing.
#include <algorithm>
#include <string_view>

#include "data_area.hpp"
#include "files/file_commands.hpp"
#include "files/file_slots.hpp"
#include "screen/change_guard.hpp"
#include "screen/message_line.hpp"

namespace veltrane {

using namespace std::string_view_literals;

namespace {

// Each field is 15 blanks between a \x1b\x01 and a \x1b\x00 pair, the last one closed by the
// newline instead. The sv suffix keeps the length past the zero bytes, where a plain C string
// would end. The literals are split so that the E of EXT is not read as another hex digit of \x00.
constexpr MessageString status_template =
    "IN\x1a " "\x1b\x01" "               " "\x1b\x00" "ST\x1a " "\x1b\x01" "               "
    "\x1b\x00" "OUT\x1a " "\x1b\x01" "               " "\x1b\x00" "EXT\x1a " "\x1b\x01"
    "               \n"sv;
// Offsets of the first blank of each field: IN's label and its pair take 6 bytes, so ST's field
// starts at 6 + 15 + 2 + 6 = 29. The asserts stop the build when the template and these offsets
// part.
constexpr std::size_t in_at = 6;
constexpr std::size_t st_at = 29;
constexpr std::size_t out_at = 53;
constexpr std::size_t ext_at = 77;
static_assert(status_template.substr(in_at - 6, 6) == "IN\x1a \x1b\x01");
static_assert(status_template.substr(st_at - 6, 6) == "ST\x1a \x1b\x01");
static_assert(status_template.substr(out_at - 7, 7) == "OUT\x1a \x1b\x01");
static_assert(status_template.substr(ext_at - 7, 7) == "EXT\x1a \x1b\x01");
static_assert(status_template.size() == ext_at + 16);

using StatusLine = std::array<char, status_template.size()>;

// Copies without a bounds check, so text must fit the 15 columns; a shorter one leaves the
// template's blanks behind it.
void put_text(StatusLine& line, std::size_t at, std::string_view text)
{
    std::ranges::copy(text, line.begin() + std::ptrdiff_t(at));
}

// All 15 bytes are copied, exactly the width of a field.
void put_name(StatusLine& line, std::size_t at, const FileSlot& slot)
{
    std::array<std::uint8_t, 15> name{};
    format_slot_name(slot, name);
    std::ranges::copy(name, line.begin() + std::ptrdiff_t(at));
}

} // namespace

CommandResult cmd_files(DataArea& data)
{
    StatusLine line{};
    std::ranges::copy(status_template, line.begin());
    const FileSlot& input = slot_of(data.files, SlotId::Input);
    const FileSlot& output = slot_of(data.files, SlotId::Output);
    const FileSlot& extract = slot_of(data.files, SlotId::Extract);
    const bool read_only = is_read_only(data.options);
    const bool new_input = (input.status & slot_status::new_file) != 0;
    if (new_input)
        put_text(line, in_at, "New File");
    else
        put_name(line, in_at, input);
    if (!new_input && ((input.status & slot_status::in_place) != 0 ||
                       (output.status & slot_status::replaces_input) != 0))
        put_name(line, out_at, input);  // the text goes back to the input's name
    else if (read_only)
        put_text(line, out_at, "None");
    else
        put_name(line, out_at, output);
    if ((extract.status & slot_status::defined) == 0)
        put_text(line, ext_at, "None");
    else
        put_name(line, ext_at, extract);
    // For a new file the ST field stays blank, even when read only.
    if (!new_input) {
        std::size_t at = st_at;
        const bool at_eof = (input.status & slot_status::at_eof) != 0;
        const bool in_place = (input.status & slot_status::in_place) != 0;
        // Words that apply close up to the left: in place and read only without EOF gives EIP at
        // 29 and R/O at 33. All three take 12 of the 15 columns.
        for (const auto& [on, word] : {std::pair{at_eof, "EOF "sv}, std::pair{in_place, "EIP "sv},
                                       std::pair{read_only, "R/O "sv}})
            if (on) {
                put_text(line, at, word);
                at += word.size();
            }
    }
    show_info(data, MessageString(line.data(), line.size()));
    return CommandResult::Done;
}

} // namespace veltrane
