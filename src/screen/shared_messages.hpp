/*
 * Defines ready-made message lines as compile-time constants that other subsystems refer to by
 * name instead of repeating the wording. Each text ends in the 0x0A byte, which ends a shown text,
 * and carries no selector escapes of its own. They are plain literals, measured up to their first
 * zero byte, so a text with a selector 0 escape would have to be an "sv" literal, as in the
 * screen's own texts.
 */
#pragma once
// The messages that several subsystems show, each written once. A
// subsystem's own message table names these where it shows one of them.
#include "screen/display.hpp"

namespace veltrane::shared_text {

constexpr MessageString read_only = "Input file is READ ONLY, cannot modify.\n";
constexpr MessageString below_minimum = "Text buffer free space BELOW MINIMUM. NO MORE changes.\n";
constexpr MessageString not_allowed_on_line = "Requested function is NOT ALLOWED on this line.\n";
constexpr MessageString buffer_empty = "Text buffer is EMPTY. Request cancelled.\n";
constexpr MessageString invalid_file_name = "INVALID file name specified.\n";
constexpr MessageString file_not_found = "Requested file NOT found.\n";
constexpr MessageString invalid_drive = "INVALID disk drive specified.\n";
constexpr MessageString invalid_count = "INVALID count value.\n";
constexpr MessageString name_not_unique = "File name must be UNIQUE.\n";
constexpr MessageString boundaries_overlap = "Left & right boundaries OVERLAP.\n";
constexpr MessageString margins_overlap = "Left & Right margins OVERLAP.\n";
constexpr MessageString invalid_left_margin = "INVALID left margin given.\n";
constexpr MessageString invalid_right_margin = "INVALID right margin given.\n";
constexpr MessageString invalid_left_boundary = "INVALID left boundary given.\n";
constexpr MessageString invalid_right_boundary = "INVALID right boundary given.\n";

} // namespace veltrane::shared_text
