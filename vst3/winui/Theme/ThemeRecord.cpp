/*
 * Holds the tables behind ThemeRecord's defaults: each palette key's name in theme files with its
 * default colour, and each knob key with its default pair. The record's member initializers call
 * defaultKnobPairs and defaultPalette, which copy from these tables, so a default-constructed
 * record is the built-in theme. The tables are indexed by the enums' underlying values, so their
 * order ties the file keys to PaletteKey and ThemeKnob.
 */
#include "vst3/winui/Theme/ThemeRecord.h"

namespace kep::vst3::winui {

const std::array<ThemePaletteKey, kThemePaletteCount>& themePaletteKeys() {
    // Position i is PaletteKey value i: adding or moving a key means doing the same in PaletteKey,
    // or colours land under the wrong name. Values are 0xRRGGBBAA, so the last byte is alpha: bg
    // ends in FF and is opaque, while topbar_bg at 0x00000000 is fully transparent.
    static constexpr std::array<ThemePaletteKey, kThemePaletteCount> keys = {
        ThemePaletteKey{"bg", 0x101113FF},
        ThemePaletteKey{"panel_bg", 0x141518FF},
        ThemePaletteKey{"panel_border", 0x8A8F981F},
        ThemePaletteKey{"panel_divider", 0x8A8F981A},
        ThemePaletteKey{"topbar_bg", 0x00000000},
        ThemePaletteKey{"topbar_logo", 0xD0D0D3FF},
        ThemePaletteKey{"topbar_text", 0x6B6B70FF},
        ThemePaletteKey{"topbar_text_accent", 0x607594FF},
        ThemePaletteKey{"topbar_button_bg", 0x1C1C20FF},
        ThemePaletteKey{"topbar_button_border", 0x232323FF},
        ThemePaletteKey{"topbar_button_text", 0x6B6B70FF},
        ThemePaletteKey{"topbar_lit_bg", 0x632926FF},
        ThemePaletteKey{"topbar_lit_border", 0xCB585BCC},
        ThemePaletteKey{"topbar_lit_text", 0xF2DEDEFF},
        ThemePaletteKey{"topbar_solo", 0xE0D152FF},
        ThemePaletteKey{"group_label", 0x8A8F9880},
        ThemePaletteKey{"knob_ring", 0x101012FF},
        ThemePaletteKey{"knob_outer_ring", 0x8A8F981A},
        ThemePaletteKey{"knob_ticks", 0x7F848B4D},
        ThemePaletteKey{"knob_label", 0x6E7480FF},
        ThemePaletteKey{"knob_modulation", 0xE0A15EFF},
        ThemePaletteKey{"mini_knob_body", 0x121418FF},
        ThemePaletteKey{"mini_knob_border", 0x4A555DFF},
        ThemePaletteKey{"mini_knob_dial", 0x8AC8D4FF},
        ThemePaletteKey{"mini_knob_label", 0x8A8F98B8},
        ThemePaletteKey{"chip_bg", 0x16181CFF},
        ThemePaletteKey{"chip_border", 0x6E748061},
        ThemePaletteKey{"chip_text", 0x6E7480FF},
        ThemePaletteKey{"chip_lit", 0x64A5B6FF},
        ThemePaletteKey{"loop_chip_text", 0x8A8F98E6},
        ThemePaletteKey{"loop_chip_active_border", 0x78C4D2B8},
        ThemePaletteKey{"button_bg", 0x16181CFF},
        ThemePaletteKey{"button_border", 0x8A8F981A},
        ThemePaletteKey{"button_text", 0x6E7480FF},
        ThemePaletteKey{"mute_active", 0xCB585BFF},
        ThemePaletteKey{"solo_active", 0xE0D152FF},
        ThemePaletteKey{"button_active_text", 0x111111FF},
        ThemePaletteKey{"input_chip_border", 0x2C313CFF},
        ThemePaletteKey{"input_chip_dot", 0x4A4F58FF},
        ThemePaletteKey{"input_chip_on", 0x4A2B2BFF},
        ThemePaletteKey{"input_chip_text_on", 0x9A9EA5FF},
        ThemePaletteKey{"input_chip_text_off", 0x6E7480FF},
        ThemePaletteKey{"meter_bg", 0x090A0BFF},
        ThemePaletteKey{"meter_border", 0x2B2D2FFF},
        ThemePaletteKey{"meter_scale", 0x9CA0A3FF},
        ThemePaletteKey{"meter_ticks", 0x919395FF},
        ThemePaletteKey{"meter_off", 0x101214FF},
        ThemePaletteKey{"meter_bar_border", 0x1D1F21FF},
        ThemePaletteKey{"meter_green", 0x9FE237FF},
        ThemePaletteKey{"meter_yellow", 0xDBCF42FF},
        ThemePaletteKey{"meter_amber", 0xF98A2BFF},
        ThemePaletteKey{"meter_red", 0xFF4A52FF},
        ThemePaletteKey{"slot_pad", 0xBCB6A3FF},
        ThemePaletteKey{"slot_pad_border", 0x7D7866FF},
        ThemePaletteKey{"slot_pad_border_active", 0xD7D0BBFF},
        ThemePaletteKey{"slot_pad_text", 0x2A2D33CC},
        ThemePaletteKey{"slot_pad_text_active", 0x131417F2},
        ThemePaletteKey{"slot_led", 0xFF6F77FF},
        ThemePaletteKey{"slot_led_off", 0x2C0F10FF},
        ThemePaletteKey{"slot_led_off_border", 0x170809FF},
        ThemePaletteKey{"slot_midi_activity", 0x40454DFF},
        ThemePaletteKey{"rec_pad", 0x632926FF},
        ThemePaletteKey{"rec_pad_border", 0x331410FF},
        ThemePaletteKey{"model_label", 0xCFC19EFF},
        ThemePaletteKey{"model_label_recording", 0xFF6F77FF},
        ThemePaletteKey{"sample_name", 0xD7D9DDB3},
        ThemePaletteKey{"action_copy_bg", 0x64A5B6FF},
        ThemePaletteKey{"action_copy_border", 0x486C88FF},
        ThemePaletteKey{"action_copy_text", 0x101D29FF},
        ThemePaletteKey{"action_load_bg", 0x9EA5A8FF},
        ThemePaletteKey{"action_load_border", 0x697074FF},
        ThemePaletteKey{"action_load_text", 0x191A1BFF},
        ThemePaletteKey{"action_save_bg", 0xB57071FF},
        ThemePaletteKey{"action_save_border", 0x8E3F40FF},
        ThemePaletteKey{"action_save_text", 0x2A0F10FF},
        ThemePaletteKey{"slider_label", 0x5FB6C799},
        ThemePaletteKey{"slider_track", 0x060709FF},
        ThemePaletteKey{"slider_track_line", 0x0F1418FF},
        ThemePaletteKey{"slider_track_border", 0x8A8F981A},
        ThemePaletteKey{"slider_handle", 0x11161AFF},
        ThemePaletteKey{"slider_handle_border", 0x212D3BFF},
        ThemePaletteKey{"slider_led", 0x8DCFD8FF},
        ThemePaletteKey{"slider_ruler", 0x8BCFD7FF},
        ThemePaletteKey{"seg_bg", 0x180B0BFF},
        ThemePaletteKey{"seg_border", 0x1C1212FF},
        ThemePaletteKey{"seg_text", 0xFF4A43FF},
        ThemePaletteKey{"steps_text", 0xD0D0D3FF},
        ThemePaletteKey{"steps_muted", 0x6B6B70FF},
        ThemePaletteKey{"steps_step", 0x1C1C20FF},
        ThemePaletteKey{"steps_border", 0x232323FF},
        ThemePaletteKey{"steps_playhead", 0x2A2A2AFF},
        ThemePaletteKey{"sequencer_active_bg", 0x416F7DFF},
        ThemePaletteKey{"sequencer_active_text", 0x000000FF},
        ThemePaletteKey{"sequencer_events", 0x5394A7FF},
        ThemePaletteKey{"sequencer_events_bg", 0x00000000},
        ThemePaletteKey{"scene_active_bg", 0x416F7DFF},
        ThemePaletteKey{"scene_active_text", 0x000000FF},    };
    // The static constexpr storage outlives every caller, so the string_view keys point at
    // literals valid for the whole program and the returned reference never dangles.
    return keys;
}

const std::array<ThemeKnobKey, kThemeKnobCount>& themeKnobKeys() {
    // Position i is ThemeKnob value i. A default pair p selects colors[p - 1] and dials[p - 1]:
    // knob_input takes pair 1, ring 0xE0A15E and dial 0x101012; knob_hpf takes pair 6, ring
    // 0x429984.
    static constexpr std::array<ThemeKnobKey, kThemeKnobCount> keys = {
        ThemeKnobKey{"knob_input", 1},  ThemeKnobKey{"knob_monitor", 2}, ThemeKnobKey{"knob_octave", 4},
        ThemeKnobKey{"knob_coarse", 4}, ThemeKnobKey{"knob_fine", 4},    ThemeKnobKey{"knob_speed", 5},
        ThemeKnobKey{"knob_depth", 5},  ThemeKnobKey{"knob_delay", 5},   ThemeKnobKey{"knob_hpf", 6},
        ThemeKnobKey{"knob_gain", 6},   ThemeKnobKey{"knob_lpf", 6},     ThemeKnobKey{"knob_attack", 6},
        ThemeKnobKey{"knob_release", 6}, ThemeKnobKey{"knob_spread", 2}, ThemeKnobKey{"knob_pan", 2},
        ThemeKnobKey{"knob_level", 2},
    };
    return keys;
}

// Runs for every default-constructed record, as the knobPairs member initializer; the result is a
// copy the record may change.
std::array<int32_t, kThemeKnobCount> ThemeRecord::defaultKnobPairs() {
    std::array<int32_t, kThemeKnobCount> pairs{};
    for (size_t i = 0; i < kThemeKnobCount; ++i) pairs[i] = themeKnobKeys()[i].defaultPair;
    return pairs;
}

// Likewise the palette initializer: a fresh record carries these 97 defaults, so a theme file
// missing a key and parsed over a default record keeps that key's default colour.
std::array<uint32_t, kThemePaletteCount> ThemeRecord::defaultPalette() {
    std::array<uint32_t, kThemePaletteCount> palette{};
    for (size_t i = 0; i < kThemePaletteCount; ++i) palette[i] = themePaletteKeys()[i].defaultRgba;
    return palette;
}

// Compares only what is drawn: name, library_id and isUserTheme are ignored, so a user theme saved
// unchanged from Default equals the built-in record and findThemeIn matches it. The radius is
// compared exactly as a double, so 2.0 and 2.0001 differ; two backgrounds are equal only with the
// same bytes and MIME type, and two absent ones are equal.
bool operator==(const ThemeRecord& a, const ThemeRecord& b) {
    return a.colors == b.colors && a.dials == b.dials && a.knobPairs == b.knobPairs && a.palette == b.palette &&
           a.topbarButtonRadius == b.topbarButtonRadius && a.backgroundImage == b.backgroundImage;
}

} // namespace kep::vst3::winui
