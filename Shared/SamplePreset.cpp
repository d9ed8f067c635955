/*
 * Builds a default slot for a channel and key, and the default preset from six such slots.
 */
#include "Shared/SamplePreset.h"

namespace kep {

SampleSlot makeDefaultSampleSlot(int64_t channel, int64_t key) {
    SampleSlot slot;
    slot.channel = channel;
    slot.key = key;
    return slot;
}

SamplePreset makeDefaultSamplePreset() {
    SamplePreset preset;
    // The member initializer already holds six slots; without clear there would be twelve.
    preset.slots.clear();
    for (int i = 0; i < kSampleSlotCount; ++i) preset.slots.push_back(makeDefaultSampleSlot(i + 1, 60 + i));
    return preset;
}

} // namespace kep
