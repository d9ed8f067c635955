/*
 * Builds and tears down the sampler store and holds the small slot helpers that its other source
 * files share. It also holds lifecycle operations: tips, the control readout timer, starting a new
 * preset, output bypass and the input capture settings. The constructor forwards undo-history
 * events to the sequencer-half closures. It routes changes to the preset, to the sequencer switch
 * and to the dialog into snapshot renewal and dialog handling. Posted work holds only a weak
 * reference to lifetime_, so anything that runs after destruction does nothing.
 */
#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/StorageFolders.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"
#include "Shared/SamplePresetJson.h"

namespace kep {

namespace {

// Tips show at most once per process, whichever editor opens first.
std::atomic<bool> tipsShownInProcess{false};

} // namespace

// The undo history reads times from the run loop's clock. The UUID in sampleTokenPrefix_ keeps
// this store's sample tokens apart from those of other stores.
SampleStore::SampleStore(platform::RunLoop& runLoop, platform::UserDefaults* defaults, HostSnapshots hostSnapshots)
    : runLoop_(runLoop),
      defaults_(defaults),
      history_([&runLoop] { return runLoop.now(); }),
      lifetime_(std::make_shared<SampleStore*>(this)),
      sampleTokenPrefix_("kep-sample-data-" + platform::newUuidString() + "-"),
      keepsHostSnapshots_(hostSnapshots == HostSnapshots::kept) {
    // MIDI mappings are read from the store's defaults once, at construction.
    midiMappings.set(MIDIMappings::load(userDefaults()));
    // The drums closures are looked up each time an event fires, so closures installed after
    // construction still receive it.
    history_.didPushUndoStep = [this] {
        if (drumsDidPushUndoStep) drumsDidPushUndoStep();
    };
    history_.didClearHistory = [this] {
        if (drumsDidClearHistory) drumsDidClearHistory();
    };
    subscriptions_.push_back(history_.stacksChanged.subscribe([this] { undoAvailabilityChanged_.emit(); }));
    subscriptions_.push_back(preset.observe([this](const SamplePreset&) { documentDidChange(); }));
    subscriptions_.push_back(drumsSequencerEnabled.observe([this](bool) { documentDidChange(); }));
    subscriptions_.push_back(dialog.observe([this](const auto&) { dialogDidChange(); }));
    // A snapshot is taken at once, before any change has been observed.
    refreshHostStateSnapshot();
}

SampleStore::~SampleStore() {
    // Posted work and timers that still refer to the store find it gone.
    lifetime_.reset();
    subscriptions_.clear();
    // A save panel still open when the editor closes leaves no temporary file behind.
    for (const std::filesystem::path& folder : temporaryFolders_) {
        // Clean-up errors are ignored; a folder that cannot be removed stays behind.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

std::vector<LoadDialogFolder> SampleStore::initialLoadDialogFolders() {
    return {
        {"factory", "Factory", false, std::nullopt},
        {"presets", "From My Presets", false, std::nullopt},
        {"recordings", "Recordings", false, std::nullopt},
    };
}

std::vector<PresetDialogFolder> SampleStore::initialPresetDialogFolders() {
    return {{"__preset_home__", "Home", std::nullopt, false}};
}

// ---------------------------------------------------------------- small helpers shared by the store's files

const SampleSlot& SampleStore::initialSlot() {
    // A function-local static: loadInitSlot runs on the first call only, and C++ makes that first
    // initialization thread-safe.
    static const SampleSlot slot = loadInitSlot();
    return slot;
}

int SampleStore::selectedSlot() const {
    const int count = static_cast<int>(preset().slots.size());
    // For example, index 5 with 3 slots gives 2, and an empty preset gives 0, for which slotAt
    // returns null.
    return std::clamp(selectedSlotIndex(), 0, std::max(count - 1, 0));
}

const SampleSlot* SampleStore::slotAt(int slot) const {
    const auto& slots = preset().slots;
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
    return &slots[static_cast<size_t>(slot)];
}

bool SampleStore::writeSlot(int slot, const std::function<void(SampleSlot&)>& change) {
    if (!slotAt(slot)) return false;
    // The change is made on a copy and then set, so observers see one write.
    SamplePreset next = preset();
    change(next.slots[static_cast<size_t>(slot)]);
    preset.set(std::move(next));
    return true;
}

void SampleStore::writePreset(const std::function<void(SamplePreset&)>& change) {
    SamplePreset next = preset();
    change(next);
    preset.set(std::move(next));
}

void SampleStore::adoptCurrentPreset() {
    if (hostedAdoptPreset) hostedAdoptPreset(preset());
}

void SampleStore::editStep(int slot, const std::function<void(SampleSlot&)>& change) {
    if (!slotAt(slot)) return;
    // Order matters: copy mode ends, the undo step records the preset before the change, and the
    // engine gets the result.
    copySourceSlotIndex.set(std::nullopt);
    recordUndoStep();
    writeSlot(slot, change);
    adoptCurrentPreset();
}

void SampleStore::showAlert(std::string title, std::string message) {
    dialog.set(DialogRequest::alert(std::move(title), std::move(message)));
}

std::function<void()> SampleStore::weakly(std::function<void(SampleStore&)> action) const {
    // The closure holds only a weak pointer; once the store is destroyed, lock() fails and the
    // action is skipped.
    return [weak = std::weak_ptr<SampleStore*>(lifetime_), action = std::move(action)] {
        if (auto alive = weak.lock()) action(**alive);
    };
}

// ---------------------------------------------------------------- lifecycle operations

void SampleStore::resetTipsShownForTesting() { tipsShownInProcess = false; }

void SampleStore::presentTipsIfNeeded() {
    // A null defaults_ means the shared defaults.
    platform::UserDefaults& defaults = defaults_ ? *defaults_ : platform::UserDefaults::standard();
    if (defaults.boolValue(kTipsDismissedKey).value_or(false)) return;
    // The atomic exchange lets only the first caller in the process through, across all stores;
    // later callers see true and return.
    if (tipsShownInProcess.exchange(true)) return;
    isTipsPresented.set(true);
}

void SampleStore::dismissTips(bool dontShowAgain) {
    if (dontShowAgain) {
        platform::UserDefaults& defaults = defaults_ ? *defaults_ : platform::UserDefaults::standard();
        defaults.setValue(kTipsDismissedKey, true);
    }
    isTipsPresented.set(false);
}

void SampleStore::dismissImportAllDestination() {
    // Clears the whole destination prompt, including the plain folder name.
    isImportAllDestinationPresented.set(false);
    importAllDestinationIsNewFolder.set(false);
    importAllNewFolderName.set("");
    importAllDestinationFolderName.reset();
}

void SampleStore::showLastChangedControl(std::string name, std::string value) {
    lastChangedControlInfo.set(LastChangedControlInfo{std::move(name), std::move(value)});
    // Each readout takes a new token, and the timer clears the readout only if its token is still
    // the latest. For example, readout A gets 1 and B gets 2; if A's timer fires, it sees 2, not
    // 1, and leaves B shown.
    const uint64_t token = ++lastChangedControlToken;
    // A newer readout replaces this timer; the token check keeps the rule even if one slipped through.
    readoutTimer_ = runLoop_.scheduleOnce(kReadoutSeconds, [weak = std::weak_ptr<SampleStore*>(lifetime_), token] {
        auto alive = weak.lock();
        if (!alive) return;
        SampleStore& store = **alive;
        if (store.lastChangedControlToken == token) store.lastChangedControlInfo.set(std::nullopt);
    });
}

void SampleStore::initializePreset(bool asUndoStep) {
    // As an undo step, the history is kept and one step is recorded. Otherwise adoptLoadedPreset
    // is asked to reset the history.
    if (asUndoStep) recordUndoStep();
    copySourceSlotIndex.set(std::nullopt);
    currentPresetName.set("");
    currentPresetFolderName.set(std::nullopt);
    currentPresetFactoryPath.set(std::nullopt);
    adoptLoadedPreset(makeDefaultSamplePreset(), false, true, !asUndoStep);
    // The factory tone is loaded after the default preset has been adopted.
    importFactoryToneSample();
    if (asUndoStep) setLastEditDate(kDistantPast);
    adoptCurrentPreset();
    refreshHostStateSnapshot();
}

void SampleStore::initializeDocument() {
    // When the sequencer half installed its closure, it initializes the joint document instead.
    if (drumsInitializeDocument) {
        drumsInitializeDocument();
    } else {
        initializePreset(false);
    }
}

void SampleStore::initializeSequencerDocument() {
    if (drumsInitializeSequencerDocument) drumsInitializeSequencerDocument();
}

bool SampleStore::slotClipboardHasContent() const {
    const auto root = platform::storageRoot();
    if (!root) return false;
    std::error_code error;
    // Only the file's existence is checked, not whether it decodes.
    return std::filesystem::exists(*root / "SlotClipboard" / "slot.json", error);
}

bool SampleStore::usesIndividualOutputs() const {
    const auto& slots = preset().slots;
    return std::any_of(slots.begin(), slots.end(),
                       [](const SampleSlot& slot) { return slot.output != SlotOutput::master; });
}

void SampleStore::toggleBypassIndividualOutputs() {
    const bool bypass = !bypassIndividualOutputs();
    bypassIndividualOutputs.set(bypass);
    // The local flag is flipped first, and then the engine is told the new value.
    if (hostedSetBypassIndividualOutputs) hostedSetBypassIndividualOutputs(bypass);
}

void SampleStore::pushInputCaptureConfig() {
    if (!hostedSetInputCaptureConfig) return;
    const SamplePreset& current = preset();
    // A mode other than 1 or 2 is passed as 0; for example, 3 gives 0.
    const int mode =
        current.recInputMode == 1 || current.recInputMode == 2 ? static_cast<int>(current.recInputMode) : 0;
    hostedSetInputCaptureConfig(mode, current.recInputGain, current.recMonitorLevel);
}

int64_t SampleStore::defaultSlotValue(SlotIntField field) const {
    const int slot = selectedSlot();
    // For example, slot 0 gives channel 1 and slot 20 gives 16; the key is 60 + slot, capped at
    // 127. Other fields come from the initial slot.
    if (field == &SampleSlot::channel) return std::clamp<int64_t>(slot + 1, 1, 16);
    if (field == &SampleSlot::key) return std::clamp<int64_t>(60 + slot, 0, 127);
    return initialSlot().*field;
}

} // namespace kep
