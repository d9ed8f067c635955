#pragma once

#include "ui/Color.h"

namespace kep::modalColors {

// Fixed colours of the sampler window's dialogs and menus; no theme changes them.
inline constexpr ui::Color darkFill = ui::Color::fromRGB24(0x16181C);
inline constexpr ui::Color lightText = ui::Color::fromRGB24(0xD7D9DD);
inline constexpr ui::Color greyText = ui::Color::fromRGB24(0x6E7480);
inline constexpr ui::Color sand = ui::Color::fromRGB24(0xBCB6A3);
inline constexpr ui::Color pressedFill = ui::Color::fromRGB24(0xBCB6A3, 0.75);
inline constexpr ui::Color hairline = ui::Color::fromRGB24(0x8A8F98, 0.1);
inline constexpr ui::Color panelBackground = ui::Color::fromRGB24(0x141518);
inline constexpr ui::Color panelBorder = ui::Color::fromRGB24(0x8A8F98, 0.1);

}  // namespace kep::modalColors
