// The editor module's entry points as the plug-in shell calls them.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "KepSampleEditor/Window/KepDrumsRootView.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "KepSampleEditor/KepVst3EditorBridge/KeptStateReplacement.h"
#include "KepSampleEditor/KepVst3EditorBridge/MIDILearnSlotField.h"
#include "KepSampleEditor/KepVst3EditorBridge/RestoredPresetDocument.h"
#include "platform/Json.h"
#include "platform/UserDefaults.h"
#include "ui/RootView.h"
#include "Shared/SampleStore/MIDIMappings.h"
#include "vst3/KepVst3EditorBridge.h"

namespace {

using kep::vst3::KepVst3HostingView;

// Widest width the sequencer layout is measured at in KepVst3EditorFitContentHeight; any wider
// width is measured as this one.
constexpr double kSequencerWidthLimit = 2000.0;

// The engine's blob, read again when it changed between the size and the copy.
std::vector<uint8_t> copyEngineBlob(const KepVst3EngineHooks& hooks) {
    if (!hooks.presetBlobSize || !hooks.copyPresetBlob) return {};
    // Up to four tries. Each reads the size, copies that many bytes, and accepts the copy only if
    // all of it was copied and the size has not changed since; otherwise it retries with the new
    // size. A zero or negative size or copy gives an empty blob, which callers treat as nothing to
    // restore.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int32_t size = hooks.presetBlobSize(hooks.engine);
        if (size <= 0) return {};
        std::vector<uint8_t> blob(static_cast<size_t>(size), 0);
        const int32_t copied = hooks.copyPresetBlob(hooks.engine, blob.data(), size);
        if (copied <= 0) return {};
        if (copied == size && hooks.presetBlobSize(hooks.engine) == size) return blob;
    }
    return {};
}

} // namespace

extern "C" {

void* KepVst3EditorViewCreate(const KepVst3EngineHooks* hooks, double width, double height) {
    if (hooks == nullptr) return nullptr;
    auto* view = new KepVst3HostingView(*hooks);
    // A width or height that is NaN, infinite, zero or negative is framed as 0.
    const double w = std::isfinite(width) && width > 0 ? width : 0;
    const double h = std::isfinite(height) && height > 0 ? height : 0;
    view->setFrame({0, 0, w, h});
    return static_cast<kep::ui::View*>(view);
}

void KepVst3EditorViewRelease(void* handle) {
    if (handle == nullptr) return;
    auto* view = static_cast<kep::ui::View*>(handle);
    // The hosting view is shut down before it is detached, so its shutdown runs while it still has
    // its parent.
    if (auto* hosting = dynamic_cast<KepVst3HostingView*>(view)) hosting->shutDown();
    kep::ui::View* parent = view->parent();
    if (auto* root = dynamic_cast<kep::ui::RootView*>(parent); root && root->contentView() == view) {
        // The window's content: the root lets it go once its current event or drawing is over.
        root->setContentView(nullptr);
        return;
    }
    if (parent != nullptr) {
        // The parent owns it while it is shown: take it back, then delete it.
        std::unique_ptr<kep::ui::View> owned = parent->removeChild(view);
        return;
    }
    delete view;
}

double KepVst3EditorFitContentHeight(int32_t useSequencer, double width) {
    const bool on = useSequencer != 0;
    // Example: with the sequencer on, a width of 2560 is measured as 2000; with it off, the width
    // passes unchanged.
    const double limit = on ? kSequencerWidthLimit : std::numeric_limits<double>::infinity();
    // NaN stays NaN through min(), which the height rule treats as no width.
    const double w = std::isnan(width) ? width : std::min(width, limit);
    return kep::KepDrumsRootView::hostedContentHeight(on, w).first;
}

double KepVst3EditorContentHeightForWidth(void* handle, double width) {
    if (handle == nullptr) return 0;
    auto* hosting = dynamic_cast<KepVst3HostingView*>(static_cast<kep::ui::View*>(handle));
    kep::vst3::KepVst3EditorHolder* holder = hosting != nullptr ? hosting->holder() : nullptr;
    // A handle that is not a hosting view, has no holder, or whose holder is invalidated reports
    // 0.
    if (holder == nullptr || holder->isInvalidated()) return 0;
    return holder->contentHeight(width);
}

void KepVst3PushPersistedMIDIMappings(const KepVst3EngineHooks* hooks) {
    if (hooks == nullptr) return;
    if (!hooks->applyMidiMappings) return;
    // The mappings are read from the standard user defaults rather than from an editor's store.
    const auto record = kep::midiMappingRecord(kep::MIDIMappings::load(kep::platform::UserDefaults::standard()));
    hooks->applyMidiMappings(hooks->engine, record.data(), static_cast<int32_t>(record.size()));
}

void KepVst3ApplyRestoredPresetBlob(const KepVst3EngineHooks* hooks) {
    if (hooks == nullptr) return;
    const std::vector<uint8_t> blob = copyEngineBlob(*hooks);
    // Nothing happens when the engine has no blob, the blob is not JSON, or it does not read as a
    // restored preset document.
    if (blob.empty()) return;
    const auto document =
        kep::platform::json::parse(std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()));
    if (!document) return;
    if (const auto restored = kep::RestoredPresetDocument::read(&*document)) restored->apply(*hooks);
}

int32_t KepVst3ReplaceKeptState(const KepVst3EngineHooks* hooks, uint64_t keptNumber, const uint8_t* document,
                                int32_t length) {
    // Returns 1 only when replaceKeptState succeeds; a null hooks or document pointer or a
    // non-positive length returns 0 without calling it.
    if (hooks == nullptr || document == nullptr || length <= 0) return 0;
    return kep::replaceKeptState(*hooks, keptNumber, std::span(document, static_cast<size_t>(length))) ? 1 : 0;
}

void KepVst3ApplyStartingDocument(const KepVst3EngineHooks* hooks) {
    if (hooks == nullptr) return;
    kep::vst3::KepVst3EditorHolder::applyStartingDocument(*hooks);
}

} // extern "C"

std::optional<std::function<void()>> KepVst3ReadRestoredPresetDocument(const KepVst3EngineHooks& hooks,
                                                                       const nlohmann::json* document) {
    std::optional<kep::RestoredPresetDocument> restored = kep::RestoredPresetDocument::read(document);
    if (!restored) return std::nullopt;
    // The hooks are captured by copy and the document is moved into the closure, so calling it
    // later needs neither the JSON nor the caller's hooks.
    return std::function<void()>([hooks, restored = std::move(*restored)] { restored.apply(hooks); });
}

std::optional<std::vector<int32_t>> KepVst3ReadRestoredEngineConfig(const nlohmann::json* document) {
    const std::optional<kep::RestoredPresetDocument> restored = kep::RestoredPresetDocument::read(document);
    if (!restored) return std::nullopt;
    // Reads the same way as above but returns only the engine configuration words, applying
    // nothing.
    return restored->engineConfig();
}
