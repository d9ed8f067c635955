/*
 * Looks up each control's overlay label by its raw enum value, so the table must list labels in
 * enum order.
 */
#include "Shared/SampleStore/MIDILearnElement.h"

namespace kep {

std::string midiLearnLabel(MIDILearnElement element) {
    static constexpr std::array<const char*, kMIDILearnElementCount> labels{
        "COARSE",  "ATTACK",  "RELEASE", "GAIN",    "HPF",     "LPF",     "FINE",    "DELAY",   "DEPTH",
        "SPEED",   "MUTE",    "OCTAVE",  "LEVEL",   "PAN",     "SPREAD",  "END",     "LOOP",    "START",
        "SCENE 1", "SCENE 2", "SCENE 3", "SCENE 4", "SCENE 5", "SCENE 6", "SCENE 7", "SCENE 8", "SOLO"};
    const auto index = static_cast<size_t>(element);
    // An out-of-range value gives an empty label.
    return index < labels.size() ? labels[index] : std::string();
}

} // namespace kep
