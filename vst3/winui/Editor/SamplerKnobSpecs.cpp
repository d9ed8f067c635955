/*
 * Maps each knob row of the sampler panel to the slot field it edits, in the same order as
 * samplerKnobSpecs, so row i of the specs and row i here are one control.
 */
#include "vst3/winui/Editor/SamplerKnobSpecs.h"

namespace kep::vst3::winui {

int32_t* knobSlotField(EditorSlot& slot, int row) {
    switch (row) {
    case 0: return &slot.octave;
    case 1: return &slot.coarse;
    case 2: return &slot.fine;
    case 3: return &slot.lfo_rate;
    case 4: return &slot.lfo_depth;
    case 5: return &slot.lfo_delay;
    case 6: return &slot.filter_hpf;
    case 7: return &slot.filter_gain;
    case 8: return &slot.filter_lpf;
    case 9: return &slot.env_attack;
    case 10: return &slot.env_release;
    case 11: return &slot.output_spread;
    case 12: return &slot.output_pan;
    case 13: return &slot.output_level;
    // Any other row, negative ones included, gets null, so callers must check before writing
    // through it.
    default: return nullptr;
    }
}

} // namespace kep::vst3::winui
