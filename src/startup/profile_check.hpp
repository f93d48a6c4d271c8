#pragma once
// The check of a profile just read: every value of the options against the
// record's ranges, and the macro records against their two types. A value
// out of range comes from a damaged file or another program; it is replaced
// by its built-in default, so that no screen or command works from garbage.
#include <array>
#include <cstdint>

#include "options/profile_options.hpp"

namespace veltrane {

// Puts every bad value back to its default (the first start's options),
// clears the macro records that are neither undefined nor a text or file
// macro of 1 to 30 characters, and recounts the macros. True when anything
// was changed.
[[nodiscard]] bool repair_profile_options(ProfileOptions& options,
                                          const std::array<std::uint8_t, 313>& defaults);

} // namespace veltrane
