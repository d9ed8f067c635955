#pragma once
// A scene or pattern launch: the configuration to switch to and the beat at which to do it.

#include "engine/SequencerConfig.h"

namespace kep {

struct SequencerLaunchRecord {
    SequencerConfig configuration{};
    double launchBeat = 0.0;
    int32_t trackMask = 0; // tracks (bit t) whose sounding notes are cut at the launch beat
    bool pending = false;  // false in an empty record, which cancels a launch not yet taken
};

} // namespace kep
