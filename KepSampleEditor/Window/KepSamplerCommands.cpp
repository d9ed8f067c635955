/*
 * Store-level versions of the window commands, used by the header's templates when the store has
 * no member of that name. Each one edits store observables directly and reports through
 * showLastChangedControl or a dialog. Several return early when nothing would change, so no undo
 * step, readout or host call follows.
 */
#include "KepSampleEditor/Window/KepSamplerCommands.h"

#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/SlotSampleInfo.h"

#include <algorithm>

namespace kep::samplerCommands::fallback {

void changeMIDIInCaptureEnabled(SampleStore& store, bool enabled) {
  // An unchanged value sets nothing and shows no readout.
  if (store.midiInCaptureEnabled() == enabled) return;
  store.midiInCaptureEnabled.set(enabled);
  store.showLastChangedControl("MIDI to current slot :", enabled ? "ON" : "OFF");
}

void soloAllOff(SampleStore& store) {
  const auto& slots = store.preset().slots;
  // With no soloed slot, nothing is recorded in undo.
  if (std::none_of(slots.begin(), slots.end(), [](const SampleSlot& s) { return s.solo; })) return;
  store.copySourceSlotIndex.set(std::nullopt);
  // The undo step is recorded before the preset is replaced, so undoing restores the solo flags.
  store.recordUndoStep();
  SamplePreset next = store.preset();
  for (SampleSlot& slot : next.slots) slot.solo = false;
  store.preset.set(std::move(next));
  // Host callbacks are optional; each one is checked before it is called.
  if (store.hostedAdoptPreset) store.hostedAdoptPreset(store.preset());
  store.showLastChangedControl("SOLO", "ALL OFF");
}

void clearMIDILearnMapping(SampleStore& store, MIDILearnElement element) {
  if (!store.isMIDILearnActive()) return;
  MIDIMappings mappings = store.midiMappings();
  const auto found = mappings.ccByElement.find(element);
  // A mapping to CC 0 counts as no mapping.
  if (found == mappings.ccByElement.end() || found->second == 0) return;
  mappings.ccByElement.erase(found);
  store.midiMappings.set(mappings);
  if (store.hostedApplyMIDIMappings) {
    // The host receives a fixed array indexed by element, with 0 for unmapped entries; e.g.
    // element 3 on CC 74 sets record[3] = 74. Indices past the array are skipped.
    std::array<int32_t, kMIDILearnElementCount> record{};
    for (const auto& [e, cc] : mappings.ccByElement) {
      const auto index = static_cast<size_t>(e);
      if (index < record.size()) record[index] = cc;
    }
    store.hostedApplyMIDIMappings(record);
  }
  store.showLastChangedControl("MIDI LEARN", midiLearnLabel(element) + " CLEARED");
}

void finishOpenPanel(SampleStore& store, platform::Observable<bool>& flag, const FilePickerResult& result,
                     const std::string& title, const std::string& failureText) {
  flag.set(false);
  // Cancelling the picker is not a failure and shows no alert.
  if (result.error && !result.error->isCancelled()) {
    store.dialog.set(DialogRequest::alert(title, failureText + result.error->localizedDescription()));
  }
}

void finishPresetExport(SampleStore& store, const FilePickerResult& result) {
  store.isPresetExportPickerPresented.set(false);
  if (result.error && !result.error->isCancelled()) {
    store.dialog.set(
        DialogRequest::alert("Export preset", "Could not save the file. " + result.error->localizedDescription()));
  }
  // The temp file is removed on success and on failure alike.
  store.cleanupExportTempFile(SampleStore::ExportTempFile::presetExport);
}

std::string presetSizeText(const SampleStore& store) {
  // Stored size: each sample as Base64 text, the JSON without the samples, and the sequencer half.
  SamplePreset bare = store.preset();
  int64_t bytes = 0;
  for (SampleSlot& slot : bare.slots) {
    // Base64 length is 4 characters per started group of 3 bytes: 10 bytes → (12/3)·4 = 16.
    if (slot.sampleData) bytes += 4 * static_cast<int64_t>((slot.sampleData->size() + 2) / 3);
    // Dropping the data makes the encode below measure only the JSON without samples.
    slot.sampleData.reset();
  }
  bytes += static_cast<int64_t>(encodeSamplePreset(bare).size());
  if (store.drumsEncodeStepsHalf) {
    // Both the callback and its result are optional; either missing adds nothing.
    if (const auto steps = store.drumsEncodeStepsHalf()) bytes += static_cast<int64_t>(steps->size());
  }
  return sampleSizeText(bytes);
}

}  // namespace kep::samplerCommands::fallback
