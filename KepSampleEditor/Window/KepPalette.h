/*
 * Fixed colours for the sampler window's dialogs, menus, prompts and overlays, as compile-time
 * constants on a struct that holds no other state. The colours are read as KepPalette::name.
 */
#pragma once

#include "ui/Color.h"

namespace kep {

// The fixed colours of the sampler window's dialogs, menus, prompts and overlays; no theme changes
// them.
struct KepPalette {
  // panelBackground, panelBorder, controlBackground (darkFill), textPrimary (lightText), textMuted
  // (greyText) and accent (sand) hold the same values as constants in kep::modalColors; the two
  // sets are separate, so changing one leaves the other unchanged.
  static constexpr ui::Color panelBackground = ui::Color::fromBytes(20, 21, 24);
  static constexpr ui::Color panelBorder = ui::Color::fromBytes(138, 143, 152, 0.1);
  static constexpr ui::Color controlBackground = ui::Color::fromBytes(22, 24, 28);
  static constexpr ui::Color textPrimary = ui::Color::fromBytes(215, 217, 221);
  static constexpr ui::Color textSecondary = ui::Color::fromBytes(154, 158, 165);
  static constexpr ui::Color textMuted = ui::Color::fromBytes(110, 116, 128);
  static constexpr ui::Color textSoft = ui::Color::fromBytes(160, 165, 174);
  static constexpr ui::Color accent = ui::Color::fromBytes(188, 182, 163);
  // Dialog buttons share the accent.
  static constexpr ui::Color buttonAccent = accent;
  static constexpr ui::Color red = ui::Color::fromBytes(203, 88, 91);
  static constexpr ui::Color blue = ui::Color::fromBytes(89, 167, 232);
  static constexpr ui::Color menuBorder = ui::Color::fromBytes(35, 35, 35);
  static constexpr ui::Color gray = ui::Color::fromBytes(107, 107, 112);
  static constexpr ui::Color lightGray = ui::Color::fromBytes(208, 208, 211);
  static constexpr ui::Color slateBlue = ui::Color::fromBytes(96, 117, 148);
};

}  // namespace kep
