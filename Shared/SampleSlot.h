#pragma once
// One slot of the sampler preset: its sample (the bytes of a mono 16-bit WAV file), where the
// sample came from, the played region and every sound setting. A plain value; the defaults are
// those of a slot built without data.

#include <cstdint>
#include <optional>
#include <string>

#include "Shared/SampleBytes.h"
#include "Shared/SampleEnumerations.h"

namespace kep {

struct SampleSlot {
    std::optional<SampleBytes> sampleData;  // none = empty slot
    std::string sampleID;                   // equal ids mean the same sample bytes
    std::string samplePath;
    int64_t sampleLengthSmpl = 0;
    std::string sourceFolderID;
    std::string sourceFileName;
    std::string displayFileName;
    int64_t sampleStartSmpl = 0;
    int64_t sampleEndSmpl = 0;
    int64_t sampleStartPm = 0;
    int64_t sampleEndPm = 1000;
    int64_t sampleLoopPm = 0;
    int64_t sampleStartOffsetSmpl = 0;
    int64_t sampleEndOffsetSmpl = 0;
    int64_t sampleLoopOffsetSmpl = 0;
    int64_t sampleGainDb = 0;
    SlotLoopMode loopMode = SlotLoopMode::off;
    int64_t loopCrossfadePerc = 0;
    int64_t randomStartPerc = 0;
    bool mute = false;
    bool solo = false;
    int64_t rootKey = 60;
    int64_t octave = 0;
    int64_t coarse = 0;
    int64_t fine = 0;
    int64_t lfoRate = 18;
    int64_t lfoDepth = 0;
    int64_t lfoDelay = 0;
    LfoTarget lfoTarget = LfoTarget::pitch;
    LfoPhaseMode lfoPhaseMode = LfoPhaseMode::free;
    int64_t filterHpf = 0;
    int64_t filterGain = 0;
    int64_t filterLpf = 100;
    int64_t filterVelToLpf = 0;
    int64_t filterHpfReso = 0;
    int64_t filterLpfReso = 0;
    int64_t envAttack = 0;
    int64_t envRelease = 18;
    int64_t outputSpread = 0;
    int64_t outputPan = 50;
    int64_t outputLevel = 100;
    int64_t velToLevel = 100;
    SynthVoiceMode synthVoiceMode = SynthVoiceMode::poly;
    int64_t portamentoTime = 0;
    SlotOutput output = SlotOutput::master;
    int64_t channel = 1;
    int64_t key = 60;

    // All fields equal, the sample data byte by byte.
    bool operator==(const SampleSlot&) const = default;
};

} // namespace kep
