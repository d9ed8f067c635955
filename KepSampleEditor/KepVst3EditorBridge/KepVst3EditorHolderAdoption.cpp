// Every preset the sampler store adopts reaches the engine: changed samples, then the whole
// configuration; one or two changed host-visible slot values reach the host as the user's edits,
// more of them as the values the host's parameters take without edits.

#include <cstdio>
#include <vector>

#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineSamples.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/MIDILearnSlotField.h"

namespace kep::vst3 {

void KepVst3EditorHolder::adoptPreset(const SamplePreset& preset) {
    if (isInvalidated()) return;
    const size_t slots = std::min<size_t>(preset.slots.size(), kSlots);
    if (isRestoringFromEngine_) {
        // The engine already holds this document: only remember what it has.
        rememberSampleIDs(preset);
        reportParameterEdits(preset, true);
        return;
    }
    for (size_t i = 0; i < slots; ++i) {
        const SampleSlot& slot = preset.slots[i];
        if (slot.sampleID == previousSampleIDs_[i]) continue;
        previousSampleIDs_[i] = slot.sampleID;
        if (slot.sampleData && !slot.sampleData->empty()) pushSlotSample(static_cast<int>(i), slot.sampleData->span());
    }
    const std::vector<int32_t> words = encodeEngineConfig(preset);
    if (hooks_.applyConfig) hooks_.applyConfig(hooks_.engine, words.data(), static_cast<int32_t>(words.size()));
    reportParameterEdits(preset, false);
}

void KepVst3EditorHolder::rememberSampleIDs(const SamplePreset& preset) {
    for (size_t i = 0; i < std::min<size_t>(preset.slots.size(), kSlots); ++i)
        previousSampleIDs_[i] = preset.slots[i].sampleID;
}

void KepVst3EditorHolder::pushSlotSample(int slot, std::span<const uint8_t> wav) {
    if (!sendSlotSampleToEngine(hooks_, slot, wav)) {
        std::fprintf(stderr, "KepSampleVST3: undecodable embedded sample for slot %d\n", slot);
    }
}

void KepVst3EditorHolder::reportParameterEdits(const SamplePreset& preset, bool restoring) {
    if (!hooks_.sendParameterEdit) return;
    const std::vector<ReportedChange> changes = recordReportedValues(preset);
    if (changes.empty()) return;
    if (!restoring && changes.size() <= 2) {
        for (const ReportedChange& change : changes) {
            hooks_.sendParameterEdit(hooks_.engine, change.slot, static_cast<int32_t>(change.element),
                                     saturatedInt32(change.value));
        }
        return;
    }
    // A load, an undo over many settings or a restore is no user's edit of one control: the host's
    // parameters take the values without edits. The document an editor opens on is what the engine
    // and the host have already.
    if (restoring && !documentStarted_) return;
    sendParameterValues(preset);
}

void KepVst3EditorHolder::sendParameterValues(const SamplePreset& preset) {
    if (!hooks_.sendParameterValues) return;
    const std::vector<int32_t> words = encodeEngineConfig(preset);
    hooks_.sendParameterValues(hooks_.engine, words.data(), static_cast<int32_t>(words.size()), -1);
}

void KepVst3EditorHolder::takeShownValuesAsReported() {
    recordReportedValues(store_->preset());
    reportedSceneIndex_ = sequencerStore_->activeSceneIndex();
}

void KepVst3EditorHolder::followEngineSettingChanges(const std::vector<int32_t>& learnedChanges) {
    recordReportedValues(store_->preset());
    if (learnedChanges.empty() || !hooks_.sendParameterValueChanges) return;
    hooks_.sendParameterValueChanges(hooks_.engine, learnedChanges.data(), static_cast<int32_t>(learnedChanges.size()));
}

std::vector<KepVst3EditorHolder::ReportedChange> KepVst3EditorHolder::recordReportedValues(const SamplePreset& preset) {
    std::vector<ReportedChange> changes;
    const size_t slots = std::min<size_t>(preset.slots.size(), kSlots);
    for (size_t s = 0; s < slots; ++s) {
        for (const MIDILearnElement element : reportedParameterElements()) {
            const auto value = midiLearnSlotValue(preset.slots[s], element);
            if (!value) continue;
            int64_t& reported = reportedElementValues_[s][static_cast<size_t>(element)];
            if (*value == reported) continue;
            reported = *value;
            changes.push_back({static_cast<int>(s), element, *value});
        }
    }
    return changes;
}

} // namespace kep::vst3
