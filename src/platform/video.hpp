#pragma once
// The PC's text video: the 80 x 25 cell array that stands in for the video
// segment, the 6845 cursor registers and the BIOS video services the editor
// calls (INT 10h 00h, 02h, 05h, 0Eh, 0Fh). The editor writes cells directly;
// a host makes them visible when the editor waits for a key.
#include <array>
#include <cstdint>
#include <span>

namespace veltrane {

constexpr int video_rows = 25;
constexpr int video_columns = 80;

struct Cell {
    std::uint8_t character;  // CP437 code
    std::uint8_t attribute;  // PC text attribute: low nibble foreground, high background, 0x80 blink
};
static_assert(sizeof(Cell) == 2);

using VideoMemory = std::array<Cell, video_rows * video_columns>;

// Row 0..24, column 0..79: the cell at byte offset 2 * (row * 80 + column).
inline Cell& video_cell(VideoMemory& memory, int row, int column)
{
    return memory[std::size_t(row * video_columns + column)];
}

class VideoDevice {
public:
    virtual ~VideoDevice() = default;

    // The video segment: the editor reads and writes it directly.
    VideoMemory& memory() { return cells; }
    const VideoMemory& memory() const { return cells; }

    // 6845 registers 14/15 (cursor cell index) and 10/11 (shape: start line
    // in the high byte, end line in the low byte).
    void set_cursor_index(std::uint16_t index) { cursor_cell = index; }
    std::uint16_t cursor_index() const { return cursor_cell; }
    void set_cursor_shape(std::uint16_t shape) { shape_in_force = shape; }
    std::uint16_t cursor_shape() const { return shape_in_force; }
    // What the controller shows for the shape in force: a start line beyond
    // the character cell (or the "no cursor" blink bits) hides it.
    bool cursor_visible() const;

    // INT 10h 00h: modes 2, 3 and 7 are the text modes the editor knows; any
    // other mode fails. Setting a mode clears the screen.
    bool set_mode(std::uint8_t bios_mode);
    // INT 10h 0Fh: the active mode and its column count.
    std::uint8_t mode() const { return bios_mode_in_force; }
    std::uint8_t columns() const { return video_columns; }
    // INT 10h 05h and 02h: page 0 only; the BIOS cursor is kept but unused.
    void select_page(std::uint8_t page) { active_page = page; }
    void set_bios_cursor(std::uint8_t row, std::uint8_t column) { bios_cursor = {row, column}; }
    // INT 10h 0Eh for page 0: the bell character rings, others are ignored
    // (the editor writes only the bell this way).
    void teletype(std::uint8_t character);

    // Shows the cells and the cursor on the real output (nothing headless).
    virtual void present() {}

protected:
    virtual void ring_bell() {}
    VideoMemory cells{};
    std::uint16_t cursor_cell = 0;
    std::uint16_t shape_in_force = 0x0607;
    std::uint8_t bios_mode_in_force = 3;
    std::uint8_t active_page = 0;
    std::array<std::uint8_t, 2> bios_cursor{};
};

// The display code the dump and the options show for a BIOS mode: 7 is 1
// (monochrome), 2 is 2 (B & W), 3 is 3 (colour), anything else 0.
constexpr std::uint8_t display_code_of_mode(std::uint8_t bios_mode)
{
    return bios_mode == 7 ? 1 : bios_mode == 2 ? 2 : bios_mode == 3 ? 3 : 0;
}

} // namespace veltrane
