/*
 * Keeps learned bindings in the user defaults as one dictionary keyed by midiLearnDefaultsKey, and
 * turns them into the engine's fixed-order record. load checks every stored value before reading
 * any key; save writes the record, so unmapped or out-of-range numbers are stored as 0 and read
 * back as unmapped.
 */
#include "Shared/SampleStore/MIDIMappings.h"

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/UserDefaults.h"

namespace kep {

std::string_view midiLearnDefaultsKey(MIDILearnElement element) {
    // Indexed by raw enum value, like the label table; renaming a key here leaves bindings stored
    // under the old name unread, since load looks up only these keys.
    static constexpr std::array<std::string_view, kMIDILearnElementCount> keys{
        "coarse",        "env_attack",     "env_release",     "filter_gain", "filter_hpf", "filter_lpf", "fine",
        "lfo_delay",     "lfo_depth",      "lfo_rate",        "mute",        "octave",     "output_level",
        "output_pan",    "output_spread",  "sample_end_pm",   "sample_loop_pm", "sample_start_pm", "scene_1",
        "scene_2",       "scene_3",        "scene_4",         "scene_5",     "scene_6",    "scene_7",    "scene_8",
        "solo"};
    const auto index = static_cast<size_t>(element);
    return index < keys.size() ? keys[index] : std::string_view();
}

MIDIMappings MIDIMappings::load(platform::UserDefaults& defaults) {
    MIDIMappings mappings;
    const std::optional<nlohmann::json> stored = defaults.value(kDefaultsKey);
    if (!stored || !stored->is_object()) return mappings;
    // One value of another kind means the dictionary was not written by us: trust none of it.
    for (const auto& [key, value] : stored->items()) {
        if (!platform::json::asInteger(value)) return mappings;
    }
    // Only the 27 known keys are read, so extra keys are ignored; the 0 that save writes for an
    // unmapped control falls outside 1..127 and stays unmapped.
    for (size_t raw = 0; raw < kMIDILearnElementCount; ++raw) {
        const auto element = static_cast<MIDILearnElement>(raw);
        const auto number = platform::json::integer(*stored, midiLearnDefaultsKey(element));
        if (number && *number >= 1 && *number <= 127) mappings.ccByElement[element] = static_cast<int>(*number);
    }
    return mappings;
}

void MIDIMappings::save(platform::UserDefaults& defaults) const {
    nlohmann::json dictionary = nlohmann::json::object();
    const auto numbers = record();
    for (size_t raw = 0; raw < kMIDILearnElementCount; ++raw) {
        dictionary[std::string(midiLearnDefaultsKey(static_cast<MIDILearnElement>(raw)))] = numbers[raw];
    }
    defaults.setValue(kDefaultsKey, dictionary);
}

std::array<int32_t, kMIDILearnElementCount> MIDIMappings::record() const {
    // Starts as all zeros, so a control without a valid binding reads 0; a stored 200 is skipped
    // and its entry stays 0.
    std::array<int32_t, kMIDILearnElementCount> numbers{};
    for (const auto& [element, cc] : ccByElement) {
        const auto raw = static_cast<size_t>(element);
        if (raw < kMIDILearnElementCount && cc >= 1 && cc <= 127) numbers[raw] = cc;
    }
    return numbers;
}

} // namespace kep
