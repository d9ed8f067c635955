#pragma once
// The drawn editor's learned MIDI controllers, "midi_mappings.json" in the storage folder: one
// member per learnable control, named by its id, holding the controller number (0 = not mapped).
// The list order is the engine's MIDI-mapping record of 27 words.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kep::vst3::winui {

inline constexpr int kMidiMappingCount = 27;

using MidiMappings = std::array<int32_t, kMidiMappingCount>;

inline constexpr std::array<std::string_view, kMidiMappingCount> kMidiMappingIds = {
    "coarse",          "env_attack",  "env_release",   "filter_gain",   "filter_hpf",      "filter_lpf",
    "fine",            "lfo_delay",   "lfo_depth",     "lfo_rate",      "mute",            "octave",
    "output_level",    "output_pan",  "output_spread", "sample_end_pm", "sample_loop_pm",  "sample_start_pm",
    "scene_1",         "scene_2",     "scene_3",       "scene_4",       "scene_5",         "scene_6",
    "scene_7",         "scene_8",     "solo"};

// Every entry a JSON integer of 1..127 under its id; anything else is 0.
MidiMappings parseMidiMappings(std::string_view text);
// All 27 members as integers, indented by 2, keys sorted.
std::string writeMidiMappingsText(const MidiMappings& mappings);

// From midiMappingsFilePath(); 27 zeros when there is no file or no storage folder.
MidiMappings loadMidiMappings();
MidiMappings loadMidiMappings(const std::filesystem::path& file);
// Written atomically; false without a storage folder or on a failed write.
bool saveMidiMappings(const MidiMappings& mappings);
bool saveMidiMappings(const MidiMappings& mappings, const std::filesystem::path& file);

} // namespace kep::vst3::winui
