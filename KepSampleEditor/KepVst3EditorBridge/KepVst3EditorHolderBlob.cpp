// The preset blob: the editor's document handed to the engine, the provider the engine asks when
// the host saves, and the engine's blob loaded into the editor.

#include <algorithm>
#include <cstring>
#include <vector>

#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/KeptStateReplacement.h"
#include "Shared/SampleStore/DocumentSnapshot.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep::vst3 {

void KepVst3EditorHolder::pushPresetBlob() {
    // The engine decides what a save holds: it ignores the push while it keeps a project this
    // editor could not load, or before this editor has read the latest restore.
    if (!hooks_.pushPresetBlob) return;
    const auto document = store_->encodeDocument();
    if (!document || document->size() > static_cast<size_t>(INT32_MAX)) return;
    hooks_.pushPresetBlob(hooks_.engine, document->data(), static_cast<int32_t>(document->size()));
}

bool KepVst3EditorHolder::holdsKeptState() const { return keptStateNumber_ != 0; }

void KepVst3EditorHolder::followKeptState() {
    int32_t refused = 0;
    const uint64_t number = hooks_.keptStateNumber ? hooks_.keptStateNumber(hooks_.engine, &refused) : 0;
    if (number == keptStateNumber_) return;
    keptStateNumber_ = number;
    store_->setHostedRefusedStateKept(number != 0 && refused != 0);
    if (number == 0) return;
    // The text tells of what a save holds: a state the processor refused was never this document.
    store_->setHostedPreservedStateOutcome(refused != 0 ? PresetLoadOutcome::corruptData() : lastLoadOutcome_);
    store_->presentPreservedStateNotice();
}

void KepVst3EditorHolder::replacePreservedState() {
    // The engine takes the whole document, as it would take it restored, then the pattern it plays.
    const auto document = store_->encodeDocument();
    if (!document || !replaceKeptState(hooks_, keptStateNumber_, std::span<const uint8_t>(*document))) {
        // The store learns again that the project is kept, then why it still is.
        keptStateNumber_ = 0;
        followKeptState();
        store_->presentPreservedStateNotReplaced();
        return;
    }
    keptStateNumber_ = 0;
    // What the engine and the host now have of the document is not sent again.
    rememberSampleIDs(store_->preset());
    recordReportedValues(store_->preset());
    reportedSceneIndex_ = sequencerStore_->activeSceneIndex();
    pushedSceneLaunchRevision_ = sequencerStore_->sceneLaunchDocumentRevision;
    if (sequencerStore_->useSequencer()) {
        sequencerStore_->configureHostedAppPlay();
    } else {
        sequencerStore_->refreshAppPlayConfiguration(false, {});
    }
}

int32_t KepVst3EditorHolder::blobProviderSize() {
    // Host's state thread: only the store's encoded snapshot is read, never the live store.
    std::lock_guard lock(providerMutex_);
    providerBlobCache_.reset();
    if (isInvalidated()) return 0;
    auto snapshot = store_->hostStateSnapshot();
    if (!snapshot || snapshot->empty() || snapshot->size() > static_cast<size_t>(INT32_MAX)) return 0;
    providerBlobCache_ = std::move(snapshot);
    return static_cast<int32_t>(providerBlobCache_->size());
}

int32_t KepVst3EditorHolder::blobProviderCopy(uint8_t* destination, int32_t capacity) {
    std::lock_guard lock(providerMutex_);
    if (!providerBlobCache_ || providerBlobCache_->empty()) return 0;
    if (destination == nullptr || capacity <= 0) return 0;
    const size_t count = std::min(providerBlobCache_->size(), static_cast<size_t>(capacity));
    const size_t copied = providerBlobCache_->copyTo(std::span<uint8_t>(destination, count));
    providerBlobCache_.reset();
    return static_cast<int32_t>(copied);
}

int32_t KepVst3EditorHolder::providerSizeCallback(void* context) {
    return context ? static_cast<KepVst3EditorHolder*>(context)->blobProviderSize() : 0;
}

int32_t KepVst3EditorHolder::providerCopyCallback(void* context, uint8_t* destination, int32_t capacity) {
    return context ? static_cast<KepVst3EditorHolder*>(context)->blobProviderCopy(destination, capacity) : 0;
}

bool KepVst3EditorHolder::restoreFromEngine() {
    // The generation is read before the blob: the engine then judges whether what this editor
    // read is still the latest restore.
    const uint64_t generation = hooks_.restoredBlobGeneration ? hooks_.restoredBlobGeneration(hooks_.engine) : 0;
    lastRestoredGeneration_ = generation;
    if (!hooks_.presetBlobSize || !hooks_.copyPresetBlob) return false;
    std::vector<uint8_t> blob;
    const int32_t size = hooks_.presetBlobSize(hooks_.engine);
    if (size > 0) {
        blob.assign(static_cast<size_t>(size), 0);
        const int32_t copied = hooks_.copyPresetBlob(hooks_.engine, blob.data(), size);
        blob.resize(static_cast<size_t>(std::clamp(copied, 0, size)));
    }
    if (blob.empty()) {
        // The document this editor starts from is the one the engine may take.
        if (hooks_.presetBlobRead) hooks_.presetBlobRead(hooks_.engine, generation, 1);
        return false;
    }

    store_->setHostedPreservedStateBlob(std::nullopt);
    isRestoringFromEngine_ = true;
    lastLoadOutcome_ = store_->loadDocument(std::span<const uint8_t>(blob), false, false);
    isRestoringFromEngine_ = false;
    const bool loaded = lastLoadOutcome_.isSuccess();
    if (hooks_.presetBlobRead) hooks_.presetBlobRead(hooks_.engine, generation, loaded ? 1 : 0);
    // Kept for the notice and "Replace"; what a save holds is the engine's to keep.
    if (!loaded) store_->setHostedPreservedStateBlob(std::move(blob));
    return true;
}

} // namespace kep::vst3
