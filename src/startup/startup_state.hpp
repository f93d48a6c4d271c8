#pragma once
// The start-up records: the field texts of the options screens, the screen
// in force, the drive count, the copy of the built-in options that RESETP
// puts back, and the buffer-size number of the Primary Options screen.
#include <array>
#include <cstddef>
#include <cstdint>

#include "buffer/records.hpp"
#include "startup/startup_actions.hpp"

namespace veltrane {

// The editable fields of the options screens, by their place in
// StartupState::fields. None ends a neighbour chain: that move is refused.
enum class FieldId : std::uint8_t {
    // The Primary Options screen.
    InputFile,
    OutputFile,
    ProfileFile,
    ListFiles,
    DisplayMode,
    DefaultDisk,
    // The Profile Options screen, column by column, top to bottom.
    ReadOnly, EditInPlace, BackupFile, ReadInput, Recycle, LeftMargin, RightMargin, ParaIndent,
    UpperCase, ExtendAscii, AutoIndent, MaskInput, AutoScroll, WordWrapping, AudioLevel,
    WriteVerify,
    VtScrollInc, HzScrollInc, Reserve, LeftBound, RightBound, PrinterUnit, CharsLine, LinesInch,
    // The Tabs & Mask Options screen.
    TabStops1, TabStops2, Mask1, Mask2,
    Count,
    None = 0xFF,
};
constexpr std::size_t field_count = std::size_t(FieldId::Count);
constexpr std::size_t primary_field_count = std::size_t(FieldId::ReadOnly);
constexpr std::size_t profile_field_count = std::size_t(FieldId::TabStops1) - primary_field_count;

// The screens by number; 0 ends the screens.
enum class ScreenNumber : std::uint8_t { None = 0, Primary = 1, Profile = 2, TabsMask = 3 };

// "  nnnnn " : five digits of format_number5 in the first five places.
constexpr std::size_t buffer_size_digits = 6;

struct StartupState {
    std::array<LineRecord, field_count> fields{};  // each field's text, by FieldId
    ScreenNumber screen = ScreenNumber::None;       // the screen in force while they run
    std::uint8_t file_list_available = 1;           // no file list in this configuration
    std::uint8_t drive_count = 0;                   // from the first select of the current drive
    std::array<char, buffer_size_digits> buffer_size{' ', ' ', ' ', ' ', ' ', ' '};
    // The first 313 bytes of the options as the editor's own set-up left them.
    std::array<std::uint8_t, 313> default_options{};
    bool defaults_taken = false;  // default_options holds the first start's copy
    bool pass_over = false;       // --edit: the first start passes over the screens
    StartupActionTable actions = startup_action_table;  // with their enabled flags
};

} // namespace veltrane
