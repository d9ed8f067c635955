/*
 * Names a MIDI note with floor arithmetic, so negative notes name correctly.
 */
#include "Shared/MidiNoteName.h"

#include <array>
#include <string_view>

namespace kep {

std::string midiNoteName(int64_t note) {
    static constexpr std::array<std::string_view, 12> names{"C", "C#", "D", "D#", "E", "F",
                                                            "F#", "G", "G#", "A", "A#", "B"};
    // C++ % keeps the dividend's sign, so adding 12 first maps -13 to 11 (B).
    const int64_t pitchClass = ((note % 12) + 12) % 12;
    // note - pitchClass is a multiple of 12, so this division is exact.
    const int64_t octave = (note - pitchClass) / 12 - 2;  // floor division
    return std::string(names[static_cast<size_t>(pitchClass)]) + std::to_string(octave);
}

} // namespace kep
