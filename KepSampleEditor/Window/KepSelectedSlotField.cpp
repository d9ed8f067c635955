/*
 * Reads and writes the selected slot's integer fields through SlotIntField member pointers and
 * builds the callback set the slot controls share. Reads clamp the slot index and the value;
 * writes go to the store's setter.
 */
#include "KepSampleEditor/Window/KepSelectedSlotField.h"

#include <algorithm>
#include <climits>

namespace kep {

const SampleSlot* selectedSlotOf(const SampleStore& store) {
  const auto& slots = store.preset().slots;
  if (slots.empty()) return nullptr;
  // Example: index −2 reads slot 0, and 12 with 8 slots reads slot 7.
  return &slots[std::clamp(store.selectedSlotIndex(), 0, static_cast<int>(slots.size()) - 1)];
}

int readSelectedSlotField(const SampleStore& store, SampleStore::SlotIntField field) {
  const SampleSlot* slot = selectedSlotOf(store);
  // Values beyond int are clamped via int64_t; no slot reads as 0.
  return slot ? static_cast<int>(std::clamp<int64_t>(slot->*field, INT_MIN, INT_MAX)) : 0;
}

void writeSelectedSlotField(SampleStore& store, SampleStore::SlotIntField field, int value) {
  store.setSelectedSlotField(field, value);
}

void endSlotCopy(SampleStore& store) {
  // Sets only when armed, so observers are not notified when nothing changes.
  if (store.copySourceSlotIndex()) store.copySourceSlotIndex.set(std::nullopt);
}

KepIntValueControl::Callbacks slotFieldCallbacks(SampleStore& store, std::string name, SampleStore::SlotIntField field) {
  KepIntValueControl::Callbacks callbacks;
  // The store is captured by reference and must outlive the control; the name is copied into each
  // lambda.
  callbacks.valueSetter = [&store, field](int value) { writeSelectedSlotField(store, field, value); };
  callbacks.onInteractionBegan = [&store] { endSlotCopy(store); };
  callbacks.onValueChanged = [&store, name](int value) { store.showLastChangedControl(name, std::to_string(value)); };
  callbacks.onDoubleTap = [&store, name, field] {
    store.resetSelectedSlotValue(field);
    store.showLastChangedControl(name, std::to_string(readSelectedSlotField(store, field)));
  };
  return callbacks;
}

}  // namespace kep
