#pragma once
// May the text change here? The one check of READ ONLY and of the free
// space below its minimum (is_read_only, is_below_minimum), with the
// message each refusal shows.
#include <cstdint>

#include "buffer/records.hpp"
#include "options/profile_options.hpp"

namespace veltrane {

struct DataArea;

// What may_change_text checks: READ ONLY, the free space, or READ ONLY
// and then the free space.
enum class ChangeCheck : std::uint8_t { ReadOnly, Room, Both };

// True when the text may change; otherwise the first refusal's message is
// shown as an error and the result is false.
[[nodiscard]] bool may_change_text(DataArea& data, ChangeCheck check = ChangeCheck::Both);

} // namespace veltrane
