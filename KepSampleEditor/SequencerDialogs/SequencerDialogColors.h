#pragma once

#include "ui/Color.h"

namespace kep::seqColors {

// The sequencer's fixed palette; the dialogs draw with it whatever theme the sampler uses.
inline constexpr ui::Color panelBackground = ui::Color::fromRGB24(0x141518);
inline constexpr ui::Color border = ui::Color::fromRGB24(0x232323);
inline constexpr ui::Color fieldFill = ui::Color::fromRGB24(0x1C1C20);
inline constexpr ui::Color lightText = ui::Color::fromRGB24(0xD0D0D3);
inline constexpr ui::Color mutedText = ui::Color::fromRGB24(0x6B6B70);
inline constexpr ui::Color globalAccent = ui::Color::fromRGB24(0xCBCACB);
// Links, in the desktop's usual blue.
inline constexpr ui::Color link = ui::Color::fromRGB24(0x0A84FF);

}  // namespace kep::seqColors
