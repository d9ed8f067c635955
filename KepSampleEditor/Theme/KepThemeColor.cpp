/*
 * Holds one table that maps each KepThemeColor to its theme-file key and its packed 0xRRGGBBAA
 * default, indexed by the enum's numeric value. A compile-time check ties the table order to the
 * declaration order. That check is what lets rawValue and defaultRGBA index the table directly,
 * while themeColorFromRawValue scans it and allThemeColors is built from the same table.
 */
#include "KepSampleEditor/Theme/KepThemeColor.h"

namespace kep {
namespace {

// color repeats the row's position so the static_assert can check it; key views a string literal
// with static storage, so the view rawValue returns stays valid for the whole program.
struct ColorEntry {
  KepThemeColor color;
  std::string_view key;
  uint32_t defaultValue;
};

// If the table has fewer rows than kThemeColorCount, the missing ones are value-initialised with
// color 0 and an empty key, and the static_assert then fails because 0 differs from their index;
// more rows than the count does not compile. Adding a colour means appending an enum case,
// appending a row here and raising kThemeColorCount together. Keys must stay distinct, since
// lookup by key returns the first matching row.
constexpr ColorEntry kColors[kThemeColorCount] = {
    {KepThemeColor::bg, "bg", 0x101113FFu},
    {KepThemeColor::panelBg, "panel_bg", 0x141518FFu},
    {KepThemeColor::panelBorder, "panel_border", 0x8A8F981Fu},
    {KepThemeColor::panelDivider, "panel_divider", 0x8A8F981Au},
    {KepThemeColor::topbarBg, "topbar_bg", 0x00000000u},
    {KepThemeColor::topbarLogo, "topbar_logo", 0xD0D0D3FFu},
    {KepThemeColor::topbarText, "topbar_text", 0x6B6B70FFu},
    {KepThemeColor::topbarTextAccent, "topbar_text_accent", 0x607594FFu},
    {KepThemeColor::topbarButtonBg, "topbar_button_bg", 0x1C1C20FFu},
    {KepThemeColor::topbarButtonBorder, "topbar_button_border", 0x232323FFu},
    {KepThemeColor::topbarButtonText, "topbar_button_text", 0x6B6B70FFu},
    {KepThemeColor::topbarLitBg, "topbar_lit_bg", 0x632926FFu},
    {KepThemeColor::topbarLitBorder, "topbar_lit_border", 0xCB585BCCu},
    {KepThemeColor::topbarLitText, "topbar_lit_text", 0xF2DEDEFFu},
    {KepThemeColor::topbarSolo, "topbar_solo", 0xE0D152FFu},
    {KepThemeColor::groupLabel, "group_label", 0x8A8F9880u},
    {KepThemeColor::knobRing, "knob_ring", 0x101012FFu},
    {KepThemeColor::knobOuterRing, "knob_outer_ring", 0x8A8F981Au},
    {KepThemeColor::knobTicks, "knob_ticks", 0x7F848B4Du},
    {KepThemeColor::knobLabel, "knob_label", 0x6E7480FFu},
    {KepThemeColor::knobModulation, "knob_modulation", 0xE0A15EFFu},
    {KepThemeColor::miniKnobBody, "mini_knob_body", 0x121418FFu},
    {KepThemeColor::miniKnobBorder, "mini_knob_border", 0x4A555DFFu},
    {KepThemeColor::miniKnobDial, "mini_knob_dial", 0x8AC8D4FFu},
    {KepThemeColor::miniKnobLabel, "mini_knob_label", 0x8A8F98B8u},
    {KepThemeColor::chipBg, "chip_bg", 0x16181CFFu},
    {KepThemeColor::chipBorder, "chip_border", 0x6E748061u},
    {KepThemeColor::chipText, "chip_text", 0x6E7480FFu},
    {KepThemeColor::chipLit, "chip_lit", 0x64A5B6FFu},
    {KepThemeColor::loopChipText, "loop_chip_text", 0x8A8F98E6u},
    {KepThemeColor::loopChipActiveBorder, "loop_chip_active_border", 0x78C4D2B8u},
    {KepThemeColor::buttonBg, "button_bg", 0x16181CFFu},
    {KepThemeColor::buttonBorder, "button_border", 0x8A8F981Au},
    {KepThemeColor::buttonText, "button_text", 0x6E7480FFu},
    {KepThemeColor::muteActive, "mute_active", 0xCB585BFFu},
    {KepThemeColor::soloActive, "solo_active", 0xE0D152FFu},
    {KepThemeColor::buttonActiveText, "button_active_text", 0x111111FFu},
    {KepThemeColor::inputChipBorder, "input_chip_border", 0x2C313CFFu},
    {KepThemeColor::inputChipDot, "input_chip_dot", 0x4A4F58FFu},
    {KepThemeColor::inputChipOn, "input_chip_on", 0x4A2B2BFFu},
    {KepThemeColor::inputChipTextOn, "input_chip_text_on", 0x9A9EA5FFu},
    {KepThemeColor::inputChipTextOff, "input_chip_text_off", 0x6E7480FFu},
    {KepThemeColor::meterBg, "meter_bg", 0x090A0BFFu},
    {KepThemeColor::meterBorder, "meter_border", 0x2B2D2FFFu},
    {KepThemeColor::meterScale, "meter_scale", 0x9CA0A3FFu},
    {KepThemeColor::meterTicks, "meter_ticks", 0x919395FFu},
    {KepThemeColor::meterOff, "meter_off", 0x101214FFu},
    {KepThemeColor::meterBarBorder, "meter_bar_border", 0x1D1F21FFu},
    {KepThemeColor::meterGreen, "meter_green", 0x9FE237FFu},
    {KepThemeColor::meterYellow, "meter_yellow", 0xDBCF42FFu},
    {KepThemeColor::meterAmber, "meter_amber", 0xF98A2BFFu},
    {KepThemeColor::meterRed, "meter_red", 0xFF4A52FFu},
    {KepThemeColor::slotPad, "slot_pad", 0xBCB6A3FFu},
    {KepThemeColor::slotPadBorder, "slot_pad_border", 0x7D7866FFu},
    {KepThemeColor::slotPadBorderActive, "slot_pad_border_active", 0xD7D0BBFFu},
    {KepThemeColor::slotPadText, "slot_pad_text", 0x2A2D33CCu},
    {KepThemeColor::slotPadTextActive, "slot_pad_text_active", 0x131417F2u},
    {KepThemeColor::slotLed, "slot_led", 0xFF6F77FFu},
    {KepThemeColor::slotLedOff, "slot_led_off", 0x2C0F10FFu},
    {KepThemeColor::slotLedOffBorder, "slot_led_off_border", 0x170809FFu},
    {KepThemeColor::slotMidiActivity, "slot_midi_activity", 0x40454DFFu},
    {KepThemeColor::recPad, "rec_pad", 0x632926FFu},
    {KepThemeColor::recPadBorder, "rec_pad_border", 0x331410FFu},
    {KepThemeColor::modelLabel, "model_label", 0xCFC19EFFu},
    {KepThemeColor::modelLabelRecording, "model_label_recording", 0xFF6F77FFu},
    {KepThemeColor::sampleName, "sample_name", 0xD7D9DDB3u},
    {KepThemeColor::actionCopyBg, "action_copy_bg", 0x64A5B6FFu},
    {KepThemeColor::actionCopyBorder, "action_copy_border", 0x486C88FFu},
    {KepThemeColor::actionCopyText, "action_copy_text", 0x101D29FFu},
    {KepThemeColor::actionLoadBg, "action_load_bg", 0x9EA5A8FFu},
    {KepThemeColor::actionLoadBorder, "action_load_border", 0x697074FFu},
    {KepThemeColor::actionLoadText, "action_load_text", 0x191A1BFFu},
    {KepThemeColor::actionSaveBg, "action_save_bg", 0xB57071FFu},
    {KepThemeColor::actionSaveBorder, "action_save_border", 0x8E3F40FFu},
    {KepThemeColor::actionSaveText, "action_save_text", 0x2A0F10FFu},
    {KepThemeColor::sliderLabel, "slider_label", 0x5FB6C799u},
    {KepThemeColor::sliderTrack, "slider_track", 0x060709FFu},
    {KepThemeColor::sliderTrackLine, "slider_track_line", 0x0F1418FFu},
    {KepThemeColor::sliderTrackBorder, "slider_track_border", 0x8A8F981Au},
    {KepThemeColor::sliderHandle, "slider_handle", 0x11161AFFu},
    {KepThemeColor::sliderHandleBorder, "slider_handle_border", 0x212D3BFFu},
    {KepThemeColor::sliderLed, "slider_led", 0x8DCFD8FFu},
    {KepThemeColor::sliderRuler, "slider_ruler", 0x8BCFD7FFu},
    {KepThemeColor::segBg, "seg_bg", 0x180B0BFFu},
    {KepThemeColor::segBorder, "seg_border", 0x1C1212FFu},
    {KepThemeColor::segText, "seg_text", 0xFF4A43FFu},
    {KepThemeColor::stepsText, "steps_text", 0xD0D0D3FFu},
    {KepThemeColor::stepsMuted, "steps_muted", 0x6B6B70FFu},
    {KepThemeColor::stepsStep, "steps_step", 0x1C1C20FFu},
    {KepThemeColor::stepsBorder, "steps_border", 0x232323FFu},
    {KepThemeColor::stepsPlayhead, "steps_playhead", 0x2A2A2AFFu},
    {KepThemeColor::sequencerActiveBg, "sequencer_active_bg", 0x416F7DFFu},
    {KepThemeColor::sequencerActiveText, "sequencer_active_text", 0x000000FFu},
    {KepThemeColor::sequencerEvents, "sequencer_events", 0x5394A7FFu},
    {KepThemeColor::sequencerEventsBg, "sequencer_events_bg", 0x00000000u},
    {KepThemeColor::sceneActiveBg, "scene_active_bg", 0x416F7DFFu},
    {KepThemeColor::sceneActiveText, "scene_active_text", 0x000000FFu},
};

// Evaluated during compilation by the static_assert: if the bg and panelBg rows were swapped,
// kColors[0].color would be panelBg, whose value 1 is not 0, so the build fails.
constexpr bool colorTableMatchesDeclarationOrder() {
  for (size_t i = 0; i < kThemeColorCount; ++i) {
    if (static_cast<size_t>(kColors[i].color) != i) return false;
  }
  return true;
}
static_assert(colorTableMatchesDeclarationOrder());

} // namespace

// The immediately invoked constexpr lambda fills the array during compilation from the table's
// color column; the returned reference points at static storage and stays valid for the program's
// lifetime.
const std::array<KepThemeColor, kThemeColorCount>& allThemeColors() {
  static constexpr std::array<KepThemeColor, kThemeColorCount> all = [] {
    std::array<KepThemeColor, kThemeColorCount> result{};
    for (size_t i = 0; i < kThemeColorCount; ++i) result[i] = kColors[i].color;
    return result;
  }();
  return all;
}

// Direct indexing, relying on the static_assert above; color must be one of the declared cases,
// because the index is not range-checked.
std::string_view rawValue(KepThemeColor color) {
  return kColors[static_cast<size_t>(color)].key;
}

// Linear scan over the 97 rows in declaration order, returning the first row whose key matches.
std::optional<KepThemeColor> themeColorFromRawValue(std::string_view text) {
  for (const ColorEntry& entry : kColors) {
    if (entry.key == text) return entry.color;
  }
  return std::nullopt;
}

// Same direct indexing as rawValue; red sits in the top byte and alpha in the low byte, so alpha
// is the value & 0xFF and red is the value >> 24.
uint32_t defaultRGBA(KepThemeColor color) {
  return kColors[static_cast<size_t>(color)].defaultValue;
}

} // namespace kep
