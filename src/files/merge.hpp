#pragma once
// Merging a whole file into the text below the cursor line: the MERGE
// command and the file macros share merge_file.
#include <cstdint>
#include <span>

#include "screen/key_result.hpp"

namespace veltrane {

struct DataArea;

// The checks a merge passes before it reads its name: the window written
// back, READ ONLY off, the free space not below the minimum. False with the
// message shown.
[[nodiscard]] bool merge_allowed(DataArea& data);

// Reads the file named by name (as typed, ended by its size,
// 0x0A or NUL) into the text after the line on the current row, through the
// loader's byte rules, and redraws the window from the first changed row.
// The text changes only when the whole file went in; false with the message
// shown otherwise (a disk error answered P has shown its own screen).
[[nodiscard]] bool merge_file(DataArea& data, std::span<const std::uint8_t> name);

// KeyCode 0x1A of text editing: merges the file that the current file macro
// names. Result Done.
KeyResult key_file_macro(DataArea& data);

} // namespace veltrane
