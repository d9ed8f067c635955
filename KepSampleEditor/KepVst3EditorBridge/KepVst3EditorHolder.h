#pragma once
// Everything one editor view runs: its stores (sampler, sequencer, joint), its copy of the engine
// hook table, the 1/30 s engine poll, preset adoption, the preset-blob exchange with the engine,
// the store closures that reach the engine, finished recordings and the editor's keys.
//
// Main thread only, except the blob-provider callbacks, which the engine calls on the host's state
// thread: they only copy the sampler store's encoded snapshot and never touch a live store.
// Closures installed on the stores and the timer hold the holder weakly.
//
// The operations are spread over several source files by concern (KepVst3EditorHolder*.cpp).

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Observable.h"
#include "platform/RunLoop.h"
#include "Shared/PresetLoadOutcome.h"
#include "Shared/SamplePreset.h"
#include "Shared/SampleStore/MIDILearnElement.h"
#include "ui/Events.h"
#include "ui/View.h"
#include "vst3/KepVst3EngineHooks.h"

namespace kep::platform {
class UserDefaults;
}

namespace kep {

class DocumentSnapshot;
class DrumsStore;
class SampleStore;
class SequencerStore;

namespace vst3 {

class KepVst3HostingView;

class KepVst3EditorHolder : public std::enable_shared_from_this<KepVst3EditorHolder> {
public:
    static constexpr double kPollInterval = 1.0 / 30.0;
    static constexpr double kSceneLaunchDocumentInterval = 0.4;
    static constexpr int kSlots = kSampleSlotCount;
    static constexpr int kModulationTargets = 11;
    static constexpr int32_t kCaptureRate = 32000;

    // The stores read and write the shared defaults file unless `defaults` is given (tests).
    static std::shared_ptr<KepVst3EditorHolder> create(const KepVst3EngineHooks& hooks, platform::RunLoop& runLoop,
                                                       platform::UserDefaults* defaults = nullptr);
    ~KepVst3EditorHolder();
    KepVst3EditorHolder(const KepVst3EditorHolder&) = delete;
    KepVst3EditorHolder& operator=(const KepVst3EditorHolder&) = delete;

    // Start-up: the document (startDocument), then the provider registered, the poll and key
    // monitor running. The hosting view may be absent (tests); its root view is built here.
    void start(KepVst3HostingView* hostingView);
    // The document part of the start-up: stores linked to the engine, the document restored (or
    // the "Default" preset, or the initial instrument) and what it plays sent to the engine.
    void startDocument(KepVst3HostingView* hostingView);
    // For an instance without editor: the document part of the start-up on a loop of its own,
    // then the holder ends, leaving the document as the engine's preset blob.
    static void applyStartingDocument(const KepVst3EngineHooks& hooks, platform::UserDefaults* defaults = nullptr);
    // Shuts the editor down once: the document goes to the engine, the provider is withdrawn,
    // timers and monitors stop and every closure on the stores is cleared.
    void invalidate();
    bool isInvalidated() const { return isInvalidated_.load(); }

    SampleStore& store() { return *store_; }
    SequencerStore& sequencerStore() { return *sequencerStore_; }
    DrumsStore* drumsStore() { return drumsStore_.get(); }
    const KepVst3EngineHooks& hooks() const { return hooks_; }

    // ---------------------------------------------------------------- store closures
    void installSampleStoreHooks();
    void installSequencerStoreHooks();
    void installLibraryClosures();

    // ---------------------------------------------------------------- poll
    void startPollTimer();
    void poll();
    void pushSceneLaunchDocument();

    // ---------------------------------------------------------------- adoption and host parameters
    void adoptPreset(const SamplePreset& preset);
    void pushSlotSample(int slot, std::span<const uint8_t> wav);
    // The engine holds these samples: only a changed id sends a slot's sample again.
    void rememberSampleIDs(const SamplePreset& preset);
    void reportParameterEdits(const SamplePreset& preset, bool restoring);
    struct ReportedChange {
        int slot;
        MIDILearnElement element;
        int64_t value;
    };
    // The host-visible slot values that differ from those last reported, now recorded as reported.
    std::vector<ReportedChange> recordReportedValues(const SamplePreset& preset);
    // The document the editor shows now (opened, restored, kept or not) counts as what the host has:
    // nothing is sent, and the next edit of one control is reported as that one edit.
    void takeShownValuesAsReported();
    // Settings the engine changed itself are now the document's and count as what the host has;
    // of them, those a learned controller moved (controller-change entries) reach the host as
    // values, told once. What the host set itself is never told back, nor sent as the user's edit.
    void followEngineSettingChanges(const std::vector<int32_t>& learnedChanges);
    // The preset's host-visible settings become the host's parameter values, without edits.
    void sendParameterValues(const SamplePreset& preset);

    // ---------------------------------------------------------------- preset blob
    void pushPresetBlob();
    bool restoreFromEngine();
    // The store learns whether the engine keeps a project (one the processor refused, or one this
    // editor could not load); each newly kept one shows the notice.
    void followKeptState();
    bool holdsKeptState() const;
    // The user's "Replace": the current document and its pattern become what the host saves.
    void replacePreservedState();
    int32_t blobProviderSize();
    int32_t blobProviderCopy(uint8_t* destination, int32_t capacity);
    static int32_t providerSizeCallback(void* context);
    static int32_t providerCopyCallback(void* context, uint8_t* destination, int32_t capacity);

    // ---------------------------------------------------------------- recordings
    void storeFinishedCapture(int slot, std::vector<int16_t> frames, bool cut);
    // "REC S<slot + 1> yyyyMMdd-HHmmss-SSS.wav" in local time.
    static std::string recordingFileName(int slot, int64_t millisecondsSinceEpoch);

    // ---------------------------------------------------------------- keys
    void installKeyMonitor();
    // ownEvent: the key arrived through the editor's own window rather than from the host.
    bool handleKeyEvent(const ui::KeyEvent& event, bool ownEvent);
    bool handleCommandShortcut(const ui::KeyEvent& event);
    bool handleEscape();
    bool handleReturn();
    bool handleArrowKey(int delta);

    // ---------------------------------------------------------------- editor size
    // The height the window's content needs at a width, by the root view's rule with the sequencer
    // as the window shows it (its half no wider than the width cap).
    double contentHeight(double width) const;
    void requestFitHeight(bool useSequencer);
    // The fit for the sequencer's current state, postponed while the preset dialog is open.
    void fitHeightUnlessPresetDialogOpen();
    // The zoom's width and the height the content needs there, both kept within the screen: where
    // that height would not fit, the width shrinks until it does.
    void requestEditorZoom(double width);

    // Blob-provider registration seen by tests.
    bool isProviderRegistered() const { return providerRegistered_; }
    const std::array<std::string, kSlots>& previousSampleIDs() const { return previousSampleIDs_; }

private:
    // `hostSaves`: whether a host may save this editor's document (through the blob provider);
    // when not, the sampler store keeps no snapshot for it.
    KepVst3EditorHolder(const KepVst3EngineHooks& hooks, platform::RunLoop& runLoop, platform::UserDefaults* defaults,
                        bool hostSaves);
    KepVst3HostingView* hostingView() const;
    // The usable part of the screen the editor's window is on, in points; none when not told.
    std::optional<ui::Size> visibleScreenSize() const;
    void loadDefaultPresetOrInitialize();
    void applyMIDIMappingsToEngine();
    void handleIncomingMIDI(uint8_t status, uint8_t data1, uint8_t data2);
    // True when the change reached the document.
    bool applyControllerChange(int32_t event);
    void clearStoreClosures();

    KepVst3EngineHooks hooks_;
    platform::RunLoop& runLoop_;
    platform::UserDefaults* defaults_;

    std::unique_ptr<SampleStore> store_;
    std::unique_ptr<SequencerStore> sequencerStore_;
    std::unique_ptr<DrumsStore> drumsStore_;

    ui::ViewRef hostingView_;
    platform::RunLoopHandle pollTimer_;
    std::array<std::string, kSlots> previousSampleIDs_{};
    int32_t lastCCSeenToken_ = 0;
    uint64_t lastRestoredGeneration_ = 0;
    uint64_t keptStateNumber_ = 0;
    PresetLoadOutcome lastLoadOutcome_ = PresetLoadOutcome::success();
    int64_t pushedSceneLaunchRevision_ = -1;
    std::optional<double> lastSceneLaunchDocumentPush_;
    std::array<std::array<int64_t, kMIDILearnElementCount>, kSlots> reportedElementValues_;
    int64_t reportedSceneIndex_ = -1;
    // The scene the host's "Scene" parameter launched last, until the editor shows it: no edit then.
    int64_t hostSetSceneIndex_ = -1;
    std::atomic<bool> isInvalidated_{false};
    platform::Subscription localKeyMonitor_;
    bool keyMonitorInstalled_ = false;
    platform::Subscription sequencerWindowFitSubscription_;
    platform::Subscription presetDialogFitSubscription_;
    std::optional<bool> lastFitUseSequencer_;
    bool isRestoringFromEngine_ = false;
    // Set once the document the editor opens with is in place.
    bool documentStarted_ = false;
    bool providerRegistered_ = false;

    // The snapshot the size callback measured, for the copy callback that follows it.
    std::mutex providerMutex_;
    std::shared_ptr<const DocumentSnapshot> providerBlobCache_;
};

} // namespace vst3
} // namespace kep
