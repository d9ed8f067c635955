#pragma once
// The drawn editor's theme: ten knob colour pairs and which pair each of the sixteen knobs uses,
// 97 named palette colours, the corner radius of the top-bar buttons and an optional background
// picture. A plain value; a default-constructed record is the built-in theme "Default".

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep::vst3::winui {

inline constexpr size_t kThemePairCount = 10;
inline constexpr size_t kThemeKnobCount = 16;
inline constexpr size_t kThemePaletteCount = 97;

// A theme's background picture as the theme file carries it: the encoded bytes and their MIME
// type ("image/png" or "image/jpeg").
struct ThemeImage {
    std::vector<uint8_t> bytes;
    std::string mimeType;

    bool operator==(const ThemeImage&) const = default;
};

// The palette colours by position, in the order of their keys in theme files.
enum class PaletteKey : uint8_t {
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
    sceneActiveText,};

// The knobs that take a colour pair, in the order of their keys in theme files.
enum class ThemeKnob : uint8_t {
    input,
    monitor,
    octave,
    coarse,
    fine,
    speed,
    depth,
    delay,
    hpf,
    gain,
    lpf,
    attack,
    release,
    spread,
    pan,
    level,
};

struct ThemePaletteKey {
    std::string_view key;   // "panel_bg"
    uint32_t defaultRgba;   // 0xRRGGBBAA
};

struct ThemeKnobKey {
    std::string_view key;  // "knob_input"
    int32_t defaultPair;   // 1..10
};

// Every palette key with its default, indexed by PaletteKey.
const std::array<ThemePaletteKey, kThemePaletteCount>& themePaletteKeys();
// Every knob key with its default pair, indexed by ThemeKnob.
const std::array<ThemeKnobKey, kThemeKnobCount>& themeKnobKeys();

struct ThemeRecord {
    std::string name = "Default";
    std::string library_id;
    // Loaded from or saved to the Themes folder.
    bool isUserTheme = false;
    std::optional<ThemeImage> backgroundImage;
    // Pair i is (colors[i - 1], dials[i - 1]): a knob's value ring and its dial, 0xRRGGBB.
    std::array<uint32_t, kThemePairCount> colors = {0xE0A15E, 0xBCB6A3, 0x8C79A7, 0x6E7179, 0x64A5B6,
                                                    0x429984, 0x8DCFD8, 0xC96B6B, 0xD4C26A, 0xE8E6DF};
    std::array<uint32_t, kThemePairCount> dials = {0x101012, 0x101012, 0x101012, 0x101012, 0x101012,
                                                   0x101012, 0x101012, 0x101012, 0x101012, 0x101012};
    // The pair (1..10) of each knob, indexed by ThemeKnob.
    std::array<int32_t, kThemeKnobCount> knobPairs = defaultKnobPairs();
    // 0xRRGGBBAA, indexed by PaletteKey.
    std::array<uint32_t, kThemePaletteCount> palette = defaultPalette();
    double topbarButtonRadius = 2.0;

    uint32_t rgba(PaletteKey key) const { return palette[static_cast<size_t>(key)]; }
    int32_t pair(ThemeKnob knob) const { return knobPairs[static_cast<size_t>(knob)]; }

    static std::array<int32_t, kThemeKnobCount> defaultKnobPairs();
    static std::array<uint32_t, kThemePaletteCount> defaultPalette();

    // Two themes are equal when they look the same: colours, dials, pairs, palette, radius and
    // picture. Name, library id and origin are not compared.
    friend bool operator==(const ThemeRecord& a, const ThemeRecord& b);
};

} // namespace kep::vst3::winui
