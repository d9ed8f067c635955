#pragma once
// What the engine plays of one track: values clamped to their playback ranges, every lane cut or
// filled to 64 steps, chords resolved, mute and solo already combined.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Shared/Sequencer/ControlTarget.h"
#include "Shared/Sequencer/FillEmpty.h"
#include "Shared/Sequencer/Lane.h"

namespace kep {

// A control lane's target as the engine numbers it (not the enumeration's order).
int64_t engineCode(ControlTarget target);

struct AppPlayTrackConfig {
    static constexpr size_t kSteps = 64;
    using Steps = std::array<int64_t, kSteps>;

    std::string trackID;
    int64_t resolution = 16;
    int64_t direction = 0;
    int64_t midiChannel = 1;
    int64_t midiOutOffsetMs = 0;
    bool mute = false;
    int64_t trackOctave = 0;
    int64_t trackTranspose = 0;
    std::vector<int64_t> outputChord;
    int64_t ccAController = 0;
    int64_t ccBController = 0;
    int64_t portamentoCC = 0;
    int64_t portamentoOnValue = 127;
    int64_t portamentoOffValue = 0;
    FillEmpty fillEmpty = FillEmpty::circularOctUp;
    int64_t lastStep = 16;
    int64_t tieLastStep = 16;
    int64_t notesLastStep = 16;
    int64_t octaveLastStep = 16;
    int64_t velocityLastStep = 16;
    int64_t lengthLastStep = 16;
    int64_t probabilityLastStep = 16;
    int64_t ccALastStep = 16;
    int64_t ccBLastStep = 16;
    Steps gateSteps{};
    Steps tieSteps{};
    Steps notesSteps{};
    Steps fixSteps{};
    std::array<NoteChord, kSteps> noteStepChords{};
    Steps octaveSteps{};
    Steps velocitySteps{};
    Steps lengthSteps{};
    Steps probabilitySteps{};
    Steps ccASteps{};
    Steps ccBSteps{};

    bool operator==(const AppPlayTrackConfig&) const = default;
};

} // namespace kep
