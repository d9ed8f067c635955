#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextStyle.h"

namespace kep::fileDialogStyle {

// Fixed colours of the sampler's file dialogs and waveform editor; no theme changes them. The
// colours they share with the other dialogs are KepPalette's.
inline constexpr ui::Color panelBackground = ui::Color::fromBytes(20, 21, 24);
inline constexpr ui::Color panelOutline = ui::Color::fromBytes(124, 132, 144, 0.4);
inline constexpr ui::Color title = ui::Color::fromBytes(219, 223, 230, 0.85);
inline constexpr ui::Color buttonText = ui::Color::fromBytes(127, 133, 146);
inline constexpr ui::Color buttonFill = ui::Color::fromBytes(29, 31, 39);
inline constexpr ui::Color pressedText = ui::Color::fromBytes(16, 16, 18);
inline constexpr ui::Color smallButtonFill = ui::Color::fromBytes(26, 29, 37);
inline constexpr ui::Color smallButtonOutline = ui::Color::fromBytes(99, 109, 120, 0.55);
inline constexpr ui::Color columnSeparator = ui::Color::fromBytes(118, 126, 136, 0.2);
inline constexpr ui::Color columnHeaderTitle = ui::Color::fromBytes(199, 205, 214, 0.92);
inline constexpr ui::Color columnHeaderFill = ui::Color::fromBytes(10, 12, 15, 0.5);
inline constexpr ui::Color columnHeaderLine = ui::Color::fromBytes(118, 126, 136, 0.22);
inline constexpr ui::Color rowLine = ui::Color::fromBytes(104, 112, 122, 0.14);
inline constexpr ui::Color folderRowLine = ui::Color::fromBytes(104, 112, 122, 0.16);
inline constexpr ui::Color selectedText = ui::Color::fromBytes(33, 30, 20, 0.96);
inline constexpr ui::Color rowText = ui::Color::fromBytes(184, 190, 200, 0.9);
inline constexpr ui::Color folderRowText = ui::Color::fromBytes(188, 194, 203, 0.85);
inline constexpr ui::Color parentRowText = ui::Color::fromBytes(133, 142, 153, 0.9);
inline constexpr ui::Color sizeText = ui::Color::fromBytes(133, 142, 153, 0.88);
inline constexpr ui::Color deleteRed = ui::Color::fromBytes(196, 124, 124, 0.95);
inline constexpr ui::Color captionText = ui::Color::fromBytes(188, 194, 203, 0.85);
inline constexpr ui::Color fieldFill = ui::Color::fromBytes(14, 16, 19);
inline constexpr ui::Color fieldOutline = ui::Color::fromBytes(99, 109, 120, 0.3);

inline constexpr double kPanelWidth = 819.2;  // 0.8 of the 1024-point canvas
inline constexpr double kMinPanelHeight = 301.5;

// The dialogs' titles: system 10.6 bold with 1.3 points of kerning.
inline ui::TextStyle titleStyle() { return {ui::Font::system(10.6, ui::FontWeight::bold), title, 1.3}; }
// The waveform editor's captions beside its fields and buttons.
inline ui::TextStyle captionStyle() { return {ui::Font::system(10.2, ui::FontWeight::bold), captionText, 0.8}; }

}  // namespace kep::fileDialogStyle
