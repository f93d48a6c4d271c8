// The defaults of the settings record.
#include "options/profile_options.hpp"

namespace veltrane {

ProfileOptions default_profile_options()
{
    ProfileOptions options{};
    options.file_switches = file_switch::read_input | file_switch::recycle;
    options.edit_switches = edit_switch::extend_ascii;
    options.vt_scroll_inc = 12;
    options.hz_scroll_inc = 20;
    options.left_bound = 1;
    options.right_bound = right_bound_max;
    store_le16(options.reserve_kb, 4);
    // A stop every 8 columns: a tab in column i + 1 fills up to the next multiple of 8.
    for (std::size_t i = 0; i < options.tab_fill.size(); ++i)
        options.tab_fill[i] = std::uint8_t(7 - (i % 8));
    options.printer_setup = {0x12, 0x1B, 0x32, 0x0A};
    options.audio_level = 2;
    return options;
}

void tab_fill_from_marks(std::span<const std::uint8_t, line_text_size> marks,
                         std::array<std::uint8_t, line_text_size>& table)
{
    int next_mark = 0;  // none yet, scanning from the right
    for (int column = line_text_size; column >= 1; --column) {
        table[std::size_t(column - 1)] = next_mark == 0 ? 0 : std::uint8_t(next_mark - column - 1);
        const std::uint8_t byte = marks[std::size_t(column - 1)];
        const bool blank_like = byte == ' ' || byte == 0x00 || byte == line_end_byte || byte == 0xFF;
        if (column >= 2 && !blank_like)
            next_mark = column;
    }
}

} // namespace veltrane
