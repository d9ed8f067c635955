#pragma once

#include "KepSampleEditor/Controls/KepIntValueControl.h"
#include "Shared/SampleStore/SampleStore.h"

#include <string>

namespace kep {

// The selected slot (the index kept within the preset's slots); null for a preset without slots.
const SampleSlot* selectedSlotOf(const SampleStore& store);

// The selected slot's integer field, as the panels' controls show it (clamped into int).
int readSelectedSlotField(const SampleStore& store, SampleStore::SlotIntField field);

// One edit of the selected slot's field: ends a slot copy, records an undo step (edits less than
// 0.6 s apart share one), writes the field even when it is unchanged and hands the preset to the
// engine.
void writeSelectedSlotField(SampleStore& store, SampleStore::SlotIntField field, int value);

// Ends a pending slot copy; writes nothing when none is armed.
void endSlotCopy(SampleStore& store);

// The callbacks every knob, mini knob and number display of the slot panels shares: the binding's
// setter, copy mode ended when an interaction begins, the readout "NAME value" after a change, and
// a double click that resets the field to its default and reports the value it then holds.
KepIntValueControl::Callbacks slotFieldCallbacks(SampleStore& store, std::string name, SampleStore::SlotIntField field);

}  // namespace kep
