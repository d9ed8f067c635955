/*
 * Joins a sampler store and a sequencer store into one drums document. The constructor wires both
 * directions. The sampler's drums hooks become closures that call back into this object. The
 * sequencer's flags, preset, scene and history are observed to notify the sampler. Slot selection
 * and active track follow each other, and slot MIDI channels are copied to tracks. Undo across
 * both stores runs on joint marker lists: each step a store pushes appends a Half marker, and undo
 * and redo pop markers and apply the matching store's step. Closures reach the object through a
 * weak pointer to a shared holder of this, which the destructor resets.
 */
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "platform/Text.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/Sequencer/PresetParser.h"
#include "Shared/Sequencer/PresetParserError.h"
#include "Shared/Sequencer/Track.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

namespace {

// Scene names in the default sequencer preset are cut to this many graphemes.
constexpr size_t kSceneNameCharacters = 15;

// A closure that runs `action` on the joint store while it exists, and answers `fallback` after.
template <class Result, class... Args, class Action>
std::function<Result(Args...)> weaklyAnswering(const std::shared_ptr<DrumsStore*>& lifetime, Result fallback,
                                               Action action) {
    // Only a weak reference is kept. Once the destructor resets lifetime_, lock fails and the
    // closure returns fallback; drumsCanUndo, for example, then answers false.
    std::weak_ptr<DrumsStore*> weak = lifetime;
    return [weak, fallback = std::move(fallback), action = std::move(action)](Args... args) -> Result {
        if (auto alive = weak.lock()) return action(**alive, args...);
        return fallback;
    };
}

// The same as weaklyAnswering, for hooks with no result: after the store is gone the call does
// nothing.
template <class... Args, class Action>
std::function<void(Args...)> weakly(const std::shared_ptr<DrumsStore*>& lifetime, Action action) {
    std::weak_ptr<DrumsStore*> weak = lifetime;
    return [weak, action = std::move(action)](Args... args) {
        if (auto alive = weak.lock()) action(**alive, args...);
    };
}

} // namespace

DrumsStore::DrumsStore(SampleStore& sampleStore, SequencerStore& sequencerStore, platform::RunLoop& runLoop)
    : sample(sampleStore),
      sequencer(sequencerStore),
      runLoop_(runLoop),
      lifetime_(std::make_shared<DrumsStore*>(this)) {
    installSampleClosures();

    // Mirrored flags: the current values now, every later value as it comes.
    sample.setDrumsSequencerEnabled(sequencer.useSequencer());
    sample.setDrumsLiveStepRecordEnabled(sequencer.liveStepRecordEnabled());
    subscriptions_.push_back(sequencer.useSequencer.observe([this](bool on) { sample.setDrumsSequencerEnabled(on); }));
    subscriptions_.push_back(
        sequencer.liveStepRecordEnabled.observe([this](bool on) { sample.setDrumsLiveStepRecordEnabled(on); }));
    // The host's copy of the document holds the sequencer half too, with the scene it stands on (a
    // scene the host's own parameter launched changes no more than that).
    subscriptions_.push_back(sequencer.preset.observe([this](const Preset&) { sample.documentDidChange(); }));
    subscriptions_.push_back(sequencer.activeSceneIndex.observe([this](int64_t) { sample.documentDidChange(); }));

    subscriptions_.push_back(sequencer.activeTrackIndex.observe([this](int64_t index) { followActiveTrack(index); }));
    // observe reports only later changes, so the current track index is applied once here.
    followActiveTrack(sequencer.activeTrackIndex());
    observeSelectedSlot();

    installSequencerClosures();
    observeSamplePreset();
    // This copy covers the channels as they are now; later preset changes reach
    // copySlotChannelsToTracks through posted tasks.
    copySlotChannelsToTracks();

    // The undo and redo arrows follow the joint history: its markers and the sequencer's own steps,
    // which move without the sampler's stacks.
    auto historyMoved = [this](const auto&) { sample.drumsHistoryDidChange(); };
    subscriptions_.push_back(undoMarkers.observe(historyMoved));
    subscriptions_.push_back(redoMarkers.observe(historyMoved));
    subscriptions_.push_back(sequencer.canUndo.observe(historyMoved));
    subscriptions_.push_back(sequencer.canRedo.observe(historyMoved));
}

DrumsStore::~DrumsStore() {
    // The holder is reset before the subscriptions are cleared. Any hook the stores still hold,
    // and any task already posted, then finds nothing to lock.
    lifetime_.reset();
    subscriptions_.clear();
}

// ---------------------------------------------------------------- closures

void DrumsStore::installSampleClosures() {
    const auto& l = lifetime_;
    // Each step the sampler pushes appends a sample marker, and pushUndoMarker clears the redo
    // markers.
    sample.drumsDidPushUndoStep = weakly<>(l, [](DrumsStore& d) { d.pushUndoMarker(Half::sample()); });
    sample.drumsUndo = weakly<>(l, [](DrumsStore& d) { d.undo(); });
    sample.drumsRedo = weakly<>(l, [](DrumsStore& d) { d.redo(); });
    sample.drumsCanUndo = weaklyAnswering<bool>(l, false, [](DrumsStore& d) { return d.canUndo(); });
    sample.drumsCanRedo = weaklyAnswering<bool>(l, false, [](DrumsStore& d) { return d.canRedo(); });
    // When the sampler clears its own history, only sample markers go; sequencer markers stay.
    sample.drumsDidClearHistory = weakly<>(l, [](DrumsStore& d) { d.dropSampleMarkers(); });
    // A replaced document drops every marker of both kinds.
    sample.drumsDidReplaceDocument = weakly<>(l, [](DrumsStore& d) { d.clearMarkers(); });
    sample.drumsInitializeDocument = weakly<>(l, [](DrumsStore& d) { d.initialize(); });
    sample.drumsInitializeSequencerDocument = weakly<>(l, [](DrumsStore& d) { d.initializeSequencer(); });
    using Bytes = std::vector<uint8_t>;
    sample.drumsEncodeStepsHalf = weaklyAnswering<std::optional<Bytes>>(
        l, std::nullopt, [](DrumsStore& d) { return d.encodeStepsHalf(); });
    // Validation reads nothing of either store.
    sample.drumsValidateStepsHalf = [](const Bytes& text) { return validateStepsHalf(text); };
    // Loading replaces the sequencer half and clears all markers (see loadStepsHalf).
    sample.drumsLoadStepsHalf = weakly<const Bytes&>(l, [](DrumsStore& d, const Bytes& text) { d.loadStepsHalf(text); });
    sample.drumsSetSequencerEnabled = weakly<bool>(l, [](DrumsStore& d, bool on) { d.sequencer.setUseSequencer(on); });
    sample.drumsExitLiveStepRecord = weakly<>(l, [](DrumsStore& d) { d.sequencer.stopLiveStepRecord(); });
    sample.drumsToggleLiveStepRecord = weakly<>(l, [](DrumsStore& d) { d.sequencer.toggleLiveStepRecord(); });
    sample.drumsCopySlotTrack = weakly<int, int>(
        l, [](DrumsStore& d, int from, int to) { d.sequencer.copyTrackPatterns(from, to); });
    sample.drumsClearSlotTrack = weakly<int>(l, [](DrumsStore& d, int slot) { d.sequencer.clearTrackPatterns(slot); });
    sample.drumsSlotTrackClipboardPayload = weaklyAnswering<std::optional<Bytes>, int>(
        l, std::nullopt, [](DrumsStore& d, int slot) { return d.sequencer.trackClipboardPayload(slot); });
    sample.drumsApplySlotTrackClipboardPayload = weakly<int, const Bytes&>(
        l, [](DrumsStore& d, int slot, const Bytes& text) { d.sequencer.pasteTrackClipboardPayload(text, slot); });
    sample.drumsOpenSettingsDialog = weakly<>(l, [](DrumsStore& d) {
        d.sample.reloadThemeIfFileChanged();
        // The theme is reloaded, if its file changed, before the dialog is flagged to open.
        d.sequencer.drumsSettingsDialogPresented.set(true);
    });
    sample.drumsDidBeginSlotPreview = weakly<int, int, int>(l, [](DrumsStore& d, int slot, int note, int channel) {
        // Only slots 0 through 5 reach live step recording, with a fixed 100 as the second
        // argument.
        if (slot < 0 || slot > 5) return;
        d.sequencer.handleLiveStepRecordNote(note, 100, channel);
    });
}

void DrumsStore::installSequencerClosures() {
    // Each step the sequencer pushes appends a sequencer marker.
    sequencer.drumsDidPushUndoStep = weakly<>(lifetime_, [](DrumsStore& d) { d.pushUndoMarker(Half::sequencer()); });
    sequencer.drumsShowTopBarInfo = weakly<const std::string&, const std::string&>(
        lifetime_, [](DrumsStore& d, const std::string& title, const std::string& text) {
            d.sample.showLastChangedControl(title, text);
        });
}

// ---------------------------------------------------------------- selection and channels

void DrumsStore::followActiveTrack(int64_t trackIndex) {
    // When the posted slot-to-track task sets activeTrackIndex, its observer lands here and
    // returns at once, so the change does not bounce back to the slot.
    if (isSyncingSelection_) return;
    isSyncingSelection_ = true;
    const auto slotCount = static_cast<int64_t>(sample.preset().slots.size());
    // An index outside the slots (for example 7 with six slots), or one equal to the current slot,
    // leaves the selection alone.
    if (trackIndex != sample.selectedSlotIndex() && trackIndex >= 0 && trackIndex < slotCount) {
        sample.selectedSlotIndex.set(static_cast<int>(trackIndex));
    }
    isSyncingSelection_ = false;
}

void DrumsStore::observeSelectedSlot() {
    std::weak_ptr<DrumsStore*> weak = lifetime_;
    selectedSlotObservation_ = sample.selectedSlotIndex.observe([this, weak](int) {
        // The track follows after the change is over, then the observation is armed again.
        runLoop_.post([weak] {
            auto alive = weak.lock();
            if (!alive) return;
            DrumsStore& d = **alive;
            if (!d.isSyncingSelection_) {
                d.isSyncingSelection_ = true;
                // The slot is read when the task runs, not taken from the observed value, so
                // several quick changes settle on the latest slot.
                const int64_t slot = d.sample.selectedSlotIndex();
                const auto trackCount = static_cast<int64_t>(d.sequencer.preset().tracks.size());
                // The slot must also be within the sequencer's tracks, and different from the
                // active track, before the track changes.
                if (slot != d.sequencer.activeTrackIndex() && slot >= 0 && slot < trackCount) {
                    d.sequencer.activeTrackIndex.set(slot);
                }
                d.isSyncingSelection_ = false;
            }
        });
    });
}

void DrumsStore::observeSamplePreset() {
    std::weak_ptr<DrumsStore*> weak = lifetime_;
    presetObservation_ = sample.preset.observe([this, weak](const SamplePreset&) {
        runLoop_.post([weak] {
            // The copy is posted, so it runs after the preset change has finished, and only if the
            // store still exists.
            if (auto alive = weak.lock()) (*alive)->copySlotChannelsToTracks();
        });
    });
}

void DrumsStore::copySlotChannelsToTracks() {
    std::vector<int64_t> channels;
    for (const SampleSlot& slot : sample.preset().slots) channels.push_back(slot.channel);
    // Passes one channel per slot, in slot order.
    sequencer.syncTrackMIDIChannels(channels);
}

// ---------------------------------------------------------------- markers

void DrumsStore::pushUndoMarker(Half marker) {
    // During initialize, steps that either store pushes are not recorded; initialize pushes a
    // single marker for both once grouping ends.
    if (isGroupingUndoMarkers()) return;
    auto markers = undoMarkers();
    markers.push_back(marker);
    undoMarkers.set(std::move(markers));
    // Any new step makes the redo markers void.
    redoMarkers.set({});
}

void DrumsStore::dropSampleMarkers() {
    auto withoutSample = [](std::vector<Half> markers) {
        std::erase_if(markers, [](const Half& h) { return h.kind == Half::Kind::sample; });
        return markers;
    };
    undoMarkers.set(withoutSample(undoMarkers()));
    redoMarkers.set(withoutSample(redoMarkers()));
}

void DrumsStore::clearMarkers() {
    undoMarkers.set({});
    redoMarkers.set({});
}

void DrumsStore::resetHistory() {
    sample.clearHistory();
    sequencer.resetHistory();
    clearMarkers();
}

bool DrumsStore::canUndo() const {
    // Answers true whenever a marker remains and either store can undo, even if the top marker's
    // own store cannot; undo then skips to an older marker.
    if (undoMarkers().empty()) return false;
    return !sample.undoStack().empty() || sequencer.canUndo();
}

bool DrumsStore::canRedo() const {
    if (redoMarkers().empty()) return false;
    return !sample.redoStack().empty() || sequencer.canRedo();
}

void DrumsStore::undo() {
    // A marker whose store has nothing left to undo (its history trimmed at its own limit) is
    // dropped, and the next older one is tried; one call undoes at most one step.
    while (!undoMarkers().empty()) {
        auto markers = undoMarkers();
        const Half marker = markers.back();
        markers.pop_back();
        // The marker is removed before it is tried, so a marker whose store cannot undo is dropped
        // for good.
        undoMarkers.set(std::move(markers));
        bool applied = false;
        switch (marker.kind) {
        case Half::Kind::sample:
            if (!sample.undoStack().empty()) {
                sample.undo();
                applied = true;
            }
            break;
        case Half::Kind::sequencer:
            if (sequencer.canUndo()) {
                sequencer.undo();
                applied = true;
            }
            break;
        case Half::Kind::initialize:
            // An initialize marker needs a step in both stores, since initialize replaced both
            // documents.
            if (!sample.undoStack().empty() && sequencer.canUndo()) {
                sample.undo();
                sequencer.undo();
                // Undo restores the sequencer flag recorded in the marker before initialize
                // switched it off.
                sequencer.setUseSequencer(marker.useSequencerBefore);
                applied = true;
            }
            break;
        }
        if (applied) {
            auto redo = redoMarkers();
            redo.push_back(marker);
            redoMarkers.set(std::move(redo));
            // Only one marker is applied per call; it moves to the redo list.
            return;
        }
    }
}

void DrumsStore::redo() {
    while (!redoMarkers().empty()) {
        auto markers = redoMarkers();
        const Half marker = markers.back();
        markers.pop_back();
        redoMarkers.set(std::move(markers));
        bool applied = false;
        auto redoSequencer = [this] {
            // The sequencer step is redone by taking the next snapshot from its history and
            // restoring it.
            if (auto snapshot = sequencer.mutableHistory().redo()) sequencer.restoreHistorySnapshot(*snapshot);
        };
        switch (marker.kind) {
        case Half::Kind::sample:
            if (!sample.redoStack().empty()) {
                sample.redo();
                applied = true;
            }
            break;
        case Half::Kind::sequencer:
            if (sequencer.canRedo()) {
                redoSequencer();
                applied = true;
            }
            break;
        case Half::Kind::initialize:
            if (!sample.redoStack().empty() && sequencer.canRedo()) {
                sample.redo();
                redoSequencer();
                // Redo restores the flag that initialize left, which is false.
                sequencer.setUseSequencer(marker.useSequencerAfter);
                applied = true;
            }
            break;
        }
        if (applied) {
            auto undo = undoMarkers();
            undo.push_back(marker);
            undoMarkers.set(std::move(undo));
            return;
        }
    }
}

// ---------------------------------------------------------------- initialising

void DrumsStore::initialize() {
    const bool before = sequencer.useSequencer();
    // Grouping stops either replacement below from adding its own marker.
    isGroupingUndoMarkers.set(true);
    sample.initializePreset(true);
    sequencer.replaceDocument(defaultSequencerPreset(), false, true, kInitializeLabel);
    isGroupingUndoMarkers.set(false);
    // The flag is switched off after grouping ends. The marker pushed next records the value it
    // had before, so undo can restore it.
    sequencer.setUseSequencer(false);
    pushUndoMarker(Half::initialize(before, false));
}

void DrumsStore::initializeSequencer() {
    sequencer.replaceDocument(defaultSequencerPreset(), false, true, kInitializeSequencerLabel);
    // The new document's tracks take the current slot channels.
    copySlotChannelsToTracks();
}

Preset DrumsStore::defaultSequencerPreset() {
    Preset document = Preset::makeDefault();
    if (!document.tracks.empty()) {
        const Track first = document.tracks.front();
        // Copies of the first track fill the preset up to kMaxTracks. With one default track, the
        // first copy is "Track 2" on output channel 2.
        while (document.tracks.size() < Preset::kMaxTracks) {
            Track track = Track::makeDefault();
            // Each copy keeps the id of a freshly made track, so no two tracks share the first
            // track's id.
            const std::string id = track.id;
            track = first;
            track.id = id;
            const auto number = static_cast<int64_t>(document.tracks.size()) + 1;
            track.name = "Track " + std::to_string(number);
            track.midiOutputChannel = number;
            document.tracks.push_back(std::move(track));
        }
    }
    for (ChordPreset& scene : document.chordPresets) {
        // Each scene name is trimmed, then cut to 15 graphemes.
        scene.name = platform::prefixGraphemes(platform::trimmed(scene.name), kSceneNameCharacters);
        scene.chord.clear();
        // Each scene gets one pattern slot per track, each set to 1, then normalized.
        ScenePatternSlots patterns(document.tracks.size(), int64_t{1});
        scene.patterns = ChordPreset::normalizedScenePatterns(patterns);
    }
    for (Track& track : document.tracks) {
        // Every track gets the same accent color and CC numbers.
        track.accentColorHex = kTrackAccentHex;
        track.ccA = kTrackCCA;
        track.ccB = kTrackCCB;
    }
    return document;
}

// ---------------------------------------------------------------- sequencer half of the document

std::optional<std::vector<uint8_t>> DrumsStore::encodeStepsHalf() const { return sequencer.encodeDocument(); }

// Static: the check reads neither store.
PresetLoadOutcome DrumsStore::validateStepsHalf(std::span<const uint8_t> text) { return PresetParser::check(text); }

void DrumsStore::loadStepsHalf(std::span<const uint8_t> text) {
    (void)sequencer.loadPreset(text);
    clearMarkers();
    copySlotChannelsToTracks();
    const int64_t color = sequencer.sharedAccentColorHex();
    const int64_t ccA = sequencer.sharedCCANumber();
    const int64_t ccB = sequencer.sharedCCBNumber();
    const auto& tracks = sequencer.preset().tracks;
    // If any track differs from the shared color or CC numbers, the shared values are applied to
    // all tracks; if every track already matches, nothing is written.
    const bool differs = std::any_of(tracks.begin(), tracks.end(), [&](const Track& t) {
        return t.accentColorHex != color || t.ccA != ccA || t.ccB != ccB;
    });
    if (differs) sequencer.applySharedTrackSettings(color, ccA, ccB);
}

} // namespace kep
