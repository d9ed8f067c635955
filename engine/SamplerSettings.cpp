/*
 * Turns a flat configuration of words into SamplerSettings and back into sane ranges: defaults()
 * fills each slot from its own index, decode() copies words without limiting them, and clampAll()
 * is the later step that brings master and slot values into range.
 */
#include "engine/SamplerSettings.h"

#include <algorithm>

namespace kep {

SamplerSettings SamplerSettings::defaults() {
    SamplerSettings s;
    for (int32_t i = 0; i < kSlotCount; ++i) s.slots[static_cast<size_t>(i)] = SlotSettings::defaults(i);
    return s;
}

// Rejects a null array or any count other than kEngineConfigWords before writing anything, so a
// failed decode leaves out as it was; the values it stores are raw and still need clampAll().
bool SamplerSettings::decode(const int32_t* words, size_t count, SamplerSettings& out) {
    if (words == nullptr || count != kEngineConfigWords) return false;
    out.mode = words[0];
    out.masterOutputDb = words[1];
    for (size_t k = 0; k < static_cast<size_t>(kSlotCount); ++k) {
        // Word 0 is the mode and word 1 the master level; after them each slot owns a block of
        // kEngineConfigSlotWords, so slot 2's block starts at word 2 + 2 * kEngineConfigSlotWords.
        const int32_t* w = words + 2 + kEngineConfigSlotWords * k;
        SlotSettings& s = out.slots[k];
        static constexpr int32_t SlotSettings::*kHead[13] = {
            &SlotSettings::sampleLengthSmpl, &SlotSettings::sampleStartSmpl, &SlotSettings::sampleEndSmpl,
            &SlotSettings::sampleStartPm, &SlotSettings::sampleEndPm, &SlotSettings::sampleLoopPm,
            &SlotSettings::sampleStartOffsetSmpl, &SlotSettings::sampleEndOffsetSmpl,
            &SlotSettings::sampleLoopOffsetSmpl, &SlotSettings::sampleGainDb, &SlotSettings::loopMode,
            &SlotSettings::loopCrossfadePerc, &SlotSettings::randomStartPerc};
        static constexpr int32_t SlotSettings::*kTail[20] = {
            &SlotSettings::rootKey, &SlotSettings::octave, &SlotSettings::coarse, &SlotSettings::fine,
            &SlotSettings::lfoRate, &SlotSettings::lfoDepth, &SlotSettings::lfoDelay, &SlotSettings::lfoTarget,
            &SlotSettings::lfoPhaseMode, &SlotSettings::filterHpf, &SlotSettings::filterGain,
            &SlotSettings::filterLpf, &SlotSettings::filterVelToLpf, &SlotSettings::filterHpfReso,
            &SlotSettings::filterLpfReso, &SlotSettings::envAttack, &SlotSettings::envRelease,
            &SlotSettings::outputSpread, &SlotSettings::outputPan, &SlotSettings::outputLevel};
        for (size_t i = 0; i < 13; ++i) s.*kHead[i] = w[i];
        // Mute and solo become exactly 0 or 1 whatever nonzero word arrives; the tail fields
        // resume at word 15.
        s.mute = w[13] != 0 ? 1 : 0;
        s.solo = w[14] != 0 ? 1 : 0;
        for (size_t i = 0; i < 20; ++i) s.*kTail[i] = w[15 + i];
        s.channel = w[35];
        s.key = w[36];
        s.velToLevel = w[37];
        s.synthVoiceMode = w[38];
        s.portamentoTime = w[39];
        s.output = w[40];
    }
    return true;
}

void SamplerSettings::clampAll() {
    // Master output is limited to -48..12 dB, so a stored 20 becomes 12.
    masterOutputDb = std::clamp(masterOutputDb, -48, 12);
    for (SlotSettings& s : slots) SlotSettings::clamp(s);
}

} // namespace kep
