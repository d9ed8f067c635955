#pragma once
// The settings of one sample slot, as the engine plays them: 40 words in a fixed order.

#include <array>
#include <cstdint>

namespace kep {

inline constexpr int32_t kSlotCount = 6;
inline constexpr int32_t kSlotParameterKinds = 27;

// Host and learned-controller parameter kinds (the "kind" of a slot parameter id).
enum SlotParameterKind : int32_t {
    kKindCoarse = 0,
    kKindAttack = 1,
    kKindRelease = 2,
    kKindGain = 3,
    kKindHpf = 4,
    kKindLpf = 5,
    kKindFine = 6,
    kKindDelay = 7,
    kKindDepth = 8,
    kKindSpeed = 9,
    kKindMute = 10,
    kKindOctave = 11,
    kKindLevel = 12,
    kKindPan = 13,
    kKindSpread = 14,
    kKindEnd = 15,
    kKindLoop = 16,
    kKindStart = 17,
    kKindScene1 = 18, // 18..25 only index the controller mapping record
    kKindSolo = 26,
};

struct SlotParameterRange {
    int32_t min = 0;
    int32_t max = 0;
};

// Value range of each kind; the scene kinds have none.
SlotParameterRange slotParameterRange(int32_t kind);

// True for the kinds that address a slot setting: 0..17 and 26.
constexpr bool isSlotSettingKind(int32_t kind) {
    return (kind >= 0 && kind <= 17) || kind == kKindSolo;
}

struct SlotSettings {
    int32_t sampleLengthSmpl = 0;
    int32_t sampleStartSmpl = 0;
    int32_t sampleEndSmpl = 0;
    int32_t sampleStartPm = 0;
    int32_t sampleEndPm = 1000;
    int32_t sampleLoopPm = 0;
    int32_t sampleStartOffsetSmpl = 0;
    int32_t sampleEndOffsetSmpl = 0;
    int32_t sampleLoopOffsetSmpl = 0;
    int32_t sampleGainDb = 0;
    int32_t loopMode = 0; // 0 off, 1 forward, 2 alternate
    int32_t loopCrossfadePerc = 0;
    int32_t randomStartPerc = 0;
    uint8_t mute = 0;
    uint8_t solo = 0;
    uint8_t reserved[2] = {0, 0};
    int32_t rootKey = 60;
    int32_t octave = 0;
    int32_t coarse = 0;
    int32_t fine = 0;
    int32_t lfoRate = 18;
    int32_t lfoDepth = 0;
    int32_t lfoDelay = 0;
    int32_t lfoTarget = 0;    // 0 pitch, 1 low-pass, 2 loop
    int32_t lfoPhaseMode = 1; // 0 trig, 1 free
    int32_t filterHpf = 0;
    int32_t filterGain = 0;
    int32_t filterLpf = 100;
    int32_t filterVelToLpf = 0;
    int32_t filterHpfReso = 0;
    int32_t filterLpfReso = 0;
    int32_t envAttack = 0;
    int32_t envRelease = 18;
    int32_t outputSpread = 0;
    int32_t outputPan = 50;
    int32_t outputLevel = 100;
    int32_t velToLevel = 100;
    int32_t synthVoiceMode = 0; // 0 poly, 1 mono
    int32_t portamentoTime = 0;
    int32_t output = 0; // 0 main, 1..5 individual outputs
    int32_t channel = 1;
    int32_t key = 60;

    // The defaults of slot index: channel index + 1, key 60 + index.
    static SlotSettings defaults(int32_t index);

    // Brings every field into its range; enumerations out of range fall back to their first value.
    static void clamp(SlotSettings& settings);

    // The field a host or learned-controller kind writes; null for MUTE, SOLO and the scene kinds.
    int32_t* fieldForKind(int32_t kind);
    const int32_t* fieldForKind(int32_t kind) const;

    // The kind's current value (MUTE and SOLO as 0/1).
    int32_t valueForKind(int32_t kind) const;
    // Stores value for the kind; returns true when the setting changed.
    bool setValueForKind(int32_t kind, int32_t value);

    bool operator==(const SlotSettings&) const = default;
};

static_assert(sizeof(SlotSettings) == 40 * sizeof(int32_t), "a slot's settings are 40 words");

// Inline: the engine reads every kind of every slot in a block that changed one.
inline int32_t* SlotSettings::fieldForKind(int32_t kind) {
    switch (kind) {
    case kKindCoarse: return &coarse;
    case kKindAttack: return &envAttack;
    case kKindRelease: return &envRelease;
    case kKindGain: return &filterGain;
    case kKindHpf: return &filterHpf;
    case kKindLpf: return &filterLpf;
    case kKindFine: return &fine;
    case kKindDelay: return &lfoDelay;
    case kKindDepth: return &lfoDepth;
    case kKindSpeed: return &lfoRate;
    case kKindOctave: return &octave;
    case kKindLevel: return &outputLevel;
    case kKindPan: return &outputPan;
    case kKindSpread: return &outputSpread;
    case kKindEnd: return &sampleEndPm;
    case kKindLoop: return &sampleLoopPm;
    case kKindStart: return &sampleStartPm;
    default: return nullptr;
    }
}

inline const int32_t* SlotSettings::fieldForKind(int32_t kind) const {
    return const_cast<SlotSettings*>(this)->fieldForKind(kind);
}

inline int32_t SlotSettings::valueForKind(int32_t kind) const {
    if (kind == kKindMute) return mute != 0 ? 1 : 0;
    if (kind == kKindSolo) return solo != 0 ? 1 : 0;
    const int32_t* field = fieldForKind(kind);
    return field != nullptr ? *field : 0;
}

} // namespace kep
