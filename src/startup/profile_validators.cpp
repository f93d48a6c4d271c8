// The validators of the Profile Options and Tabs & Mask Options fields. Each
// runs when the user leaves a changed or erased field, clears its flags and
// shows the value in force again. Only the printer, audio and verify fields
// hold the cursor on a bad entry; the others show the rule's value and let
// the cursor move on.
#include <algorithm>
#include <array>
#include <optional>

#include "commands/parse_values.hpp"
#include "data_area.hpp"
#include "options/line_limits.hpp"
#include "screen/message_line.hpp"
#include "screen/shared_messages.hpp"
#include "startup/profile_screens.hpp"
#include "startup/startup_files.hpp"

namespace veltrane {

namespace {

using enum FieldId;

// Each enumerator is the index of its text in option_messages, so the two lists must keep the same
// order, and a new message needs its place in both. Count must stay last because it sizes the
// array.
enum class OptionMessage : std::uint8_t {
    YesOrNo, ResetToDefault, Reserve, Overlapping, LeftMargin, RightMargin, MarginsOverlap,
    ParaIndent, PrinterUnit, PrinterWidth, LineSpacing, AudioLevel, WriteVerify, InPlaceUnsafe,
    Count,
};

constexpr std::array<MessageString, std::size_t(OptionMessage::Count)> option_messages{{
    "INVALID Option Value. Must be \"Y\" or \"N\".\n",
    "INVALID Option Value reset to default.\n",
    "INVALID buffer reserve value.\n",
    "OVERLAPPING left or right boundary.\n",
    shared_text::invalid_left_margin,
    shared_text::invalid_right_margin,
    shared_text::margins_overlap,
    "INVALID paragraph indent.\n",
    "INVALID printer unit given.\n",
    "INVALID printer width given. \n",
    "INVALID printer line spacing given.\n",
    "INVALID audio level given.\n",
    "INVALID write verify option given.\n",
    // EDIT IN PLACE writes over the input as END goes: a kill or power loss
    // midway leaves a file that is neither the old nor the new one.
    "EDIT IN PLACE: a kill or power loss during END can leave new text, then old.\n",
}};

void complain(DataArea& data, OptionMessage message)
{
    show_error(data, option_messages[std::size_t(message)]);
}

// What a validator knows of its field, taken once before the refresh puts the option's value over
// the typed text. An empty field has first 0, which equals no letter or digit, so tests on first
// need no separate check for emptiness.
struct Entry {
    bool erased;
    bool empty;
    std::uint8_t first;                // 0 when empty
    std::optional<std::uint16_t> number;  // parse_number of the characters
};

Entry entry_of(const DataArea& data, FieldId field)
{
    const std::span<const std::uint8_t> text = field_text(data, field);
    const bool erased = (data.startup.fields[std::size_t(field)].flags & line_flag::erase) != 0;
    // The emptiness test guards text[0], which must not be read from an empty span. The number is
    // parsed for every field, even those that take letters; callers that need a letter just look
    // at first.
    return {erased, text.empty(), text.empty() ? std::uint8_t(0) : text[0], parse_number(text)};
}

// The value in force back in the field, flags cleared, on the screen.
bool shown_again(DataArea& data, FieldId field, bool result = true)
{
    // This refreshes all the profile fields but draws only the one being left. A validator whose
    // change can alter other fields has to draw those itself, as check_yes_no does.
    refresh_profile_fields(data);
    draw_field(data, field);
    return result;
}

// A number low..high, or the default (with the message when it was not asked for).
std::uint8_t ranged(DataArea& data, const Entry& e, int low, int high, std::uint8_t otherwise,
                    OptionMessage message)
{
    // An erased or empty field asks for the default, so it gets it without a message.
    if (e.erased || e.empty)
        return otherwise;
    // The range is tested on the full 16-bit number before it is narrowed, so 257 cannot slip
    // through as 1. This relies on callers passing a high of 255 or less.
    if (e.number && *e.number >= low && *e.number <= high)
        return std::uint8_t(*e.number);
    complain(data, message);
    return otherwise;
}

// Takes H, P or a number from 1 to most. Only the first character is compared with the letters,
// and erased is tested first so that an erased field gets the fallback whatever characters it
// still holds. A typed 0 is below the range and gives the fallback with the message.
std::uint8_t scroll_value(DataArea& data, const Entry& e, int most, std::uint8_t fallback,
                          std::uint8_t half)
{
    if (!e.erased && e.first == 'H')
        return half;
    if (!e.erased && e.first == 'P')
        return std::uint8_t(most);
    return ranged(data, e, 1, most, fallback, OptionMessage::ResetToDefault);
}

// The first character, when it is one of the given digits.
std::optional<std::uint8_t> digit_of(const Entry& e, char highest)
{
    // Only the first character counts: with highest '2', an entry of 25 gives 2, while 3 or an
    // empty field gives no value.
    if (e.first >= '0' && e.first <= highest)
        return std::uint8_t(e.first - '0');
    return std::nullopt;
}

// The pair test of the two margin fields: a right margin must stand at least
// 5 columns right of a left one; 0 on either side is no margin.
bool margins_overlap(unsigned left, unsigned right)
{
    // With a left margin of 10, a right margin of 14 overlaps and 15 is accepted.
    return left != 0 && right != 0 && right < left + 5;
}

void draw_yes_no_fields(DataArea& data)
{
    for (FieldId id : {ReadOnly, EditInPlace, BackupFile, ReadInput, Recycle, UpperCase,
                       ExtendAscii, AutoIndent, MaskInput, AutoScroll, WordWrapping})
        draw_field(data, id);
}

} // namespace

bool check_yes_no(DataArea& data, FieldId field)
{
    const FieldRecord& record = field_record(field);
    const Entry e = entry_of(data, field);
    // A reference, so the changes below go straight into the option byte that the field's record
    // names.
    std::uint8_t& byte = record.option_byte == 0 ? data.options.file_switches
                                                 : data.options.edit_switches;
    if (!e.erased && (e.first == 'Y' || e.first == 'N')) {
        // Y sets the field's bit, then keep_mask clears the switches that cannot stand beside it.
        // With a bit of 0x02 and a mask of 0xFE, for example, a byte of 0x01 becomes 0x02. The
        // mask must contain the bit itself, or Y would have no effect. N clears only the one bit.
        if (e.first == 'Y')
            byte = std::uint8_t((byte | record.option_bit) & record.keep_mask);
        else
            byte &= std::uint8_t(~record.option_bit);
        // Runs after the byte is changed, since it judges the new options, and before the refresh
        // below, so that the fields show whatever it corrected.
        check_conflicts(data);
        // The switch is tested again because the conflict check may have taken it back; the
        // warning appears only if editing in place is still on.
        if (field == EditInPlace && e.first == 'Y' &&
            (data.options.file_switches & file_switch::edit_in_place) != 0)
            show_info(data, option_messages[std::size_t(OptionMessage::InPlaceUnsafe)]);
    } else if (!e.erased) {
        // A wrong character leaves the option as it was. An erased field also keeps its option,
        // but without a message.
        complain(data, OptionMessage::YesOrNo);
    }
    refresh_profile_fields(data);
    // One answer can change other switches through keep_mask or the conflict check, so the whole
    // group is drawn again.
    draw_yes_no_fields(data);
    return true;
}

bool check_vertical_scroll(DataArea& data, FieldId field)
{
    // P gives 24 and H gives 12, the same as the fallback.
    data.options.vt_scroll_inc = scroll_value(data, entry_of(data, field), 24, 12, 12);
    return shown_again(data, field);
}

bool check_horizontal_scroll(DataArea& data, FieldId field)
{
    // Here half and fallback differ: H gives 40 and P gives 72, but an erased or refused entry
    // gives 20.
    data.options.hz_scroll_inc = scroll_value(data, entry_of(data, field), 72, 20, 40);
    return shown_again(data, field);
}

bool check_reserve(DataArea& data, FieldId field)
{
    const Entry e = entry_of(data, field);
    TextBuffer& text = data.buffer.text;
    // An erased field stands for 4. Text that is not a number becomes 0, which fails the lower
    // limit below and so gets the message.
    const unsigned r = e.erased ? 4u : e.number.value_or(0);
    const unsigned bytes = r * 1024u;
    // The limit of 63 keeps the size at 64,512 bytes or less, and the test against capacity keeps
    // the subtraction below from going under zero. An erased field's 4 passes through the same
    // tests. If one fails, both the option and the load limit stay as they were.
    if (r >= 3 && r <= 63 && bytes >= minimum_free && bytes < text.capacity) {
        store_le16(data.options.reserve_kb, std::uint16_t(r));
        // The limit follows the option at once: with a capacity of 60,000 bytes, a reserve of 4
        // gives 60,000 - 4,096 = 55,904.
        text.load_limit = std::uint16_t(text.capacity - bytes);
    } else {
        complain(data, OptionMessage::Reserve);
    }
    return shown_again(data, field);
}

bool check_left_bound(DataArea& data, FieldId field)
{
    const Entry e = entry_of(data, field);
    ProfileOptions& o = data.options;
    const std::uint8_t value = ranged(data, e, 0, left_bound_max, 0, OptionMessage::ResetToDefault);
    // Equal bounds count as overlapping: with a right bound of 40, 39 is taken and 40 refused. A
    // refusal keeps the old bound, whereas an entry out of range has already become 0 and clears
    // it.
    if (value != 0 && o.right_bound != 0 && value >= o.right_bound)
        complain(data, OptionMessage::Overlapping);
    else
        o.left_bound = value;
    return shown_again(data, field);
}

bool check_right_bound(DataArea& data, FieldId field)
{
    const Entry e = entry_of(data, field);
    ProfileOptions& o = data.options;
    const std::uint8_t value = ranged(data, e, 0, right_bound_max, 0, OptionMessage::ResetToDefault);
    // The mirror of the left bound's test. Each field is checked against the other's stored value,
    // so to move bounds of 10 and 40 to 50 and 80 the right one must be entered first.
    if (value != 0 && o.left_bound != 0 && value <= o.left_bound)
        complain(data, OptionMessage::Overlapping);
    else
        o.right_bound = value;
    return shown_again(data, field);
}

bool check_left_margin(DataArea& data, FieldId field)
{
    ProfileOptions& o = data.options;
    const std::uint8_t value =
        ranged(data, entry_of(data, field), 0, left_margin_max, 0, OptionMessage::LeftMargin);
    // An overlapping entry keeps the old left margin; an invalid one arrives here as 0, which
    // overlaps nothing and clears it.
    if (margins_overlap(value, o.right_margin))
        complain(data, OptionMessage::MarginsOverlap);
    else
        o.left_margin = value;
    return shown_again(data, field);
}

bool check_right_margin(DataArea& data, FieldId field)
{
    const Entry e = entry_of(data, field);
    ProfileOptions& o = data.options;
    // Starting from 0 means that every refused entry, an overlapping one included, clears the
    // right margin, unlike check_left_margin, which keeps the old value on an overlap.
    std::uint8_t value = 0;
    // An optional without a value also compares unequal to 0, so text that is not a number enters
    // the block and gets the message. A typed 0 skips it and clears the margin silently.
    if (!e.erased && !e.empty && e.number != 0) {
        if (!e.number || *e.number < right_margin_min || *e.number > right_margin_max)
            complain(data, OptionMessage::RightMargin);
        else if (margins_overlap(o.left_margin, *e.number))
            complain(data, OptionMessage::MarginsOverlap);
        else
            value = std::uint8_t(*e.number);
    }
    o.right_margin = value;
    return shown_again(data, field);
}

bool check_para_indent(DataArea& data, FieldId field)
{
    data.options.para_indent =
        ranged(data, entry_of(data, field), 0, 80, 0, OptionMessage::ParaIndent);
    return shown_again(data, field);
}

bool check_printer_unit(DataArea& data, FieldId field)
{
    const std::optional<std::uint8_t> unit = digit_of(entry_of(data, field), '2');
    // Tests whether there is a digit, not its value, because 0 is a valid unit.
    if (unit)
        store_le16(data.options.printer_unit, *unit);
    else
        complain(data, OptionMessage::PrinterUnit);
    // The field shows the old unit again even when false holds the cursor there, so the bad entry
    // does not stay on the screen.
    return shown_again(data, field, unit.has_value());
}

bool check_chars_line(DataArea& data, FieldId field)
{
    const std::uint8_t c = entry_of(data, field).first;
    const bool good = c == '8' || c == '1';
    // Only byte 0 of the setup string changes here and only byte 2 in check_lines_inch, so the two
    // fields can be set in either order.
    if (good)
        data.options.printer_setup[0] = c == '8' ? 0x12 : 0x0F;
    else
        complain(data, OptionMessage::PrinterWidth);
    return shown_again(data, field, good);
}

bool check_lines_inch(DataArea& data, FieldId field)
{
    const std::uint8_t c = entry_of(data, field).first;
    const bool good = c == '6' || c == '8';
    if (good)
        data.options.printer_setup[2] = c == '6' ? 0x32 : 0x30;
    else
        complain(data, OptionMessage::LineSpacing);
    return shown_again(data, field, good);
}

bool check_audio_level(DataArea& data, FieldId field)
{
    const std::optional<std::uint8_t> level = digit_of(entry_of(data, field), '2');
    if (level)
        data.options.audio_level = *level;
    else
        complain(data, OptionMessage::AudioLevel);
    return shown_again(data, field, level.has_value());
}

bool check_write_verify(DataArea& data, FieldId field)
{
    const std::optional<std::uint8_t> verify = digit_of(entry_of(data, field), '2');
    if (verify)
        data.options.write_verify = *verify;
    else
        complain(data, OptionMessage::WriteVerify);
    return shown_again(data, field, verify.has_value());
}

bool check_tab_stops(DataArea& data, FieldId)
{
    const LineRecord& first = field_line(data, TabStops1);
    const LineRecord& second = field_line(data, TabStops2);
    // The two fields are halves of one line, so erasing either one brings back the whole built-in
    // set of tab stops.
    if (((first.flags | second.flags) & line_flag::erase) != 0) {
        data.options.tab_fill = default_profile_options().tab_fill;
    } else {
        std::array<std::uint8_t, line_text_size> line{};
        const std::span<const std::uint8_t> a = field_text(data, TabStops1);
        const std::span<const std::uint8_t> b = field_text(data, TabStops2);
        std::copy(a.begin(), a.end(), line.begin());
        if (!b.empty()) {
            // Blanks from the end of the first half up to index 70 put the second half's marks in
            // their true columns. With 12 characters in the first field, places 12 to 69 are
            // blanked. The first field must not exceed 70 characters.
            std::fill(line.begin() + std::ptrdiff_t(a.size()), line.begin() + 70, ' ');
            std::copy(b.begin(), b.end(), line.begin() + 70);
        }
        tab_fill_from_marks(line, data.options.tab_fill);
    }
    refresh_tabs_mask_fields(data);
    draw_field(data, TabStops1);
    draw_field(data, TabStops2);
    return true;
}

bool check_mask(DataArea& data, FieldId)
{
    const LineRecord& first = field_line(data, Mask1);
    const LineRecord& second = field_line(data, Mask2);
    ProfileOptions& o = data.options;
    // Leaving the fields unchanged must not rebuild the mask, so without the changed flag on
    // either one only the display is refreshed.
    if (((first.flags | second.flags) & line_flag::changed) != 0) {
        o.mask_text.fill(0);
        std::size_t length = 0;
        const std::span<const std::uint8_t> a = field_text(data, Mask1);
        const std::span<const std::uint8_t> b = field_text(data, Mask2);
        if (((first.flags | second.flags) & line_flag::erase) == 0 && (!a.empty() || !b.empty())) {
            if (a.empty())
                std::fill_n(o.mask_text.begin(), 70, std::uint8_t(' '));
            std::copy(a.begin(), a.end(), o.mask_text.begin());
            if (b.empty()) {
                // The stored length counts the end byte: a mask of 5 characters has it at index 5
                // and a length of 6. An erased or wholly empty mask keeps length 0 and has no end
                // byte.
                o.mask_text[a.size()] = line_end_byte;
                length = a.size() + 1;
            } else {
                std::copy(b.begin(), b.end(), o.mask_text.begin() + 70);
                // Written after the copy so that it follows the text. Ten characters in the second
                // field put it at index 80 with a length of 81, unless the clamps to longest_line
                // and line_text_size take effect.
                o.mask_text[std::min<std::size_t>(70 + b.size(), longest_line)] = line_end_byte;
                length = std::min<std::size_t>(70 + b.size() + 1, line_text_size);
            }
        }
        store_le16(o.mask_length, std::uint16_t(length));
    }
    refresh_tabs_mask_fields(data);
    draw_field(data, Mask1);
    draw_field(data, Mask2);
    return true;
}

} // namespace veltrane
