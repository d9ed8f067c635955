#pragma once
// Joins the sampler store and the sequencer store of one editor into one instrument: one undo and
// redo history over both (a list of markers naming the store that made each step), "Initialize" of
// the whole instrument as one step, the sequencer half of the combined document, and the links
// that make the halves behave as one (slot channels to track channels, slot and track selection,
// slot actions applied to the slot's track, mirrored flags).
//
// Main thread only. It holds both stores by reference and must not outlive them; every closure it
// installs refers to it weakly and does nothing once it is gone. Observation handlers never change
// a store inside the change that triggered them: they post their work to the run loop.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Observable.h"
#include "platform/RunLoop.h"
#include "Shared/PresetLoadOutcome.h"
#include "Shared/Sequencer/Preset.h"

namespace kep {

class SampleStore;
class SequencerStore;

class DrumsStore {
public:
    struct Half {
        enum class Kind { initialize, sample, sequencer };
        Kind kind = Kind::sample;
        bool useSequencerBefore = false;  // initialize only
        bool useSequencerAfter = false;   // initialize only

        static Half sample() { return {Kind::sample, false, false}; }
        static Half sequencer() { return {Kind::sequencer, false, false}; }
        static Half initialize(bool before, bool after) { return {Kind::initialize, before, after}; }
        bool operator==(const Half&) const = default;
    };

    static constexpr const char* kInitializeLabel = "Initialize";
    static constexpr const char* kInitializeSequencerLabel = "Initialize sequencer";
    static constexpr int64_t kTrackAccentHex = 0x5394A7;
    static constexpr int64_t kTrackCCA = 74;
    static constexpr int64_t kTrackCCB = 75;

    DrumsStore(SampleStore& sample, SequencerStore& sequencer, platform::RunLoop& runLoop);
    ~DrumsStore();
    DrumsStore(const DrumsStore&) = delete;
    DrumsStore& operator=(const DrumsStore&) = delete;

    SampleStore& sample;
    SequencerStore& sequencer;

    platform::Observable<std::vector<Half>> undoMarkers;
    platform::Observable<std::vector<Half>> redoMarkers;
    platform::Observable<bool> isGroupingUndoMarkers{false};

    void pushUndoMarker(Half marker);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void dropSampleMarkers();
    void clearMarkers();
    // Both documents as they are now become the start of the history: nothing before them can be
    // undone, nothing redone.
    void resetHistory();
    void initialize();
    void initializeSequencer();
    static Preset defaultSequencerPreset();
    void copySlotChannelsToTracks();
    std::optional<std::vector<uint8_t>> encodeStepsHalf() const;
    static PresetLoadOutcome validateStepsHalf(std::span<const uint8_t> text);
    void loadStepsHalf(std::span<const uint8_t> text);

private:
    void installSampleClosures();
    void installSequencerClosures();
    void observeSelectedSlot();
    void observeSamplePreset();
    void followActiveTrack(int64_t trackIndex);

    platform::RunLoop& runLoop_;
    std::shared_ptr<DrumsStore*> lifetime_;
    bool isSyncingSelection_ = false;
    std::vector<platform::Subscription> subscriptions_;
    platform::Subscription selectedSlotObservation_;
    platform::Subscription presetObservation_;
};

} // namespace kep
