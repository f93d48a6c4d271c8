// The ranges of every profile value, checked after a read. Each rule
// replaces a bad value with the default's; the pairs (bounds, margins) are
// checked together because the commands rely on their order.
#include "startup/profile_check.hpp"

#include <cstring>

#include "options/line_limits.hpp"

namespace veltrane {

namespace {

struct Repair {
    ProfileOptions& options;
    ProfileOptions defaults;
    bool changed = false;

    // Restores one member when it is out of range.
    template <typename T>
    void keep_if(T ProfileOptions::*member, bool good)
    {
        if (good)
            return;
        options.*member = defaults.*member;
        changed = true;
    }
};

constexpr bool in(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Entry i is the fill of a tab in column i + 1: 0 before a stop, else one
// more than the next column's, so the table counts down to each stop.
bool tab_table_good(const std::array<std::uint8_t, line_text_size>& table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] > longest_line)
            return false;
        if (i + 1 < table.size() && table[i] != 0 && table[i] != table[i + 1] + 1)
            return false;
    }
    return true;
}

// A mask is empty, or holds its closing 0x0A as its last counted byte.
bool mask_good(const ProfileOptions& o)
{
    const int length = load_le16(o.mask_length);
    return length == 0 || (in(length, 1, line_text_size) && o.mask_text[std::size_t(length - 1)] == line_end_byte);
}

bool printer_setup_good(const std::array<std::uint8_t, 4>& s)
{
    return (s[0] == 0x12 || s[0] == 0x0F) && s[1] == 0x1B && (s[2] == 0x32 || s[2] == 0x30) &&
           s[3] == 0x0A;
}

void check_switches_and_scrolling(Repair& r)
{
    const ProfileOptions& o = r.options;
    r.keep_if(&ProfileOptions::file_switches, (o.file_switches & file_switch::unused) == 0);
    r.keep_if(&ProfileOptions::edit_switches, (o.edit_switches & edit_switch::unused) == 0);
    r.keep_if(&ProfileOptions::vt_scroll_inc, in(o.vt_scroll_inc, 1, 24));
    // SET HSCROLL PAGE stores 80: a value the editor writes itself is kept.
    r.keep_if(&ProfileOptions::hz_scroll_inc, in(o.hz_scroll_inc, 1, 72) || o.hz_scroll_inc == 80);
    r.keep_if(&ProfileOptions::reserve_kb, in(load_le16(o.reserve_kb), 3, 63));
}

void check_bounds_and_margins(Repair& r)
{
    const ProfileOptions& o = r.options;
    const bool bounds = in(o.left_bound, 0, left_bound_max) && in(o.right_bound, 0, right_bound_max) &&
                        (o.left_bound == 0 || o.right_bound == 0 || o.left_bound < o.right_bound);
    r.keep_if(&ProfileOptions::left_bound, bounds);
    r.keep_if(&ProfileOptions::right_bound, bounds);
    const bool margins = in(o.left_margin, 0, left_margin_max) &&
                         in(o.right_margin, 0, right_margin_max) &&  // MARGIN 0 n stores any right margin
                         (o.left_margin == 0 || o.right_margin == 0 ||
                          o.right_margin >= o.left_margin + 5);
    r.keep_if(&ProfileOptions::left_margin, margins);
    r.keep_if(&ProfileOptions::right_margin, margins);
    r.keep_if(&ProfileOptions::para_indent, in(o.para_indent, 0, 80));
}

void check_tabs_mask_and_devices(Repair& r)
{
    const ProfileOptions& o = r.options;
    r.keep_if(&ProfileOptions::tab_fill, tab_table_good(o.tab_fill));
    const bool mask = mask_good(o);
    r.keep_if(&ProfileOptions::mask_length, mask);
    r.keep_if(&ProfileOptions::mask_text, mask);
    r.keep_if(&ProfileOptions::printer_setup, printer_setup_good(o.printer_setup));
    r.keep_if(&ProfileOptions::printer_unit, in(load_le16(o.printer_unit), 0, 2));
    r.keep_if(&ProfileOptions::audio_level, in(o.audio_level, 0, 2));
    r.keep_if(&ProfileOptions::write_verify, in(o.write_verify, 0, 2));
}

// Undefined (type 0), or a text (0x81) or file (0x82) macro of 1 to 30 characters.
void check_macros(Repair& r)
{
    std::uint16_t defined = 0;
    for (MacroRecord& macro : r.options.macros) {
        const std::uint8_t type = macro.bytes[macro_byte::type];
        const int length = macro.bytes[macro_byte::length] | (macro.bytes[macro_byte::length + 1] << 8);
        if (type == 0)
            continue;
        if ((type == macro_type::text || type == macro_type::file) &&
            in(length, 1, longest_macro_text)) {
            ++defined;
            continue;
        }
        macro = MacroRecord{};
        r.changed = true;
    }
    if (load_le16(r.options.macro_count) != defined) {
        store_le16(r.options.macro_count, defined);
        r.changed = true;
    }
}

} // namespace

bool repair_profile_options(ProfileOptions& options, const std::array<std::uint8_t, 313>& defaults)
{
    Repair r{options, {}};
    std::memcpy(&r.defaults, defaults.data(), defaults.size());
    check_switches_and_scrolling(r);
    check_bounds_and_margins(r);
    check_tabs_mask_and_devices(r);
    check_macros(r);
    return r.changed;
}

} // namespace veltrane
