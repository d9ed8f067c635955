#pragma once

#include "ui/Color.h"

namespace kep {

// The fixed colours the note pool, chord memory and performance dialogs draw with.
struct SequencerDialogPalette {
  static constexpr ui::Color text() { return ui::Color::fromRGB24(0xD0D0D3); }
  static constexpr ui::Color mutedText() { return ui::Color::fromRGB24(0x6B6B70); }
  static constexpr ui::Color controlFill() { return ui::Color::fromRGB24(0x1C1C20); }
  static constexpr ui::Color border() { return ui::Color::fromRGB24(0x232323); }
  static constexpr ui::Color presence() { return ui::Color::fromRGB24(0xCBCACB); }
  // The platform's standard red, the "on" colour of the note pool's Store, Copy, Swap and Latch.
  static constexpr ui::Color red() { return ui::Color::fromBytes(255, 59, 48); }
};

}  // namespace kep
