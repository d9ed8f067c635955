#pragma once

#include "Shared/Sequencer/ControlTarget.h"
#include "Shared/Sequencer/FillEmpty.h"
#include "Shared/Sequencer/Pattern.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kep {

// One sequencer track: its output settings and its patterns.
struct Track {
    static constexpr size_t kPatternCount = 8;

    std::string id; // upper-case UUID text, 36 characters
    std::string name = "Track 1";
    bool mute = false;
    bool solo = false;
    int64_t accentColorHex = 0x5394A7;
    int64_t liveCCA = 0;
    int64_t liveCCB = 0;
    bool legacyChromatic = false; // only read from old documents; the upgrade clears it
    int64_t octave = 0;
    int64_t transpose = 0;
    std::vector<int64_t> outputChord;
    bool poly = false;
    int64_t midiOutputChannel = 1;
    int64_t midiOutOffsetMs = 0;
    int64_t ccA = 1;
    int64_t ccB = 2;
    ControlTarget controlATarget = ControlTarget::off;
    ControlTarget controlBTarget = ControlTarget::off;
    int64_t portamentoCC = 0;
    int64_t portamentoOnValue = 127;
    int64_t portamentoOffValue = 0;
    FillEmpty fillEmpty = FillEmpty::circularOctUp;
    std::vector<Pattern> patterns;

    // The track of the default document: a new id, "Track 1", the first default colour, 8 patterns.
    static Track makeDefault();

    // Pattern by index, or null when the track has no such pattern.
    const Pattern* patternAt(int64_t index) const;
    Pattern* patternAt(int64_t index);
    // Adds default patterns until the track holds 8; patterns beyond the eighth are kept.
    void padPatterns();

    bool operator==(const Track&) const = default;
};

} // namespace kep
