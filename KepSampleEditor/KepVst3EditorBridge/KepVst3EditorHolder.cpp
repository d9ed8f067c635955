#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "KepSampleEditor/KepVst3EditorBridge/EditorRootView.h"
#include "KepSampleEditor/Window/KepDrumsRootView.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "KepSampleEditor/KepVst3EditorBridge/MIDILearnSlotField.h"
#include "KepSampleEditor/Theme/KepStoreThemeLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/ManualRunLoop.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/Sequencer/Preset.h"
#include "Shared/SequencerStore/HostedAppPlayHooks.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/RootView.h"
#include "ui/ViewHost.h"
#include "ui/WidestFittingWidth.h"

namespace kep::vst3 {

namespace {

// A sampler preset file is small beside this; anything larger is not one of ours.
constexpr uint64_t kMaxPresetFileBytes = 512ull * 1024 * 1024;

} // namespace

std::shared_ptr<KepVst3EditorHolder> KepVst3EditorHolder::create(const KepVst3EngineHooks& hooks,
                                                                 platform::RunLoop& runLoop,
                                                                 platform::UserDefaults* defaults) {
    return std::shared_ptr<KepVst3EditorHolder>(new KepVst3EditorHolder(hooks, runLoop, defaults, true));
}

KepVst3EditorHolder::KepVst3EditorHolder(const KepVst3EngineHooks& hooks, platform::RunLoop& runLoop,
                                         platform::UserDefaults* defaults, bool hostSaves)
    : hooks_(hooks), runLoop_(runLoop), defaults_(defaults) {
    for (auto& slot : reportedElementValues_) slot.fill(std::numeric_limits<int64_t>::min());
    store_ = std::make_unique<SampleStore>(runLoop_, defaults_,
                                           hostSaves ? SampleStore::HostSnapshots::kept : SampleStore::HostSnapshots::none);
    // The store keeps the one active theme: read from theme.json now, and named by the documents.
    store_->attachThemeLibrary(std::make_shared<KepStoreThemeLibrary>());
    sequencerStore_ = std::make_unique<SequencerStore>(runLoop_, Preset::makeDefault(), defaults_);
}

KepVst3EditorHolder::~KepVst3EditorHolder() {
    // An editor torn down without invalidation must still not leave the engine calling into it.
    if (providerRegistered_ && hooks_.setBlobProvider) hooks_.setBlobProvider(hooks_.engine, nullptr, nullptr, nullptr);
    pollTimer_.cancel();
    localKeyMonitor_.reset();
    sequencerWindowFitSubscription_.reset();
    drumsStore_.reset();
}

KepVst3HostingView* KepVst3EditorHolder::hostingView() const {
    return static_cast<KepVst3HostingView*>(hostingView_.get());
}

void KepVst3EditorHolder::applyStartingDocument(const KepVst3EngineHooks& hooks, platform::UserDefaults* defaults) {
    // An editor's start-up without its window: the engine keeps what it was sent and the document
    // as its blob; nothing else outlives this call. No provider is registered, so no host saves
    // from this holder and its store encodes the document only for the blob it leaves.
    platform::ManualRunLoop loop;
    const std::shared_ptr<KepVst3EditorHolder> holder(new KepVst3EditorHolder(hooks, loop, defaults, false));
    holder->startDocument(nullptr);
    loop.runPending();
    holder->invalidate();
}

void KepVst3EditorHolder::start(KepVst3HostingView* view) {
    std::weak_ptr<KepVst3EditorHolder> weak = weak_from_this();
    startDocument(view);
    store_->presentTipsIfNeeded();

    if (hooks_.setBlobProvider) {
        hooks_.setBlobProvider(hooks_.engine, this, &providerSizeCallback, &providerCopyCallback);
        providerRegistered_ = true;
    }

    startPollTimer();
    installKeyMonitor();

    lastFitUseSequencer_ = sequencerStore_->useSequencer();
    sequencerWindowFitSubscription_ = sequencerStore_->useSequencer.observe([weak](bool on) {
        auto holder = weak.lock();
        if (!holder || holder->isInvalidated() || holder->lastFitUseSequencer_ == on) return;
        holder->lastFitUseSequencer_ = on;
        holder->fitHeightUnlessPresetDialogOpen();
    });
    // A preset loaded from the dialog may switch the sequencer; the window keeps its size while the
    // dialog is open, so the dialog does not move under the pointer (the second tap of a double
    // tap lands on the row it loaded) and trying presets does not make the window jump. The fit
    // follows when the dialog closes.
    presetDialogFitSubscription_ = store_->isPresetDialogPresented.observe([weak](bool presented) {
        auto holder = weak.lock();
        if (!holder || holder->isInvalidated() || presented) return;
        holder->fitHeightUnlessPresetDialogOpen();
    });
    // Like a publisher, the subscription starts with the current value.
    requestFitHeight(*lastFitUseSequencer_);
}

void KepVst3EditorHolder::startDocument(KepVst3HostingView* view) {
    std::weak_ptr<KepVst3EditorHolder> weak = weak_from_this();

    store_->setHostedIsInstrument(false);
    sequencerStore_->hostedMIDIRecordAvailable = false;

    installSampleStoreHooks();
    installSequencerStoreHooks();

    store_->hostedPreservedStateOverwriteConfirmed = [weak] {
        if (auto holder = weak.lock()) holder->replacePreservedState();
    };

    drumsStore_ = std::make_unique<DrumsStore>(*store_, *sequencerStore_, runLoop_);

    if (view != nullptr) {
        hostingView_ = ui::ViewRef(view);
        view->setRootView(makeEditorRootView(*store_, *sequencerStore_, runLoop_));
    }

    // The engine's sequencer is configured once, after the document is in place.
    sequencerStore_->hostedStartupConfigDeferred = true;
    sequencerStore_->setHostedUI(true);
    sequencerStore_->loadUserPreferences();
    sequencerStore_->replaceDocument(DrumsStore::defaultSequencerPreset(), true, false, "Replace preset");
    drumsStore_->clearMarkers();

    if (!restoreFromEngine()) loadDefaultPresetOrInitialize();
    followKeptState();
    // The document the editor opens with is where its history starts: an undo must never return to
    // the stores' empty start or to what "Initialize" replaced, documents the user never had.
    drumsStore_->resetHistory();

    // A project the engine keeps goes on playing as it came: nothing of the document this editor
    // starts from reaches the engine until the user replaces the project with it.
    const bool kept = holdsKeptState();
    if (sequencerStore_->hostedStartupConfigDeferred) {
        sequencerStore_->hostedStartupConfigDeferred = false;
        if (!kept) sequencerStore_->configureHostedAppPlay();
    }

    if (!kept) store_->pushInputCaptureConfig();
    applyMIDIMappingsToEngine();
    takeShownValuesAsReported();
    documentStarted_ = true;
}

void KepVst3EditorHolder::loadDefaultPresetOrInitialize() {
    if (const auto file = findPresetFile("Default", std::nullopt)) {
        std::error_code error;
        const auto bytes = platform::readFileLimited(*file, kMaxPresetFileBytes, error);
        if (bytes && store_->loadDocument(std::span<const uint8_t>(*bytes), false, true).isSuccess()) {
            store_->currentPresetName.set("Default");
            store_->currentPresetFolderName.set(std::nullopt);
            store_->currentPresetFactoryPath.set(std::nullopt);
            return;
        }
    }
    drumsStore_->initialize();
}

void KepVst3EditorHolder::applyMIDIMappingsToEngine() {
    if (!store_->hostedApplyMIDIMappings) return;
    store_->hostedApplyMIDIMappings(midiMappingRecord(store_->midiMappings()));
}

void KepVst3EditorHolder::invalidate() {
    if (isInvalidated()) return;
    pushPresetBlob();
    // A save calls the provider with the engine's blob lock held, and the provider takes ours: the
    // engine is told first, without our lock, so the two are always taken in the save's order. Once
    // it returns, no save is inside the provider or will call it again.
    if (hooks_.setBlobProvider) hooks_.setBlobProvider(hooks_.engine, nullptr, nullptr, nullptr);
    {
        std::lock_guard lock(providerMutex_);
        providerRegistered_ = false;
        isInvalidated_ = true;
        providerBlobCache_.reset();
    }
    localKeyMonitor_.reset();
    keyMonitorInstalled_ = false;
    sequencerWindowFitSubscription_.reset();
    presetDialogFitSubscription_.reset();
    pollTimer_.cancel();
    store_->endMIDILearn();
    clearStoreClosures();
}

void KepVst3EditorHolder::clearStoreClosures() {
    SampleStore& s = *store_;
    s.hostedAdoptPreset = nullptr;
    s.hostedBeginSlotPreview = nullptr;
    s.hostedEndSlotPreview = nullptr;
    s.hostedBeginAudition = nullptr;
    s.hostedEndAudition = nullptr;
    s.hostedBeginWaveformAudition = nullptr;
    s.hostedEndWaveformAudition = nullptr;
    s.hostedSetAuditionMonitorLevel = nullptr;
    s.hostedSetBypassIndividualOutputs = nullptr;
    s.hostedResetPitchBend = nullptr;
    s.hostedRequestEditorZoom = nullptr;
    s.hostedSetInputCaptureConfig = nullptr;
    s.hostedBeginSlotCapture = nullptr;
    s.hostedEndSlotCapture = nullptr;
    s.hostedApplyMIDIMappings = nullptr;
    s.hostedListPrivateFolderSizes = nullptr;
    s.hostedListBookmarkedFolders = nullptr;
    s.hostedListFolderFiles = nullptr;
    s.hostedDeleteLoadDialogFile = nullptr;
    s.hostedRecordingsPurgePreview = nullptr;
    s.hostedPurgeRecordings = nullptr;
    s.hostedAddBookmarkedFolder = nullptr;
    s.hostedRemoveBookmarkedFolder = nullptr;
    s.hostedImportSample = nullptr;
    s.hostedPreservedStateOverwriteConfirmed = nullptr;
    // Also clears the track state closure, which stops the store's playhead timer.
    clearHostedAppPlayHooks(*sequencerStore_);
}

double KepVst3EditorHolder::contentHeight(double width) const {
    const bool on = store_->drumsSequencerEnabled();
    const double limit = on ? static_cast<double>(sequencerStore_->drumsUIMaxContentWidth())
                            : std::numeric_limits<double>::infinity();
    return KepDrumsRootView::hostedContentHeight(on, std::min(limit, width)).first;
}

void KepVst3EditorHolder::requestFitHeight(bool useSequencer) {
    KepVst3HostingView* view = hostingView();
    if (view == nullptr) return;
    const double width = view->bounds().width;
    if (!(width > 0)) return;
    // The width cap holds only for the sequencer's half, as in the window's layout: the sampler
    // alone spans any width.
    const double limit = useSequencer ? static_cast<double>(sequencerStore_->drumsUIMaxContentWidth())
                                      : std::numeric_limits<double>::infinity();
    const double target = KepDrumsRootView::hostedContentHeight(useSequencer, std::min(limit, width)).first;
    if (std::abs(target - view->bounds().height) > 1.0 && hooks_.requestEditorResize) {
        hooks_.requestEditorResize(hooks_.engine, width, target);
    }
}

void KepVst3EditorHolder::fitHeightUnlessPresetDialogOpen() {
    if (store_->isPresetDialogPresented() || !lastFitUseSequencer_) return;
    requestFitHeight(*lastFitUseSequencer_);
}

void KepVst3EditorHolder::requestEditorZoom(double width) {
    if (isInvalidated() || !(width > 0) || !std::isfinite(width)) return;
    // A zoom never asks for a window larger than the screen can show, nor for one that cuts the
    // content off: where the content is too high for the screen, the width gives way.
    const std::optional<ui::Size> screen = visibleScreenSize();
    if (screen) width = std::min(width, screen->width);
    double height = contentHeight(width);
    if (screen && height > screen->height) {
        // The widest whole width whose content the screen's height still holds.
        width = static_cast<double>(ui::widestFittingWidth(1, static_cast<int64_t>(std::floor(width)), screen->height,
                                                           [this](int64_t w) { return contentHeight(static_cast<double>(w)); }));
        height = contentHeight(width);
    }
    if (hooks_.requestEditorResize) hooks_.requestEditorResize(hooks_.engine, width, height);
}

std::optional<ui::Size> KepVst3EditorHolder::visibleScreenSize() const {
    const KepVst3HostingView* view = hostingView();
    const ui::RootView* window = view != nullptr ? view->root() : nullptr;
    ui::ViewHost* host = window != nullptr ? window->host() : nullptr;
    if (host == nullptr) return std::nullopt;
    const std::optional<ui::Size> size = host->visibleScreenSize();
    if (!size || !(size->width > 0) || !(size->height > 0)) return std::nullopt;
    return size;
}

} // namespace kep::vst3
