#pragma once
// The disk error handler: called by the file services in the middle of a DOS
// call, it shows the error on row 24 and asks R (retry) or P (pass the
// failure back). P leaves PendingDiskError for the file operation.
#include <array>
#include <cstdint>
#include <span>

#include "platform/process.hpp"

namespace veltrane {

struct DataArea;

// The handler and its context, for the critical-error vector.
CriticalErrorVector disk_error_vector(DataArea& data);

// The handler itself, as the vector calls it with the data area as context.
CriticalAnswer handle_disk_error(void* context, const CriticalError& error);

// The 20-character type text of a DOS error code; codes outside the table
// get a neutral text.
std::span<const char, 20> disk_error_type(std::uint8_t code);

} // namespace veltrane
