#pragma once
// The display services: every screen write, the cursor and the tones go
// through the one numbered entry, display_service. The named routines below
// are its callers' shorthand; each passes through the entry.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace veltrane {

struct DataArea;
struct ScreenState;

enum class DisplayCode : std::uint8_t { None = 0, Monochrome = 1, BlackWhite = 2, Colour = 3 };

// The services by number; 19 to 21 are unassigned.
enum class Service : std::uint8_t {
    CursorRight = 1, CursorLeft = 2, CursorUp = 3, CursorDown = 4, SetCursor = 5, GetCursor = 6,
    SaveCursor = 7, RestoreCursor = 8, ShowCursor = 9, HideCursor = 10, BlockCursor = 11,
    UnderlineCursor = 12, SplitCursor = 13, ClearScreen = 14, ClearRow = 15, ClearToRowEnd = 16,
    PutChar = 17, PutCharAttr = 18, PutString = 22, Bell = 23, ScrollUp = 24, ScrollDown = 25,
    SetDisplayMode = 26, IdentifyDisplayMode = 27, OpenRowBelow = 28, DeleteRow = 29,
    ClickHigh = 30, ClickLow = 31, InfoTone = 32, ErrorTone = 33,
};

// A MessageString: bytes ended by 0x0A; 0x1B and a selector byte switch the
// attribute. Written as string literals split after each escape, so that a
// hex escape never swallows the next character: "\x1b\x05" "ERROR:".
using MessageString = std::string_view;

// The argument slots. Rows and columns are 1-based; PutCharAttr takes the
// selector in the column slot. Only GetCursor writes the slots back.
struct DisplayArgs {
    std::uint8_t value = 0;
    MessageString text{};
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

struct DisplayModeRecord {
    std::uint8_t bios_mode;
    std::uint8_t last_column;
    std::uint8_t last_row;
    std::uint16_t block_cursor;      // start line high byte, end line low byte
    std::uint16_t underline_cursor;
    std::uint16_t split_cursor;
    std::uint16_t hidden_cursor;
    std::array<std::uint8_t, 8> attributes;  // by AttributeSelector 0..7
    std::uint8_t equipment_video_bits;
};

// Records for display codes 1, 2 and 3, in that order.
extern const std::array<DisplayModeRecord, 3> display_mode_records;

struct DisplayState {
    const DisplayModeRecord* current = nullptr;  // none until a mode is identified or set
    DisplayCode code = DisplayCode::None;
    DisplayCode startup_code = DisplayCode::None;  // recorded by the start-up sequence
    std::uint16_t screen_columns = 80;
    std::uint8_t cursor_row = 0;  // 0-based
    std::uint8_t cursor_column = 0;
    std::uint16_t cursor_shape = 0;  // what ShowCursor gives the controller
    std::uint8_t saved_row = 0;
    std::uint8_t saved_column = 0;
};

// The one entry. Returns success or failure for 26 and 27, true otherwise.
bool display_service(DataArea& data, Service number, DisplayArgs& args);

// Shorthand for the callers.
void set_cursor(DataArea& data, int row, int column);
void save_cursor(DataArea& data);
void restore_cursor(DataArea& data);
void show_cursor(DataArea& data);
void hide_cursor(DataArea& data);
void clear_screen(DataArea& data);
void clear_row(DataArea& data);
void put_char(DataArea& data, std::uint8_t character);
void put_char_attr(DataArea& data, std::uint8_t character, std::uint8_t selector);
void put_string(DataArea& data, MessageString text);
void play(DataArea& data, Service tone);  // ClickHigh, ClickLow, InfoTone, ErrorTone
void run_service(DataArea& data, Service number, std::uint8_t value = 0);
bool set_display_mode(DataArea& data, DisplayCode code);
bool identify_display_mode(DataArea& data);

} // namespace veltrane
