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

// The editor's tones: the high click (a toggle, a finished command), the
// low click (a refused key), the information and the error tone.
struct Tone {
    std::uint16_t divisor;
    std::uint8_t units;
};
inline constexpr Tone tone_click_high{512, 1};
inline constexpr Tone tone_click_low{2048, 1};
inline constexpr Tone tone_info{512, 4};
inline constexpr Tone tone_error{2048, 4};

} // namespace veltrane
