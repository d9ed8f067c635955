#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kep {

// The named colours of a theme. The declaration order is the order in which theme files are
// read, written and reported, so new cases may only be appended.
enum class KepThemeColor : uint8_t {
  bg,
  panelBg,
  panelBorder,
  panelDivider,
  topbarBg,
  topbarLogo,
  topbarText,
  topbarTextAccent,
  topbarButtonBg,
  topbarButtonBorder,
  topbarButtonText,
  topbarLitBg,
  topbarLitBorder,
  topbarLitText,
  topbarSolo,
  groupLabel,
  knobRing,
  knobOuterRing,
  knobTicks,
  knobLabel,
  knobModulation,
  miniKnobBody,
  miniKnobBorder,
  miniKnobDial,
  miniKnobLabel,
  chipBg,
  chipBorder,
  chipText,
  chipLit,
  loopChipText,
  loopChipActiveBorder,
  buttonBg,
  buttonBorder,
  buttonText,
  muteActive,
  soloActive,
  buttonActiveText,
  inputChipBorder,
  inputChipDot,
  inputChipOn,
  inputChipTextOn,
  inputChipTextOff,
  meterBg,
  meterBorder,
  meterScale,
  meterTicks,
  meterOff,
  meterBarBorder,
  meterGreen,
  meterYellow,
  meterAmber,
  meterRed,
  slotPad,
  slotPadBorder,
  slotPadBorderActive,
  slotPadText,
  slotPadTextActive,
  slotLed,
  slotLedOff,
  slotLedOffBorder,
  slotMidiActivity,
  recPad,
  recPadBorder,
  modelLabel,
  modelLabelRecording,
  sampleName,
  actionCopyBg,
  actionCopyBorder,
  actionCopyText,
  actionLoadBg,
  actionLoadBorder,
  actionLoadText,
  actionSaveBg,
  actionSaveBorder,
  actionSaveText,
  sliderLabel,
  sliderTrack,
  sliderTrackLine,
  sliderTrackBorder,
  sliderHandle,
  sliderHandleBorder,
  sliderLed,
  sliderRuler,
  segBg,
  segBorder,
  segText,
  stepsText,
  stepsMuted,
  stepsStep,
  stepsBorder,
  stepsPlayhead,
  sequencerActiveBg,
  sequencerActiveText,
  sequencerEvents,
  sequencerEventsBg,
  sceneActiveBg,
  sceneActiveText
};

inline constexpr size_t kThemeColorCount = 97;

// Every case in declaration order.
const std::array<KepThemeColor, kThemeColorCount>& allThemeColors();

// The key of the colour in theme files ("panel_bg" for panelBg).
std::string_view rawValue(KepThemeColor color);

// Exact, case-sensitive match of the whole text; anything else gives no colour.
std::optional<KepThemeColor> themeColorFromRawValue(std::string_view text);

// The colour a theme shows when it stores no override, packed 0xRRGGBBAA.
uint32_t defaultRGBA(KepThemeColor color);

} // namespace kep
