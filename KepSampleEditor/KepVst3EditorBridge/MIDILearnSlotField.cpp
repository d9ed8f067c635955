/*
 * Maps each MIDI-learn element to the SampleSlot member it drives, with that member's range. It
 * also builds the per-element CC record sent to the engine. midiLearnSlotField is the single
 * table. midiLearnSlotValue reads a slot through it. Elements the table does not list come back
 * with both member pointers null.
 */
#include "KepSampleEditor/KepVst3EditorBridge/MIDILearnSlotField.h"

namespace kep {

std::optional<MIDILearnElement> midiLearnElementFromRaw(int64_t raw) {
    // Refuses any raw value outside 0 to kMIDILearnElementCount-1 instead of casting it into an
    // enum value that no case handles.
    if (raw < 0 || raw >= static_cast<int64_t>(kMIDILearnElementCount)) return std::nullopt;
    return static_cast<MIDILearnElement>(raw);
}

MIDILearnSlotField midiLearnSlotField(MIDILearnElement element) {
    using E = MIDILearnElement;
    auto integer = [](int64_t SampleSlot::*field, int64_t lo, int64_t hi) {
        return MIDILearnSlotField{field, nullptr, lo, hi};
    };
    // A boolean entry always carries the range 0 to 1, matching the value midiLearnSlotValue
    // reports for it.
    auto boolean = [](bool SampleSlot::*field) { return MIDILearnSlotField{nullptr, field, 0, 1}; };
    switch (element) {
    case E::coarse: return integer(&SampleSlot::coarse, -12, 12);
    case E::envAttack: return integer(&SampleSlot::envAttack, 0, 100);
    case E::envRelease: return integer(&SampleSlot::envRelease, 0, 100);
    case E::filterGain: return integer(&SampleSlot::filterGain, 0, 100);
    case E::filterHpf: return integer(&SampleSlot::filterHpf, 0, 100);
    case E::filterLpf: return integer(&SampleSlot::filterLpf, 0, 100);
    case E::fine: return integer(&SampleSlot::fine, -50, 50);
    case E::lfoDelay: return integer(&SampleSlot::lfoDelay, 0, 100);
    case E::lfoDepth: return integer(&SampleSlot::lfoDepth, 0, 100);
    case E::lfoRate: return integer(&SampleSlot::lfoRate, 0, 100);
    case E::mute: return boolean(&SampleSlot::mute);
    case E::octave: return integer(&SampleSlot::octave, -2, 2);
    case E::outputLevel: return integer(&SampleSlot::outputLevel, 0, 100);
    case E::outputPan: return integer(&SampleSlot::outputPan, 0, 100);
    case E::outputSpread: return integer(&SampleSlot::outputSpread, -50, 50);
    case E::sampleEndPm: return integer(&SampleSlot::sampleEndPm, 0, 1000);
    case E::sampleLoopPm: return integer(&SampleSlot::sampleLoopPm, 0, 1000);
    case E::sampleStartPm: return integer(&SampleSlot::sampleStartPm, 0, 1000);
    case E::solo: return boolean(&SampleSlot::solo);
    // Any other element gives a value-initialised field: both pointers null, so drivesSlot is
    // false and midiLearnSlotValue returns nullopt.
    default: return {};
    }
}

std::optional<int64_t> midiLearnSlotValue(const SampleSlot& slot, MIDILearnElement element) {
    const MIDILearnSlotField field = midiLearnSlotField(element);
    if (field.integer != nullptr) return slot.*field.integer;
    // A boolean member reads as 1 or 0, so callers compare both kinds of field as integers.
    if (field.boolean != nullptr) return slot.*field.boolean ? 1 : 0;
    return std::nullopt;
}

// Raw elements 0 to 17 in order, with solo as the nineteenth entry. The list is built once, on the
// first call.
const std::array<MIDILearnElement, 19>& reportedParameterElements() {
    static const std::array<MIDILearnElement, 19> elements = [] {
        std::array<MIDILearnElement, 19> list{};
        for (size_t raw = 0; raw < 18; ++raw) list[raw] = static_cast<MIDILearnElement>(raw);
        list[18] = MIDILearnElement::solo;
        return list;
    }();
    return elements;
}

std::array<int32_t, kMIDILearnElementCount> midiMappingRecord(const MIDIMappings& mappings) {
    std::array<int32_t, kMIDILearnElementCount> record{};
    for (const auto& [element, number] : mappings.ccByElement) {
        const auto raw = static_cast<size_t>(element);
        // Entries with an out-of-range element or a CC number outside 1 to 127 are skipped and
        // stay 0. So 0 marks an unmapped element, and a CC of 0 or 128 is dropped.
        if (raw < kMIDILearnElementCount && number >= 1 && number <= 127) record[raw] = number;
    }
    return record;
}

} // namespace kep
