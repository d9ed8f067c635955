// The store's document lifecycle: adoption rules, encoding, the undo history with transactions,
// the copy and swap arm timeouts, and the stored "Default" preset at start.

#include "SequencerStoreTestSupport.h"

#include "Shared/Sequencer/PresetJson.h"
#include "Shared/Sequencer/PresetParser.h"
#include "platform/StorageFolders.h"

#include <filesystem>
#include <fstream>

namespace kep::testing {
namespace {

// Fixture that builds its own stores per test, with helpers for one labelled swing edit and for
// decoding encoded bytes.
class StateTest : public StoreTest {
protected:
    // One undo step that changes the swing.
    void edit(const std::string& label, int64_t swing)
    {
        store->beginUndoTransaction(label);
        store->setSwingPercent(swing);
        store->endUndoTransaction();
    }
    Preset parsed(const std::optional<SequencerStore::Bytes>& bytes)
    {
        EXPECT_TRUE(bytes);
        // Decodes the bytes from encodeDocument with PresetParser, to check what a save would
        // hold.
        return PresetParser::parse(std::span<const uint8_t>(*bytes));
    }
};

TEST_F(StateTest, AdoptionBringsTheDocumentIntoRange)
{
    struct Case {
        std::string name;
        std::function<void(Preset&)> change;
        std::function<void(const SequencerStore&)> check;
    };
    // Scenes are padded or cut to eight, and padding uses default ChordPresets. Swing is clamped
    // into 50..75. Launch resolutions outside the accepted set become 16, while 8 is kept. A
    // missing or out-of-range scene index becomes 0, and the pool is reloaded from the active
    // scene. In MIDI input the stored scene index is dropped and the pool starts empty.
    const std::vector<Case> cases{
        {"three scenes", [](Preset& p) { p.chordPresets.resize(3); },
         [](const SequencerStore& s) {
             ASSERT_EQ(s.preset().chordPresets.size(), 8u);
             EXPECT_EQ(s.preset().chordPresets[7], ChordPreset{});
         }},
        {"ten scenes", [](Preset& p) { p.chordPresets.resize(10, ChordPreset{"extra", {1}, {}}); },
         [](const SequencerStore& s) { EXPECT_EQ(s.preset().chordPresets.size(), 8u); }},
        {"swing 40", [](Preset& p) { p.swingPercent = 40; },
         [](const SequencerStore& s) { EXPECT_EQ(s.preset().swingPercent, 50); }},
        {"swing 80", [](Preset& p) { p.swingPercent = 80; },
         [](const SequencerStore& s) { EXPECT_EQ(s.preset().swingPercent, 75); }},
        {"resolutions", [](Preset& p) { p.sceneLaunchResolution = 2, p.patternLaunchResolution = 32; },
         [](const SequencerStore& s) {
             EXPECT_EQ(s.preset().sceneLaunchResolution, 16);
             EXPECT_EQ(s.preset().patternLaunchResolution, 16);
         }},
        {"resolution 8", [](Preset& p) { p.sceneLaunchResolution = 8; },
         [](const SequencerStore& s) { EXPECT_EQ(s.preset().sceneLaunchResolution, 8); }},
        {"scene 9", [](Preset& p) { p.currentSceneIndex = 9; },
         [](const SequencerStore& s) {
             EXPECT_EQ(s.activeSceneIndex(), 0);
             EXPECT_EQ(s.preset().currentSceneIndex, 0);
             EXPECT_EQ(s.preset().notesPool, (std::vector<int64_t>{60, 64, 67}));
         }},
        {"scene -1", [](Preset& p) { p.currentSceneIndex = -1; },
         [](const SequencerStore& s) { EXPECT_EQ(s.activeSceneIndex(), 0); }},
        {"no scene", [](Preset& p) { p.currentSceneIndex = std::nullopt; },
         [](const SequencerStore& s) { EXPECT_EQ(s.preset().currentSceneIndex, 0); }},
        {"scene 3", [](Preset& p) { p.currentSceneIndex = 3, p.notesPool = {1, 2}; },
         [](const SequencerStore& s) {
             EXPECT_EQ(s.activeSceneIndex(), 3);
             // The stored pool {1, 2} is ignored, and scene 3's chord {51, 58} becomes the pool.
             EXPECT_EQ(s.preset().notesPool, (std::vector<int64_t>{51, 58}));
         }},
        {"midi in", [](Preset& p) { p.notesPoolInput = NotesPoolInput::midiIn, p.currentSceneIndex = 5, p.notesPool = {3}; },
         [](const SequencerStore& s) {
             EXPECT_EQ(s.activeSceneIndex(), 0);
             EXPECT_EQ(s.preset().currentSceneIndex, std::nullopt);
             EXPECT_TRUE(s.preset().notesPool.empty());
         }},
        {"pattern indices", [](Preset& p) { p.currentTrackPatternIndices = std::vector<int64_t>{12, -3, 4}; },
         [](const SequencerStore& s) {
             // 12 is clamped to index 7 and -3 to 0. The third entry has no track in a two-track
             // document.
             EXPECT_EQ(s.selections(), (std::map<std::string, TrackSelection>{{uuidFor(1), {7, 0}},
                                                                              {uuidFor(2), {0, 0}}}));
             // Stored as it was; only the selection is normalised.
             EXPECT_EQ(s.preset().currentTrackPatternIndices, (std::vector<int64_t>{12, -3, 4}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preset document = documentWithTracks(2);
        c.change(document);
        makeStore(document);
        c.check(*store);
        // Adoption through the constructor restarts the history at one "initial" snapshot.
        EXPECT_EQ(store->history().snapshots.size(), 1u);
        EXPECT_EQ(store->history().labels, (std::vector<std::string>{"initial"}));
        // replaceDocument applies the same rules.
        makeStore(documentWithTracks(1));
        // The first flag restarts the history and the second records no step, so the same adoption
        // rules are checked through replaceDocument.
        store->replaceDocument(document, true, false, "Replace preset");
        if (c.name != "midi in")
            c.check(*store);
    }
}

TEST_F(StateTest, TracksBeyondSixStayButTheActiveTrackIsClamped)
{
    makeStore(documentWithTracks(8));
    EXPECT_EQ(store->preset().tracks.size(), 8u);
    // All eight tracks are kept, but only six count as effective.
    EXPECT_EQ(store->effectiveTrackCount(), 6);
    store->activeTrackIndex.set(7);
    store->clampActiveTrackIndex();
    EXPECT_EQ(store->activeTrackIndex(), 5);
    // A document with no tracks still leaves active track index 0.
    store->replaceDocument(documentWithTracks(0), true, false, "Replace preset");
    EXPECT_EQ(store->activeTrackIndex(), 0);
    EXPECT_EQ(store->effectiveActiveTrackIndex(), 0);
}

TEST_F(StateTest, EncodedDocumentsHoldTheSavedForm)
{
    Preset document = documentWithTracks(3);
    document.currentSceneIndex = 2;
    makeStore(document);
    // Pattern number 5 on track 1 is index 4. The saved indices come from the live selections, not
    // the document's field.
    store->selectTrackPattern(5, 1);
    // The saved scene index follows activeSceneIndex (4), not the adopted document's 2.
    store->activeSceneIndex.set(4);
    Preset saved = parsed(store->encodeDocument());
    EXPECT_EQ(saved.version, "v14");
    EXPECT_EQ(saved.currentSceneIndex, 4);
    EXPECT_EQ(saved.currentTrackPatternIndices, (std::vector<int64_t>{0, 4, 0}));
    // The pool is not written to the saved form.
    EXPECT_TRUE(saved.notesPool.empty());

    document.notesPoolInput = NotesPoolInput::midiIn;
    document.notesPool = {60, 62};
    // Note 62 counts as held once, so in MIDI input the adopted pool becomes {62} instead of the
    // stored {60, 62}.
    store->incomingMIDINoteCountByNote = {{62, 1}};
    store->replaceDocument(document, true, false, "Replace preset");
    EXPECT_EQ(store->preset().notesPool, (std::vector<int64_t>{62})); // the held notes
    saved = parsed(store->encodeDocument());
    // In MIDI input no scene index is saved.
    EXPECT_EQ(saved.currentSceneIndex, std::nullopt);
    EXPECT_TRUE(saved.notesPool.empty());

    // A round trip through the encoding adopts the same selection.
    store->selectTrackPattern(5, 1);
    makeStore(parsed(store->encodeDocument()));
    EXPECT_EQ(store->trackPatternIndicesForSave(), (std::vector<int64_t>{0, 4, 0}));
}

TEST_F(StateTest, HistoryKeepsFiftyStates)
{
    makeStore();
    for (int i = 0; i < 60; ++i)
        edit("Edit " + std::to_string(i), 50 + (i % 20) + 1);
    EXPECT_EQ(store->history().snapshots.size(), 50u);
    EXPECT_EQ(store->history().labels.size(), 50u);
    EXPECT_EQ(store->history().index, 49);
    EXPECT_EQ(store->history().labels.front(), "Edit 10");
    for (int i = 0; i < 49; ++i)
        store->undo();
    EXPECT_EQ(store->history().index, 0);
    EXPECT_EQ(store->preset(), store->history().snapshots.front());
    EXPECT_FALSE(store->canUndo());
    EXPECT_TRUE(store->canRedo());
    const Preset oldest = store->preset();
    // Undo at index 0 changes nothing.
    store->undo();
    EXPECT_EQ(store->preset(), oldest);
    EXPECT_EQ(store->history().index, 0);
}

TEST_F(StateTest, ANewEditDropsTheRedoStates)
{
    makeStore();
    edit("a", 51);
    edit("b", 52);
    edit("c", 53);
    store->undo();
    store->undo();
    EXPECT_EQ(store->preset().swingPercent, 51);
    EXPECT_TRUE(store->canRedo());
    store->redo();
    EXPECT_EQ(store->preset().swingPercent, 52);
    store->undo();
    // The new edit after one undo drops the "c" step that was waiting for redo. Only "d" can
    // follow "a".
    edit("d", 60);
    EXPECT_FALSE(store->canRedo());
    EXPECT_EQ(store->history().labels, (std::vector<std::string>{"initial", "a", "d"}));
    // With nothing to redo, redo leaves swing at 60.
    store->redo();
    EXPECT_EQ(store->preset().swingPercent, 60);
}

TEST_F(StateTest, TransactionsMakeOneStep)
{
    makeStore();
    hostLikeTheBridge();
    int told = 0;
    // Counts the calls that report a finished undo step.
    store->drumsDidPushUndoStep = [&] { ++told; };
    engine.clearLog();

    // A swing drag: many changes, one step.
    store->beginUndoTransaction("Swing");
    for (int64_t v = 51; v <= 60; ++v)
        store->setSwingPercent(v);
    store->setSwingPercent(60); // unchanged: no push
    // Each of the ten changes pushes the configuration at once. Repeating 60 pushes nothing.
    EXPECT_EQ(engine.count("pushConfigBuffer"), 10u);
    // A command inside the gesture joins it under the outer label.
    store->beginUndoTransaction("Inner");
    store->setSwingPercent(61);
    store->endUndoTransaction();
    EXPECT_EQ(store->history().snapshots.size(), 1u);
    store->endUndoTransaction();
    EXPECT_EQ(store->history().labels, (std::vector<std::string>{"initial", "Swing"}));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(store->canUndo());
    // Value 61 gave the eleventh push, and closing the outer transaction gives the twelfth.
    EXPECT_EQ(engine.count("pushConfigBuffer"), 12u); // the end of the step pushes once more

    // An end with no open transaction is ignored, and the depth stays at zero.
    store->endUndoTransaction(); // none open: nothing
    EXPECT_EQ(store->history().snapshots.size(), 2u);
    EXPECT_EQ(store->txnDepth(), 0);

    store->undo();
    EXPECT_EQ(store->preset().swingPercent, 50);
    // Undo pushes the restored configuration, which gives the thirteenth push, but it does not
    // call drumsDidPushUndoStep.
    EXPECT_EQ(told, 1); // restoring a snapshot tells nobody
    EXPECT_EQ(engine.count("pushConfigBuffer"), 13u);

    // A command that pushed itself skips the push at the end of the step.
    store->beginUndoTransaction("Select");
    store->skipNextAppPlayConfigurationRefresh = true;
    // The flag suppresses the push at the end of the step and is cleared by it.
    store->endUndoTransaction();
    EXPECT_EQ(engine.count("pushConfigBuffer"), 13u);
    EXPECT_FALSE(store->skipNextAppPlayConfigurationRefresh);
}

TEST_F(StateTest, ReplacingTheDocument)
{
    makeStore();
    int told = 0;
    store->drumsDidPushUndoStep = [&] { ++told; };
    edit("a", 55);
    store->activeModal.set(KepModal::notesPool);
    bool confirmed = false;
    // This prompt checks that replacing the document closes the dialog without running its confirm
    // handler.
    StepsDialogRequest prompt = StepsDialogRequest::make(StepsDialogRequest::Kind::prompt, "Rename track", {}, "Rename",
                                                         "Cancel");
    prompt.onConfirm = [&](const std::string&) { confirmed = true; };
    store->dialog.set(prompt);
    store->dropdown.set(StepsDropdownRequest{});
    store->lastStepMode.set(LastStepMode::all);
    store->selectTrackPattern(3, 0);
    store->activeTrackIndex.set(1);
    store->patternCopyToActive.set(true);

    Preset other = documentWithTracks(3);
    other.swingPercent = 70;
    // With the first flag false and the second true, the history is kept and gains an "Initialize"
    // step. That makes the second reported step after "a".
    store->replaceDocument(other, false, true, "Initialize");
    EXPECT_EQ(store->history().labels, (std::vector<std::string>{"initial", "a", "Initialize"}));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(store->activeModal(), std::nullopt);
    EXPECT_EQ(store->dialog(), std::nullopt);
    EXPECT_EQ(store->dropdown(), std::nullopt);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(store->lastStepMode(), std::nullopt);
    EXPECT_TRUE(store->selections().empty());
    EXPECT_EQ(store->activeTrackIndex(), 0);
    EXPECT_FALSE(store->patternCopyToActive());
    // The copy arm set above had started a timer, and the replacement removes it.
    EXPECT_EQ(loop.timerCount(), 0u);
    store->undo();
    EXPECT_EQ(store->preset().swingPercent, 55);

    // With both flags set, a labelled step is recorded. With only the first flag, the history
    // restarts at one snapshot. With neither, the history is left as it was, still holding the
    // three-track document.
    store->replaceDocument(other, true, true, "Initialize sequencer"); // recordUndo wins
    EXPECT_EQ(store->history().labels.back(), "Initialize sequencer");
    store->replaceDocument(other, true, false, "Replace preset");
    EXPECT_EQ(store->history().snapshots.size(), 1u);
    EXPECT_FALSE(store->canUndo());
    store->replaceDocument(documentWithTracks(1), false, false, "Replace preset");
    EXPECT_EQ(store->history().snapshots.size(), 1u);
    EXPECT_EQ(store->history().snapshots[0].tracks.size(), 3u); // the history is left alone
}

TEST_F(StateTest, ThePreservedStateNoticeComesAfterTheAdoption)
{
    makeStore();
    // A non-empty preserved blob makes the replacement open a "Preset not loaded" dialog after
    // adoption. The dialog survives even though adoption closes the dropdown.
    store->hostedPreservedStateBlob = SequencerStore::Bytes{1, 2, 3};
    store->dropdown.set(StepsDropdownRequest{});
    store->replaceDocument(documentWithTracks(2), true, false, "Replace preset");
    ASSERT_TRUE(store->dialog());
    EXPECT_EQ(store->dialog()->title, "Preset not loaded");
    EXPECT_EQ(store->dropdown(), std::nullopt);
}

TEST_F(StateTest, ArmsTimeOutAfterTenSeconds)
{
    makeStore();
    store->patternCopyToActive.set(true);
    // Arms last ten seconds.
    loop.advance(9.0);
    EXPECT_TRUE(store->patternCopyToActive());
    // The pattern copy and swap arms share one timer, so setting either restarts it for both.
    store->patternSwapWithActive.set(true); // arming either flag restarts the pair's 10 s
    loop.advance(9.0);
    EXPECT_TRUE(store->patternCopyToActive());
    loop.advance(1.0);
    EXPECT_FALSE(store->patternCopyToActive());
    EXPECT_FALSE(store->patternSwapWithActive());
    EXPECT_EQ(loop.timerCount(), 0u);

    // The scene arm keeps its own timer, so it expires at ten seconds while the pattern arm,
    // rewritten at five seconds, survives.
    store->sceneSwapWithActive.set(true);
    store->patternCopyToActive.set(true);
    loop.advance(5.0);
    store->patternCopyToActive.set(true); // written again: restarted
    loop.advance(5.0);
    EXPECT_FALSE(store->sceneSwapWithActive());
    EXPECT_TRUE(store->patternCopyToActive());
    // Clearing the last armed flag leaves no timer running.
    store->patternCopyToActive.set(false);
    EXPECT_EQ(loop.timerCount(), 0u);

    // A timer outliving its store does nothing.
    store->sceneCopyToActive.set(true);
    store.reset();
    // The timer fires after the store has been destroyed, and the test passes if that causes no
    // harm.
    loop.advance(20.0);
}

TEST_F(StateTest, TheStoredDefaultPresetIsTheStartDocument)
{
    // A temporary folder keeps the stored presets of this test apart from any real ones.
    auto folder = platform::makeTemporaryFolder("kep-sequencer-store-");
    ASSERT_TRUE(folder);
    const SequencerPresetFiles files(*folder / "Kep Steps");
    Preset stored = documentWithTracks(4);
    stored.swingPercent = 66;
    const std::string text = PresetJson::encode(stored);
    auto create = [&] {
        return std::make_unique<SequencerStore>(loop, documentWithTracks(1), &defaults, files);
    };

    // With no stored "Default" preset, the store adopts the document passed in and creates no
    // folder.
    store = create(); // no file: the document passed in
    EXPECT_EQ(store->preset().tracks.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(*folder / "Kep Steps")); // nothing created

    std::error_code error;
    ASSERT_TRUE(files.writeStoredFile("Default", SequencerFileKind::presets, text, error));
    // A readable "Default" preset replaces the document passed in.
    store = create();
    EXPECT_EQ(store->preset().tracks.size(), 4u);
    EXPECT_EQ(store->preset().swingPercent, 66);

    // An unknown version and text that is not JSON both fall back to the document passed in.
    for (const std::string& bad : {std::string("{\"version\":\"v99\"}"), std::string("not json")}) {
        ASSERT_TRUE(files.writeStoredFile("Default", SequencerFileKind::presets, bad, error));
        store = create();
        EXPECT_EQ(store->preset().tracks.size(), 1u);
    }
    store.reset();
    std::filesystem::remove_all(*folder, error);
}

} // namespace
} // namespace kep::testing
