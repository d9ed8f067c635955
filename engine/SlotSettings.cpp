/*
 * Keeps a range table indexed by slot parameter kind, builds each slot's starting settings, forces
 * every setting field the clamp lists into its bounds, and changes one field picked by kind while
 * reporting whether its value actually changed. The range table covers host-visible kinds only;
 * clamp also bounds fields that have no kind, such as channel, key and output. Callers that
 * compare values by kind, such as the parameter word tracking, clamp defaults first so that known
 * values match what the engine holds.
 */
#include "engine/SlotSettings.h"

#include <algorithm>

namespace kep {

namespace {

// Must stay in kind order with exactly one entry per kind, because slotParameterRange indexes it
// directly; inserting an entry would shift every later kind onto the wrong range.
constexpr std::array<SlotParameterRange, kSlotParameterKinds> kRanges = {{
    {-12, 12},  // COARSE
    {0, 100},   // ATTACK
    {0, 100},   // RELEASE
    {0, 100},   // GAIN
    {0, 100},   // HPF
    {0, 100},   // LPF
    {-50, 50},  // FINE
    {0, 100},   // DELAY
    {0, 100},   // DEPTH
    {0, 100},   // SPEED
    {0, 1},     // MUTE
    {-2, 2},    // OCTAVE
    {0, 100},   // LEVEL
    {0, 100},   // PAN
    {-50, 50},  // SPREAD
    {0, 1000},  // END
    {0, 1000},  // LOOP
    {0, 1000},  // START
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, // SCENE 1..8
    {0, 1},     // SOLO
}};

// Unlike std::clamp, an out-of-range choice falls back to 0 rather than the nearest end:
// enumValue(3, 2) gives 0, not 2.
int32_t enumValue(int32_t value, int32_t last) {
    return (value >= 0 && value <= last) ? value : 0;
}

} // namespace

SlotParameterRange slotParameterRange(int32_t kind) {
    // An unknown kind gets a default-constructed range rather than reading past the table.
    if (kind < 0 || kind >= kSlotParameterKinds) return {};
    return kRanges[static_cast<size_t>(kind)];
}

SlotSettings SlotSettings::defaults(int32_t index) {
    SlotSettings s;
    // Slot 0 starts on channel 1 and key 60; slot 5 on channel 6 and key 65.
    s.channel = index + 1;
    s.key = 60 + index;
    return s;
}

void SlotSettings::clamp(SlotSettings& s) {
    // Length is settled first because start and end are bounded by it, and std::clamp needs its
    // lower bound no greater than its upper; a negative length becomes 0, which then pulls start
    // and end to 0.
    s.sampleLengthSmpl = std::max(s.sampleLengthSmpl, 0);
    s.sampleStartSmpl = std::clamp(s.sampleStartSmpl, 0, s.sampleLengthSmpl);
    s.sampleEndSmpl = std::clamp(s.sampleEndSmpl, 0, s.sampleLengthSmpl);
    s.sampleStartPm = std::clamp(s.sampleStartPm, 0, 1000);
    s.sampleEndPm = std::clamp(s.sampleEndPm, 0, 1000);
    s.sampleLoopPm = std::clamp(s.sampleLoopPm, 0, 1000);
    s.sampleGainDb = std::clamp(s.sampleGainDb, -12, 12);
    s.loopMode = enumValue(s.loopMode, 2);
    s.loopCrossfadePerc = std::clamp(s.loopCrossfadePerc, 0, 100);
    s.randomStartPerc = std::clamp(s.randomStartPerc, 0, 100);
    s.mute = s.mute != 0 ? 1 : 0;
    s.solo = s.solo != 0 ? 1 : 0;
    s.rootKey = std::clamp(s.rootKey, 0, 127);
    s.octave = std::clamp(s.octave, -2, 2);
    s.coarse = std::clamp(s.coarse, -12, 12);
    s.fine = std::clamp(s.fine, -50, 50);
    s.lfoRate = std::clamp(s.lfoRate, 0, 100);
    s.lfoDepth = std::clamp(s.lfoDepth, 0, 100);
    s.lfoDelay = std::clamp(s.lfoDelay, 0, 100);
    s.lfoTarget = enumValue(s.lfoTarget, 2);
    s.lfoPhaseMode = enumValue(s.lfoPhaseMode, 1);
    s.filterHpf = std::clamp(s.filterHpf, 0, 100);
    s.filterGain = std::clamp(s.filterGain, 0, 100);
    s.filterLpf = std::clamp(s.filterLpf, 0, 100);
    s.filterVelToLpf = std::clamp(s.filterVelToLpf, 0, 100);
    s.filterHpfReso = std::clamp(s.filterHpfReso, 0, 100);
    s.filterLpfReso = std::clamp(s.filterLpfReso, 0, 100);
    s.envAttack = std::clamp(s.envAttack, 0, 100);
    s.envRelease = std::clamp(s.envRelease, 0, 100);
    s.outputSpread = std::clamp(s.outputSpread, -50, 50);
    s.outputPan = std::clamp(s.outputPan, 0, 100);
    s.outputLevel = std::clamp(s.outputLevel, 0, 100);
    s.velToLevel = std::clamp(s.velToLevel, 0, 100);
    s.synthVoiceMode = enumValue(s.synthVoiceMode, 1);
    s.portamentoTime = std::clamp(s.portamentoTime, 0, 100);
    s.output = std::clamp(s.output, 0, 5);
    s.channel = std::clamp(s.channel, 1, 16);
    s.key = std::clamp(s.key, 0, 127);
}

bool SlotSettings::setValueForKind(int32_t kind, int32_t value) {
    if (kind == kKindMute || kind == kKindSolo) {
        // Flags are compared as booleans, so setting a mute of 5 while it already holds 1 counts
        // as no change.
        uint8_t& flag = kind == kKindMute ? mute : solo;
        const uint8_t next = value != 0 ? 1 : 0;
        if ((flag != 0 ? 1 : 0) == next) return false;
        flag = next;
        return true;
    }
    int32_t* field = fieldForKind(kind);
    // False for a kind without a field or for an unchanged value, so callers learn whether
    // anything was written.
    if (field == nullptr || *field == value) return false;
    *field = value;
    return true;
}

} // namespace kep
