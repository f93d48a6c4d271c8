#pragma once
// The dump of the screen that the headless host writes at the end: the
// cursor, the display code, 25 rows of characters and 25 of attributes.
#include <string>

#include "platform/video.hpp"

namespace veltrane {

std::string format_dump(const VideoDevice& video);

} // namespace veltrane
