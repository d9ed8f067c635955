#pragma once
// The fourteen knobs of the sampler panel's control row and the slot field each one edits.

#include <array>
#include <cstdint>

#include "vst3/winui/Document/EditorSlot.h"

namespace kep::vst3::winui {

struct KnobSpec {
    const char* label;
    int32_t minimum;
    int32_t maximum;
    int32_t themedKnob;  // index of the themed knob colours, 0 knob_input .. 15 knob_level
    double x, y, width, height;
    int32_t ticks;
    int32_t defaultValue;  // the value of a fresh slot's field
};

inline constexpr int kSamplerKnobCount = 14;

inline constexpr std::array<KnobSpec, kSamplerKnobCount> samplerKnobSpecs = {{
    {"OCTAVE", -2, 2, 2, 229.33, 263.2, 33, 46.8, 5, 0},
    {"COARSE", -12, 12, 3, 282.33, 263.2, 33, 46.8, 11, 0},
    {"FINE", -50, 50, 4, 335.33, 263.2, 33, 46.8, 11, 0},
    {"SPEED", 0, 100, 5, 399.34, 263.2, 33, 46.8, 11, 18},
    {"DEPTH", 0, 100, 6, 452.34, 263.2, 33, 46.8, 11, 0},
    {"DELAY", 0, 100, 7, 505.34, 263.2, 33, 46.8, 11, 0},
    {"HPF", 0, 100, 8, 569.38, 263.2, 33, 46.8, 11, 0},
    {"GAIN", 0, 100, 9, 622.38, 263.2, 33, 46.8, 11, 0},
    {"LPF", 0, 100, 10, 675.38, 263.2, 33, 46.8, 11, 100},
    {"ATTACK", 0, 100, 11, 739.39, 263.2, 33, 46.8, 11, 0},
    {"RELEASE", 0, 100, 12, 792.39, 263.2, 33, 46.8, 11, 18},
    {"SPREAD", -50, 50, 13, 856.41, 263.2, 33, 46.8, 11, 0},
    {"PAN", 0, 100, 14, 909.41, 263.2, 33, 46.8, 11, 50},
    {"LEVEL", 0, 100, 15, 962.41, 263.2, 33, 46.8, 11, 100},
}};

// The slot field the knob of that row edits; null for a row outside 0..13.
int32_t* knobSlotField(EditorSlot& slot, int row);

} // namespace kep::vst3::winui
