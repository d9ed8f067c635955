/*
 * Flattens an EditorDocument into the engine's fixed word array: mode and master level first, then
 * one 41-word block per slot, each copied from the slot's fields in the engine's own order.
 */
#include "vst3/winui/Document/EditorEngineConfig.h"

namespace kep::vst3::winui {

void buildEngineConfigBuffer(EngineConfigWords& out, const EditorDocument& document) {
    // 2 + 6 × 41 = 248 covers every word, and the fill keeps the result independent of whatever
    // the array held before.
    out.fill(0);
    out[0] = document.mode;
    out[1] = document.master_output_db;
    for (int k = 0; k < kEditorSlotCount; ++k) {
        const EditorSlot& s = document.slots[k];
        // Slot k's block starts at word 2 + 41k, so slot 0 covers words 2 to 42 and slot 5 covers
        // words 207 to 247.
        int32_t* w = out.data() + 2 + kEngineConfigSlotWords * k;
        // The engine's slot order: channel and key come before the voice settings and the output.
        const int32_t words[kEngineConfigSlotWords] = {
            s.sample_length_smpl, s.sample_start_smpl, s.sample_end_smpl, s.sample_start_pm,
            s.sample_end_pm, s.sample_loop_pm, s.sample_start_offset_smpl, s.sample_end_offset_smpl,
            s.sample_loop_offset_smpl, s.sample_gain_db, s.loop_mode, s.loop_crossfade_perc,
            s.random_start_perc, s.mute ? 1 : 0, s.solo ? 1 : 0, s.root_key,
            s.octave, s.coarse, s.fine, s.lfo_rate,
            s.lfo_depth, s.lfo_delay, s.lfo_target, s.lfo_phase_mode,
            s.filter_hpf, s.filter_gain, s.filter_lpf, s.filter_vel_to_lpf,
            s.filter_hpf_reso, s.filter_lpf_reso, s.env_attack, s.env_release,
            s.output_spread, s.output_pan, s.output_level, s.channel,
            s.key, s.vel_to_level, s.voice_mode, s.portamento_time,
            s.output,
        };
        for (int i = 0; i < kEngineConfigSlotWords; ++i) w[i] = words[i];
    }
}

// Returns a fresh zeroed array filled by the overload above.
EngineConfigWords buildEngineConfigBuffer(const EditorDocument& document) {
    EngineConfigWords words{};
    buildEngineConfigBuffer(words, document);
    return words;
}

} // namespace kep::vst3::winui
