#pragma once
// May the text change here? The one check of READ ONLY and of the free
// space below its minimum, with the message each refusal shows.
#include <cstdint>

#include "buffer/records.hpp"
#include "options/profile_options.hpp"

namespace veltrane {

struct DataArea;

// The input was opened READ ONLY: no key or command may change the text.
constexpr bool is_read_only(const ProfileOptions& options)
{
    return (options.file_switches & file_switch::read_only) != 0;
}

// The free space has fallen below its minimum: only changes that give
// space back are taken.
constexpr bool is_below_minimum(const TextBuffer& text)
{
    return (text.flags & buffer_flag::below_minimum) != 0;
}

// What may_change_text checks: READ ONLY, the free space, or READ ONLY
// and then the free space.
enum class ChangeCheck : std::uint8_t { ReadOnly, Room, Both };

// True when the text may change; otherwise the first refusal's message is
// shown as an error and the result is false.
[[nodiscard]] bool may_change_text(DataArea& data, ChangeCheck check = ChangeCheck::Both);

} // namespace veltrane
