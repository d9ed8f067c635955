#pragma once
// What each learnable control drives in a slot, for the controller changes the engine reports and
// for the slot parameters the host sees: an integer field with its range, a Boolean field (MUTE,
// SOLO, counted as 0 or 1), or nothing (the eight scene launches).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "Shared/SampleSlot.h"
#include "Shared/SampleStore/MIDILearnElement.h"
#include "Shared/SampleStore/MIDIMappings.h"

namespace kep {

struct MIDILearnSlotField {
    int64_t SampleSlot::*integer = nullptr;
    bool SampleSlot::*boolean = nullptr;
    int64_t minimum = 0;
    int64_t maximum = 0;

    bool drivesSlot() const { return integer != nullptr || boolean != nullptr; }
};

// The element of a raw value 0..26; nothing for any other integer.
std::optional<MIDILearnElement> midiLearnElementFromRaw(int64_t raw);

MIDILearnSlotField midiLearnSlotField(MIDILearnElement element);

// The slot's value for the element (Booleans as 0 or 1); nothing for the scene elements.
std::optional<int64_t> midiLearnSlotValue(const SampleSlot& slot, MIDILearnElement element);

// The 19 elements that are host parameters of every slot: 0..17 and SOLO, in that order.
const std::array<MIDILearnElement, 19>& reportedParameterElements();

// The 27-entry record the engine reads: the bound controller number per element in raw order, 0
// when unbound (or when a stored number lies outside 1..127).
std::array<int32_t, kMIDILearnElementCount> midiMappingRecord(const MIDIMappings& mappings);

} // namespace kep
