#pragma once
// One sampler slot of the drawn editor's document. Field names follow the preset's JSON keys.
// The sample bytes (a whole 16-bit mono WAV file) are immutable and shared between copies, so
// undo snapshots and the save snapshot cost no audio copy; assigning new audio replaces them.

#include <cstdint>
#include <string>

#include "Shared/SampleBytes.h"

namespace kep::vst3::winui {

struct EditorSlot {
    std::string sample_id;
    std::string sample_path;
    std::string source_folder_id;
    std::string source_file_name;
    std::string display_file_name;
    SampleBytes sample_data;
    int32_t sample_length_smpl = 0;
    int32_t sample_start_smpl = 0;
    int32_t sample_end_smpl = 0;
    int32_t sample_start_pm = 0;
    int32_t sample_end_pm = 1000;
    int32_t sample_loop_pm = 0;
    int32_t sample_start_offset_smpl = 0;
    int32_t sample_end_offset_smpl = 0;
    int32_t sample_loop_offset_smpl = 0;
    int32_t sample_gain_db = 0;
    int32_t loop_mode = 0;  // 0 off, 1 forward, 2 alternate
    int32_t loop_crossfade_perc = 0;
    int32_t random_start_perc = 0;
    bool mute = false;
    bool solo = false;
    int32_t root_key = 60;
    int32_t octave = 0;
    int32_t coarse = 0;
    int32_t fine = 0;
    int32_t lfo_rate = 18;
    int32_t lfo_depth = 0;
    int32_t lfo_delay = 0;
    int32_t lfo_target = 0;      // 0 pitch, 1 low-pass, 2 loop
    int32_t lfo_phase_mode = 1;  // 0 trig, 1 free
    int32_t filter_hpf = 0;
    int32_t filter_gain = 0;
    int32_t filter_lpf = 100;
    int32_t filter_vel_to_lpf = 0;
    int32_t filter_hpf_reso = 0;
    int32_t filter_lpf_reso = 0;
    int32_t env_attack = 0;
    int32_t env_release = 18;
    int32_t output_spread = 0;
    int32_t output_pan = 50;
    int32_t output_level = 100;
    int32_t vel_to_level = 100;
    int32_t voice_mode = 0;  // 0 poly, 1 mono
    int32_t portamento_time = 0;
    int32_t output = 0;   // 0 main output, 1..5 "out_1".."out_5"
    int32_t channel = 1;  // MIDI channel counted from 1
    int32_t key = 60;     // the note that plays the slot

    // The defaults of the slot at index (0..5): channel index + 1, key 60 + index.
    static EditorSlot atIndex(int index);

    bool hasAudio() const { return !sample_data.empty(); }

    bool operator==(const EditorSlot&) const = default;
};

} // namespace kep::vst3::winui
