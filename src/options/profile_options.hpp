#pragma once
// The settings record: every user option and the macro definitions, laid out
// byte for byte as the profile file stores it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "options/line_limits.hpp"

namespace veltrane {

namespace file_switch {
constexpr std::uint8_t read_only = 0x80;
constexpr std::uint8_t edit_in_place = 0x40;
constexpr std::uint8_t backup_file = 0x20;
constexpr std::uint8_t read_input = 0x10;
constexpr std::uint8_t recycle = 0x08;
constexpr std::uint8_t unused = 0x07;  // 0 in every sound profile
} // namespace file_switch

namespace edit_switch {
constexpr std::uint8_t upper_case = 0x80;
constexpr std::uint8_t extend_ascii = 0x40;
constexpr std::uint8_t auto_indent = 0x20;
constexpr std::uint8_t mask_input = 0x10;
constexpr std::uint8_t auto_scroll = 0x08;
constexpr std::uint8_t word_wrapping = 0x04;
constexpr std::uint8_t unused = 0x03;  // 0 in every sound profile
} // namespace edit_switch

constexpr std::size_t macro_count_limit = 36;
constexpr std::size_t macro_record_size = 33;

struct MacroRecord {
    std::array<std::uint8_t, macro_record_size> bytes;  // as macro_byte places them
};
static_assert(sizeof(MacroRecord) == 33);

// A MacroRecord's bytes: the type, the length (16 bits) and the characters.
namespace macro_byte {
constexpr std::size_t type = 0;
constexpr std::size_t length = 1;
constexpr std::size_t text = 3;
} // namespace macro_byte
constexpr std::size_t longest_macro_text = macro_record_size - macro_byte::text;  // 30

// Values and bits of a MacroRecord's type byte; 0: not defined.
namespace macro_type {
constexpr std::uint8_t defined = 0x80;
constexpr std::uint8_t kind_bits = 0x03;  // 1: text, 2: file name
constexpr std::uint8_t text = 0x81;
constexpr std::uint8_t file = 0x82;
} // namespace macro_type

// Multi-byte values are little endian byte pairs: use load_le16/store_le16.
struct ProfileOptions {
    std::uint8_t file_switches;                         // +0   file_switch bits
    std::uint8_t edit_switches;                         // +1   edit_switch bits
    std::uint8_t vt_scroll_inc;                         // +2   1..24
    std::uint8_t hz_scroll_inc;                         // +3   1..72
    std::uint8_t left_bound;                            // +4   0..left_bound_max, 0 none
    std::uint8_t right_bound;                           // +5   0..right_bound_max, 0 none
    std::array<std::uint8_t, 2> reserve_kb;             // +6   3..63
    std::array<std::uint8_t, line_text_size> tab_fill;  // +8   TabFillTable
    std::array<std::uint8_t, 2> mask_length;            // +148 InputMask length with its line end, 0..line_text_size
    std::array<std::uint8_t, line_text_size> mask_text; // +150 InputMask text
    std::array<std::uint8_t, 4> printer_setup;          // +290 width, 0x1B, spacing, 0x0A
    std::array<std::uint8_t, 2> printer_unit;           // +294 0..2
    std::array<std::uint8_t, 2> macro_count;            // +296 defined macros
    std::uint8_t audio_level;                           // +298 0..2
    std::uint8_t left_margin;                           // +299 0..left_margin_max
    std::uint8_t right_margin;                          // +300 0 or right_margin_min..right_margin_max
    std::uint8_t para_indent;                           // +301 0..80
    std::uint8_t write_verify;                          // +302 0..2
    std::array<std::uint8_t, 10> reserved;              // +303
    std::uint8_t reserved_313;                          // +313 belongs to neither part
    std::array<MacroRecord, macro_count_limit> macros;  // +314
};

// The input was opened READ ONLY: no key or command may change the text.
constexpr bool is_read_only(const ProfileOptions& options)
{
    return (options.file_switches & file_switch::read_only) != 0;
}

constexpr std::uint16_t profile_full_size = 1502;
constexpr std::uint16_t profile_options_size = 313;

static_assert(sizeof(ProfileOptions) == profile_full_size);
static_assert(offsetof(ProfileOptions, reserve_kb) == 6);
static_assert(offsetof(ProfileOptions, tab_fill) == 8);
static_assert(offsetof(ProfileOptions, mask_length) == 148);
static_assert(offsetof(ProfileOptions, mask_text) == 150);
static_assert(offsetof(ProfileOptions, printer_setup) == 290);
static_assert(offsetof(ProfileOptions, printer_unit) == 294);
static_assert(offsetof(ProfileOptions, macro_count) == 296);
static_assert(offsetof(ProfileOptions, audio_level) == 298);
static_assert(offsetof(ProfileOptions, write_verify) == 302);
static_assert(offsetof(ProfileOptions, reserved_313) == profile_options_size);
static_assert(offsetof(ProfileOptions, macros) == 314);

constexpr std::uint16_t load_le16(const std::array<std::uint8_t, 2>& bytes)
{
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

constexpr void store_le16(std::array<std::uint8_t, 2>& bytes, std::uint16_t value)
{
    bytes[0] = std::uint8_t(value & 0xFF);
    bytes[1] = std::uint8_t(value >> 8);
}

// The record as the editor's own set-up leaves it at the first start.
ProfileOptions default_profile_options();

// The TabFillTable for a line of 140 columns that marks the stops: every
// byte in columns 2 to 140 that is not blank-like (a blank, 0x00, 0x0A or a
// tab filler) is a stop; each entry counts the columns between its own and
// the next stop; from the last stop on every column is a stop.
void tab_fill_from_marks(std::span<const std::uint8_t, line_text_size> marks,
                         std::array<std::uint8_t, line_text_size>& table);

} // namespace veltrane
