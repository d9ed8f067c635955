#pragma once
// Colours of the drawn editor that no theme changes, read directly by the drawing code.

#include "ui/Color.h"

namespace kep::vst3::winui::fixed_colors {

// Dialog backgrounds: settings, chord memory, scene editor, About, modal dialogs.
inline constexpr ui::Color dialogBackground = ui::Color::fromRGBA32(0x141518FF);
// Buttons of the main view and of the scene editor, About and modal dialogs.
inline constexpr ui::Color buttonBackground = ui::Color::fromRGBA32(0x16181CFF);
// The default swatch of drop-down items; settings dialog and chord memory fills.
inline constexpr ui::Color menuSwatch = ui::Color::fromRGBA32(0x1C1C20FF);
// Text of the main view and of the scene editor, About and modal dialogs.
inline constexpr ui::Color text = ui::Color::fromRGBA32(0xD7D9DDFF);
inline constexpr ui::Color topBarText = ui::Color::fromRGBA32(0x9A9EA5FF);
// Secondary text of the scene editor and modal dialogs.
inline constexpr ui::Color dimText = ui::Color::fromRGBA32(0x6E7480FF);
inline constexpr ui::Color settingsRowText = ui::Color::fromRGBA32(0xA0A5AEFF);
// Accent of the dialogs and panels, highlight of drop-down menus.
inline constexpr ui::Color accent = ui::Color::fromRGBA32(0xBCB6A3FF);
inline constexpr ui::Color presetBrowserAlert = ui::Color::fromRGBA32(0xFF3B30FF);
inline constexpr ui::Color stepLane = ui::Color::fromRGBA32(0x78141BFF);
inline constexpr ui::Color sceneEditorAccent = ui::Color::fromRGBA32(0xCBCACBFF);
inline constexpr ui::Color waveformMute = ui::Color::fromRGBA32(0xCB585BFF);
// Dividers and frames of the main view and of the dialogs.
inline constexpr ui::Color divider = ui::Color::fromRGBA32(0x8A8F981A);
inline constexpr ui::Color lightText = ui::Color::fromRGBA32(0xD0D0D3FF);
inline constexpr ui::Color greyText = ui::Color::fromRGBA32(0x6B6B70FF);
inline constexpr ui::Color border = ui::Color::fromRGBA32(0x232323FF);
// The preset browser's and the load-sample dialog's accent text.
inline constexpr ui::Color textAccent = ui::Color::fromRGBA32(0x607594FF);
inline constexpr ui::Color miniKnob = ui::Color::fromRGBA32(0x20272DFF);
// Text of highlighted drop-down items.
inline constexpr ui::Color highlightedText = ui::Color::fromRGBA32(0x111111FF);
// Background of the sampler and sequencer panels.
inline constexpr ui::Color panelBackground = ui::Color::fromRGBA32(0x0F1012FF);
inline constexpr ui::Color chip = ui::Color::fromRGBA32(0x76797DFF);
inline constexpr ui::Color midiLearn = ui::Color::fromRGBA32(0x59A7E8FF);

} // namespace kep::vst3::winui::fixed_colors
