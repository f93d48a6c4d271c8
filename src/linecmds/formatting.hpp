#pragma once
// The paragraph-formatting line commands and their messages. Each handler
// works on data.linecmds.block and returns line_result bits.
#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/display.hpp"

namespace veltrane {

struct DataArea;

// F, FF: the words of each paragraph between the margins, ragged right.
std::uint8_t line_fill(DataArea& data);
// J, JJ: as fill, every full line widened to end at the right margin.
std::uint8_t line_justify(DataArea& data);
// K, KK: each line set between the margins and shifted to the middle.
std::uint8_t line_centre(DataArea& data);
// T, TT: every tab becomes blanks up to the next tab stop.
std::uint8_t line_tabs(DataArea& data);

enum class FormatMessage : std::uint8_t {
    NoRightMargin,
    NoSpace,
    Unformatted,
    TooLong,
};

constexpr std::array<MessageString, 4> formatting_texts{{
    "Right margin is not defined.\n",
    "Formatting terminated by buffer space shortage.\n",
    "      lines left unformatted due to excess word length.\n",
    "Formatting will exceed maximum line length. Request cancelled.\n",
}};
static_assert(formatting_texts.size() == std::size_t(FormatMessage::TooLong) + 1);

} // namespace veltrane
