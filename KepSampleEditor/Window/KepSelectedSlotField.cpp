#include "KepSampleEditor/Window/KepSelectedSlotField.h"

#include <algorithm>
#include <climits>

namespace kep {

int readSelectedSlotField(const SampleStore& store, SampleStore::SlotIntField field) {
  const auto& slots = store.preset().slots;
  if (slots.empty()) return 0;
  const int index = std::clamp(store.selectedSlotIndex(), 0, static_cast<int>(slots.size()) - 1);
  return static_cast<int>(std::clamp<int64_t>(slots[index].*field, INT_MIN, INT_MAX));
}

void writeSelectedSlotField(SampleStore& store, SampleStore::SlotIntField field, int value) {
  store.setSelectedSlotField(field, value);
}

void endSlotCopy(SampleStore& store) {
  if (store.copySourceSlotIndex()) store.copySourceSlotIndex.set(std::nullopt);
}

KepIntValueControl::Callbacks slotFieldCallbacks(SampleStore& store, std::string name, SampleStore::SlotIntField field) {
  KepIntValueControl::Callbacks callbacks;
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
