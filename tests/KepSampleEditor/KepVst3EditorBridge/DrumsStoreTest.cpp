/*
 * Tests DrumsStore, which joins a SampleStore and a SequencerStore over one run loop. It keeps a
 * single undo and redo history whose markers name the half each step belongs to, resets both
 * halves as one step, and provides the default sequencer document. It also keeps selection and
 * sequencer flags in step across the two stores and installs closures on the sample store. The
 * fixture drives a ManualRunLoop, so tests call advance to space edits apart in time and
 * runPending to let queued work run before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/Sequencer/PresetJson.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {
namespace {

using Half = DrumsStore::Half;

// Members are built in declaration order, and drums takes references to sample, sequencer and
// loop, so it must stay declared after them.
class DrumsStoreTest : public ::testing::Test {
protected:
    testing::ScopedStorage storage;
    platform::ManualRunLoop loop;
    platform::UserDefaults defaults{std::filesystem::path()};
    SampleStore sample{loop, &defaults};
    SequencerStore sequencer{loop, Preset::makeDefault(), &defaults};
    DrumsStore drums{sample, sequencer, loop};

    // A sampler edit well apart from the previous one, so it records its own step.
    void editSampler(int64_t lpf) {
        // runPending runs what the edit queued on the loop before the test looks at markers or
        // values.
        loop.advance(1.0);
        sample.setSelectedSlotField(&SampleSlot::filterLpf, lpf);
        loop.runPending();
    }
    void editSequencer(int64_t swing) {
        // Copies the document, changes only the swing, and replaces the document under the label
        // "Swing".
        Preset document = sequencer.preset();
        document.swingPercent = swing;
        sequencer.replaceDocument(document, false, true, "Swing");
        loop.runPending();
    }
    int64_t lpf() const { return sample.preset().slots[0].filterLpf; }
    int64_t swing() const { return sequencer.preset().swingPercent; }
};

// Starting from lpf 100 and swing 50, the two edits give the markers sample then sequencer, and
// undo takes the newest one, at the back of the list.
TEST_F(DrumsStoreTest, OneHistoryOverBothHalves) {
    editSampler(40);
    editSequencer(60);
    EXPECT_EQ(drums.undoMarkers(), (std::vector<Half>{Half::sample(), Half::sequencer()}));
    ASSERT_TRUE(drums.canUndo());

    drums.undo();
    EXPECT_EQ(swing(), 50) << "the newest step first";
    EXPECT_EQ(lpf(), 40);
    drums.undo();
    EXPECT_EQ(lpf(), 100);
    EXPECT_FALSE(drums.canUndo());
    // The redo list also keeps its next step at the back, so after two undos it reads sequencer
    // then sample, and the first redo restores the sampler.
    EXPECT_EQ(drums.redoMarkers(), (std::vector<Half>{Half::sequencer(), Half::sample()}));

    drums.redo();
    EXPECT_EQ(lpf(), 40);
    EXPECT_EQ(swing(), 50);
    drums.redo();
    EXPECT_EQ(swing(), 60);
    EXPECT_FALSE(drums.canRedo());

    // Through the sampler store's own undo command, as the editor calls it.
    ASSERT_TRUE(sample.drumsUndo);
    sample.drumsUndo();
    EXPECT_EQ(swing(), 50);
    editSampler(30);
    EXPECT_TRUE(drums.redoMarkers().empty()) << "a new step drops what could be redone";
}

// initialize resets the sampler, puts back the six-track default document and turns the sequencer
// off. It adds a single initialize marker on top of the two edits' markers, and one undo brings
// everything back.
TEST_F(DrumsStoreTest, InitializeIsOneStepOverBothHalves) {
    editSampler(40);
    editSequencer(60);
    ASSERT_TRUE(sequencer.useSequencer());
    loop.advance(1.0);
    drums.initialize();
    loop.runPending();
    EXPECT_EQ(lpf(), 100);
    EXPECT_EQ(swing(), 50);
    EXPECT_EQ(sequencer.preset().tracks.size(), 6u);
    EXPECT_FALSE(sequencer.useSequencer());
    EXPECT_EQ(drums.undoMarkers().back(), Half::initialize(true, false));
    EXPECT_EQ(drums.undoMarkers().size(), 3u) << "the two stores' own steps add no marker";

    drums.undo();
    EXPECT_EQ(lpf(), 40);
    EXPECT_EQ(swing(), 60);
    EXPECT_EQ(sequencer.preset().tracks.size(), 1u);
    EXPECT_TRUE(sequencer.useSequencer());

    drums.redo();
    EXPECT_EQ(lpf(), 100);
    EXPECT_EQ(sequencer.preset().tracks.size(), 6u);
    EXPECT_FALSE(sequencer.useSequencer());
}

// sample.clearHistory drops the sampler markers from the list. clearMarkers drops all of them,
// after which undo does nothing even though the sampler still has a step.
TEST_F(DrumsStoreTest, StaleMarkersAreSkippedAndClearingDropsOnlySamplerMarkers) {
    editSampler(40);
    editSequencer(60);
    editSampler(30);
    sample.clearHistory();
    EXPECT_EQ(drums.undoMarkers(), (std::vector<Half>{Half::sequencer()}));

    editSampler(20);
    drums.clearMarkers();
    EXPECT_FALSE(drums.canUndo());
    drums.undo();
    EXPECT_EQ(lpf(), 20) << "no marker, no undo";

    // A marker whose store has nothing to undo costs only its place.
    drums.pushUndoMarker(Half::sequencer());
    drums.pushUndoMarker(Half::sample());
    sample.clearHistory();
    drums.pushUndoMarker(Half::sample());
    // Both sampler markers point at a history that was just cleared, so undo drops them and
    // reaches the sequencer marker, taking swing from 60 back to 50.
    drums.undo();
    EXPECT_EQ(swing(), 50) << "the stale sampler marker was dropped, the sequencer step undone";
    EXPECT_TRUE(drums.undoMarkers().empty());
}

// The default document has six tracks sharing one look and one pattern set but with distinct ids
// and channels 1 to 6, and eight empty scenes, each with all six pattern slots set to 1.
TEST_F(DrumsStoreTest, DefaultSequencerDocument) {
    const Preset document = DrumsStore::defaultSequencerPreset();
    ASSERT_EQ(document.tracks.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const Track& track = document.tracks[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(track.name, "Track " + std::to_string(i + 1));
        EXPECT_EQ(track.midiOutputChannel, static_cast<int64_t>(i + 1));
        EXPECT_EQ(track.accentColorHex, 0x5394A7);
        EXPECT_EQ(track.ccA, 74);
        EXPECT_EQ(track.ccB, 75);
        EXPECT_EQ(track.patterns, document.tracks[0].patterns);
        if (i > 0) {
            EXPECT_NE(track.id, document.tracks[0].id);
        }
    }
    ASSERT_EQ(document.chordPresets.size(), 8u);
    for (const ChordPreset& scene : document.chordPresets) {
        EXPECT_TRUE(scene.chord.empty());
        EXPECT_EQ(scene.patterns, ScenePatternSlots(6, int64_t{1}));
    }
}

// A track change moves the slot at once. A slot change reaches the track only when the loop runs
// its pending work, and a track index with no slot leaves the slot as it was.
TEST_F(DrumsStoreTest, SelectionFollowsBothWays) {
    sequencer.replaceDocument(DrumsStore::defaultSequencerPreset(), true, false, "Replace preset");
    sequencer.activeTrackIndex.set(3);
    EXPECT_EQ(sample.selectedSlotIndex(), 3);
    loop.runPending();
    sample.selectedSlotIndex.set(4);
    EXPECT_EQ(sequencer.activeTrackIndex(), 3) << "the track follows after the change is over";
    loop.runPending();
    EXPECT_EQ(sequencer.activeTrackIndex(), 4);
    sequencer.activeTrackIndex.set(9);
    EXPECT_EQ(sample.selectedSlotIndex(), 4) << "no slot for that track";
}

// The sample store's drums flags read the sequencer store, and its drums commands write to it.
TEST_F(DrumsStoreTest, FlagsFollowTheSequencer) {
    EXPECT_EQ(sample.drumsSequencerEnabled(), sequencer.useSequencer());
    ASSERT_TRUE(sample.drumsSetSequencerEnabled);
    sample.drumsSetSequencerEnabled(false);
    EXPECT_FALSE(sequencer.useSequencer());
    EXPECT_FALSE(sample.drumsSequencerEnabled());
    sequencer.setUseSequencer(true);
    EXPECT_TRUE(sample.drumsSequencerEnabled());
    sequencer.toggleLiveStepRecord();
    EXPECT_TRUE(sample.drumsLiveStepRecordEnabled());
    EXPECT_EQ(sample.lastChangedControlInfo()->name, "STEP REC") << "sequencer messages show in the top bar";
    sample.drumsExitLiveStepRecord();
    EXPECT_FALSE(sample.drumsLiveStepRecordEnabled());
}

// Validation only returns an outcome: the sequencer keeps its one-track document afterwards.
TEST_F(DrumsStoreTest, StepsHalfIsValidatedWithoutChangingAnything) {
    const std::string good = PresetJson::encode(DrumsStore::defaultSequencerPreset());
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    EXPECT_EQ(DrumsStore::validateStepsHalf(bytes(good)), PresetLoadOutcome::success());
    EXPECT_EQ(DrumsStore::validateStepsHalf(bytes("{\"version\":\"v99\"}")).kind,
              PresetLoadOutcome::Kind::unsupportedVersion);
    EXPECT_EQ(DrumsStore::validateStepsHalf(bytes("not json")), PresetLoadOutcome::corruptData());
    EXPECT_EQ(sequencer.preset().tracks.size(), 1u);

    // Loading a half whose tracks disagree gives every track the first track's look.
    Preset mixed = DrumsStore::defaultSequencerPreset();
    mixed.tracks[2].accentColorHex = 0x123456;
    mixed.tracks[4].ccA = 9;
    editSampler(40);
    // Loading a half clears the undo markers, including the one editSampler just added, and gives
    // every track the first track's look.
    drums.loadStepsHalf(bytes(PresetJson::encode(mixed)));
    EXPECT_TRUE(drums.undoMarkers().empty());
    for (const Track& track : sequencer.preset().tracks) {
        EXPECT_EQ(track.accentColorHex, 0x5394A7);
        EXPECT_EQ(track.ccA, 74);
    }
}

// Once the joint store is gone, the closures it set on the sample store stay set but answer false
// and do nothing.
TEST_F(DrumsStoreTest, GoneJointStoreLeavesInertClosures) {
    auto other = std::make_unique<DrumsStore>(sample, sequencer, loop);
    other.reset();
    ASSERT_TRUE(sample.drumsCanUndo);
    EXPECT_FALSE(sample.drumsCanUndo());
    sample.drumsUndo();
    EXPECT_FALSE(sample.drumsEncodeStepsHalf());
}

} // namespace
} // namespace kep
