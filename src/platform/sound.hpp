#pragma once
// The speaker: a tone of a timer divisor (1,193,182 Hz / divisor) lasting a
// number of units of about 58 ms. A host waits for the length by sleeping.
#include <cstdint>

namespace veltrane {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual void tone(std::uint16_t divisor, std::uint8_t units) = 0;
};

constexpr unsigned tone_unit_ms = 58;

} // namespace veltrane
