// The preset blob: the editor's document handed to the engine, the provider the engine asks when
// the host saves, and the engine's blob loaded into the editor.

#include <algorithm>
#include <cstring>
#include <vector>

#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "Shared/SampleStore/DocumentSnapshot.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep::vst3 {

void KepVst3EditorHolder::pushPresetBlob() {
    // A state the editor could not read stays the engine's until the user lets it go.
    if (store_->hostedPreservedStateBlob()) return;
    if (!hooks_.pushPresetBlob) return;
    const auto document = store_->encodeDocument();
    if (!document || document->size() > static_cast<size_t>(INT32_MAX)) return;
    hooks_.pushPresetBlob(hooks_.engine, document->data(), static_cast<int32_t>(document->size()));
}

void KepVst3EditorHolder::followRefusedState() {
    const uint64_t number = hooks_.refusedStateNumber ? hooks_.refusedStateNumber(hooks_.engine) : 0;
    if (number == refusedStateNumber_) return;
    refusedStateNumber_ = number;
    store_->setHostedRefusedStateKept(number != 0);
    if (number == 0) return;
    store_->setHostedPreservedStateOutcome(PresetLoadOutcome::corruptData());
    store_->presentPreservedStateNotice();
}

void KepVst3EditorHolder::replacePreservedState() {
    pushPresetBlob();
    if (hooks_.discardRefusedState) hooks_.discardRefusedState(hooks_.engine);
    refusedStateNumber_ = 0;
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
    if (!hooks_.presetBlobSize || !hooks_.copyPresetBlob) return false;
    // The host may restore a state between the two reads; read again until size and content agree,
    // so a truncated blob is never loaded, preserved or saved.
    std::vector<uint8_t> blob;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const uint64_t generation =
            hooks_.restoredBlobGeneration ? hooks_.restoredBlobGeneration(hooks_.engine) : 0;
        const int32_t size = hooks_.presetBlobSize(hooks_.engine);
        if (size <= 0) return false;
        blob.assign(static_cast<size_t>(size), 0);
        const int32_t copied = hooks_.copyPresetBlob(hooks_.engine, blob.data(), size);
        if (copied <= 0) return false;
        const int32_t sizeAfter = hooks_.presetBlobSize(hooks_.engine);
        const uint64_t generationAfter =
            hooks_.restoredBlobGeneration ? hooks_.restoredBlobGeneration(hooks_.engine) : 0;
        if (copied == size && sizeAfter == size && generationAfter == generation) break;
        blob.clear();
    }
    if (blob.empty()) return false;

    store_->setHostedPreservedStateBlob(std::nullopt);
    isRestoringFromEngine_ = true;
    const PresetLoadOutcome outcome = store_->loadDocument(std::span<const uint8_t>(blob), false, false);
    isRestoringFromEngine_ = false;
    if (!outcome.isSuccess()) {
        store_->setHostedPreservedStateBlob(std::move(blob));
        store_->setHostedPreservedStateOutcome(outcome);
        store_->presentPreservedStateNotice();
    }
    return true;
}

} // namespace kep::vst3
