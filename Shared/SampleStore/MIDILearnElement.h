#pragma once
// The 27 sampler controls a hardware controller number can be bound to, in the order of the
// mapping record the engine reads.

#include <array>
#include <cstddef>
#include <string>

namespace kep {

enum class MIDILearnElement {
    coarse,
    envAttack,
    envRelease,
    filterGain,
    filterHpf,
    filterLpf,
    fine,
    lfoDelay,
    lfoDepth,
    lfoRate,
    mute,
    octave,
    outputLevel,
    outputPan,
    outputSpread,
    sampleEndPm,
    sampleLoopPm,
    sampleStartPm,
    scene1,
    scene2,
    scene3,
    scene4,
    scene5,
    scene6,
    scene7,
    scene8,
    solo,
};

inline constexpr size_t kMIDILearnElementCount = 27;

// The label the MIDI-learn overlay and the readouts show ("LPF", "SCENE 3").
std::string midiLearnLabel(MIDILearnElement element);

} // namespace kep
