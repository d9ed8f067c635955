/*
 * Flattens a sampler preset into the engine's word block. encodeEngineConfig writes the two header
 * words, then calls encodeEngineSlotWords once per slot position, and that narrows each field
 * through saturatedInt32, code or flag. The slot layout is fixed by the order of the initializer
 * list, so moving a field there moves it in the engine's view.
 */
#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"

#include <limits>

namespace kep {

// Clamps instead of truncating: 5000000000 becomes 2147483647 and -5000000000 becomes -2147483648,
// where a plain cast would wrap.
int32_t saturatedInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

namespace {

// An enumeration passes as its underlying integer value, so reordering or renumbering its cases
// changes the words the engine reads.
template <class Enum>
int32_t code(Enum value) {
    return static_cast<int32_t>(value);
}

int32_t flag(bool value) { return value ? 1 : 0; }

} // namespace

std::array<int32_t, kEngineConfigSlotWordCount> encodeEngineSlotWords(const SampleSlot& s) {
    // channel and key come before the velocity amount and voice settings, unlike the slot's own
    // field order; the engine reads exactly this order.
    return {saturatedInt32(s.sampleLengthSmpl),
            saturatedInt32(s.sampleStartSmpl),
            saturatedInt32(s.sampleEndSmpl),
            saturatedInt32(s.sampleStartPm),
            saturatedInt32(s.sampleEndPm),
            saturatedInt32(s.sampleLoopPm),
            saturatedInt32(s.sampleStartOffsetSmpl),
            saturatedInt32(s.sampleEndOffsetSmpl),
            saturatedInt32(s.sampleLoopOffsetSmpl),
            saturatedInt32(s.sampleGainDb),
            code(s.loopMode),
            saturatedInt32(s.loopCrossfadePerc),
            saturatedInt32(s.randomStartPerc),
            flag(s.mute),
            flag(s.solo),
            saturatedInt32(s.rootKey),
            saturatedInt32(s.octave),
            saturatedInt32(s.coarse),
            saturatedInt32(s.fine),
            saturatedInt32(s.lfoRate),
            saturatedInt32(s.lfoDepth),
            saturatedInt32(s.lfoDelay),
            code(s.lfoTarget),
            code(s.lfoPhaseMode),
            saturatedInt32(s.filterHpf),
            saturatedInt32(s.filterGain),
            saturatedInt32(s.filterLpf),
            saturatedInt32(s.filterVelToLpf),
            saturatedInt32(s.filterHpfReso),
            saturatedInt32(s.filterLpfReso),
            saturatedInt32(s.envAttack),
            saturatedInt32(s.envRelease),
            saturatedInt32(s.outputSpread),
            saturatedInt32(s.outputPan),
            saturatedInt32(s.outputLevel),
            saturatedInt32(s.channel),
            saturatedInt32(s.key),
            saturatedInt32(s.velToLevel),
            code(s.synthVoiceMode),
            saturatedInt32(s.portamentoTime),
            code(s.output)};
}

std::vector<int32_t> encodeEngineConfig(const SamplePreset& preset) {
    std::vector<int32_t> words;
    // Reserving the full 248 words up front means the inserts below never reallocate.
    words.reserve(kEngineConfigWordCount);
    words.push_back(code(preset.mode));
    words.push_back(saturatedInt32(preset.masterOutputDb));
    for (int i = 0; i < kSampleSlotCount; ++i) {
        // A missing position i gets a default slot numbered i + 1 on key 60 + i; for i = 3 that is
        // slot 4 on key 63.
        const auto slotWords = static_cast<size_t>(i) < preset.slots.size()
                                   ? encodeEngineSlotWords(preset.slots[static_cast<size_t>(i)])
                                   : encodeEngineSlotWords(makeDefaultSampleSlot(i + 1, 60 + i));
        words.insert(words.end(), slotWords.begin(), slotWords.end());
    }
    return words;
}

} // namespace kep
