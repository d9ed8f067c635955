// Scenes, the chord clipboard, the notes pool and its input mode, the scene settings and the scene
// editor of the embedded sequencer.

#include "SequencerStoreTestSupport.h"

namespace kep::testing {
namespace {

// Fixture over a two-track document. Its helpers read the pool, a scene and the undo history. The
// step count grows by one snapshot per recorded step, so comparing counts shows whether a command
// recorded anything.
class ScenesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeStore(documentWithTracks(2));
    }
    const std::vector<int64_t>& pool() const { return store->preset().notesPool; }
    const ChordPreset& scene(size_t index) const { return store->preset().chordPresets[index]; }
    size_t steps() const { return store->history().snapshots.size(); }
    const std::string& lastLabel() const { return store->history().labels.back(); }
    // The track is zero-based while uuidFor is called one-based, so selected(0) reads the first
    // track's pattern index.
    int64_t selected(int track) const { return store->selectedPatternIndexOfTrack(uuidFor(track + 1)); }
    // Writes the pool and scene 0's chord in one document, so the active scene starts equal to the
    // pool. Every case measures its steps only after this write.
    void setPool(std::vector<int64_t> notes)
    {
        Preset document = store->preset();
        document.notesPool = notes;
        document.chordPresets[0].chord = notes;
        store->preset.set(document);
    }
};

TEST_F(ScenesTest, PoolEditsFollowTheActiveScene)
{
    struct Case {
        const char* label;
        std::vector<int64_t> before;
        std::function<void(SequencerStore&)> command;
        std::vector<int64_t> after;
    };
    // Pool results come out sorted and merged. Toggling present 64 in {64, 60} leaves {60}, and
    // toggling 62 gives {60, 62, 64}. Shifts clamp to 0..127 and merge notes that land together:
    // {126, 127} shifted by 1 becomes {127}, and {60, 61} shifted by INT64_MIN becomes {0} without
    // overflow.
    const std::vector<Case> cases{
        {"Edit notes pool", {64, 60}, [](SequencerStore& s) { s.toggleNotesPoolNote(64); }, {60}},
        {"Edit notes pool", {64, 60}, [](SequencerStore& s) { s.toggleNotesPoolNote(62); }, {60, 62, 64}},
        {"Move note", {60, 67}, [](SequencerStore& s) { EXPECT_TRUE(s.moveNotesPoolNote(60, 64)); }, {64, 67}},
        {"Shift chord left", {0, 2}, [](SequencerStore& s) { s.shiftChord(-1); }, {0, 1}},
        {"Shift chord right", {126, 127}, [](SequencerStore& s) { s.shiftChord(1); }, {127}},
        {"Shift chord right", {60}, [](SequencerStore& s) { s.shiftChord(INT64_MAX); }, {127}},
        {"Shift chord left", {60, 61}, [](SequencerStore& s) { s.shiftChord(INT64_MIN); }, {0}},
    };
    for (const Case& c : cases) {
        setPool(c.before);
        const size_t before = steps();
        c.command(*store);
        // Each accepted command records exactly one step under its own label.
        EXPECT_EQ(steps(), before + 1) << c.label;
        EXPECT_EQ(lastLabel(), c.label);
        EXPECT_EQ(pool(), c.after) << c.label;
        EXPECT_EQ(scene(0).chord, c.after) << c.label; // the active scene keeps the pool's chord
        // Scene 1 keeps the chord {49, 56} from the starting document, so edits reach only the
        // active scene.
        EXPECT_EQ(scene(1).chord, (std::vector<int64_t>{49, 56}));
    }

    // Refusals record nothing.
    setPool({60, 64});
    const size_t before = steps();
    // Moving onto a note already in the pool, moving a note that is absent, moving a note onto
    // itself and a zero shift are all refused, and none of them adds a step.
    EXPECT_FALSE(store->moveNotesPoolNote(60, 64));
    EXPECT_FALSE(store->moveNotesPoolNote(61, 62));
    EXPECT_FALSE(store->moveNotesPoolNote(60, 60));
    store->shiftChord(0);
    EXPECT_EQ(steps(), before);

    // With the MIDI input owning the pool, the scenes are left alone.
    store->setNotesPoolInput(NotesPoolInput::midiIn);
    // The pool ends as just {70}, while scene 0 keeps {60, 64}.
    store->toggleNotesPoolNote(70);
    EXPECT_EQ(pool(), (std::vector<int64_t>{70}));
    EXPECT_EQ(scene(0).chord, (std::vector<int64_t>{60, 64}));
}

TEST_F(ScenesTest, StoringAndSelectingChords)
{
    // The stored chord is sorted and deduplicated ({64, 60, 64} becomes {60, 64}), but the pool
    // keeps its own order and duplicates.
    setPool({64, 60, 64});
    store->storeChordToScene(3);
    EXPECT_EQ(scene(3).chord, (std::vector<int64_t>{60, 64}));
    EXPECT_EQ(pool(), (std::vector<int64_t>{64, 60, 64}));
    EXPECT_EQ(lastLabel(), "Store chord to scene");
    const size_t stored = steps();
    // Index 8 lies past the eight scenes, so nothing is stored and no step is added.
    store->storeChordToScene(8);
    EXPECT_EQ(steps(), stored);

    // A pending scene selection and its progress are set by hand here to show that selectChord
    // clears both.
    store->pendingSceneSelectionIndex = 5;
    store->pendingSceneSelectionProgressValue.set(0.5);
    store->selectChord(2);
    EXPECT_EQ(store->activeSceneIndex(), 2);
    // The pool takes scene 2's chord, {50, 57} in the starting document.
    EXPECT_EQ(pool(), (std::vector<int64_t>{50, 57}));
    EXPECT_EQ(lastLabel(), "Select chord");
    EXPECT_FALSE(store->pendingSceneSelectionIndex);
    EXPECT_EQ(store->pendingSceneSelectionProgressValue(), 0.0);
    const size_t before = steps();
    store->selectChord(2); // recorded again
    EXPECT_EQ(steps(), before + 1);
    // Both -1 and 8 are out of range, so neither adds a step.
    store->selectChord(-1);
    store->selectChord(8);
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(ScenesTest, ChordClipboard)
{
    Preset document = store->preset();
    document.chordPresets[0].name = "Intro";
    // There is one slot per track up to six. A slot holds a pattern number counted from 1, and
    // std::nullopt leaves that track's pattern unset.
    document.chordPresets[0].patterns = {2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    store->preset.set(document);
    // Pasting fails while the clipboard is empty.
    EXPECT_FALSE(store->pasteChordToScene(1)); // nothing copied yet
    store->copyActiveSceneChord();
    ASSERT_TRUE(store->chordClipboard);
    EXPECT_EQ(store->chordClipboard->name, "Intro");

    // Into another scene: the scene only.
    EXPECT_TRUE(store->pasteChordToScene(4));
    EXPECT_EQ(lastLabel(), "Paste chord to scene");
    EXPECT_EQ(scene(4), scene(0));
    // Pasting into a scene that is not active leaves the track selections alone.
    EXPECT_EQ(selected(0), 0);

    // Into the active scene: pool and pattern slots too, all notes released.
    store->selectChord(5);
    hostLikeTheBridge();
    // Clearing the engine log lets the next count start from zero.
    engine.clearLog();
    EXPECT_TRUE(store->pasteChordToScene(5));
    // Pasting into the active scene records under "Paste chord", not "Paste chord to scene".
    EXPECT_EQ(store->history().labels[store->history().labels.size() - 1], "Paste chord");
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 64, 67}));
    // Slot value 2 selects pattern index 1. The empty slot of track 1 falls back to index 0.
    EXPECT_EQ(selected(0), 1); // slot 2
    EXPECT_EQ(selected(1), 0); // empty slot: pattern 1
    EXPECT_EQ(engine.count("forceAllNotesOff"), 1u);
    EXPECT_TRUE(store->chordClipboard); // it stays
    // Index 8 is out of range, so the paste fails even though the clipboard is full.
    EXPECT_FALSE(store->pasteChordToScene(8));

    // With the MIDI input the clipboard takes the pool as a nameless scene.
    store->setNotesPoolInput(NotesPoolInput::midiIn);
    store->handleIncomingMIDINote(62, true);
    store->copyActiveSceneChord();
    // The copy takes the held note 62 as its chord, with no name and six empty slots.
    EXPECT_EQ(*store->chordClipboard, (ChordPreset{"", {62}, ScenePatternSlots(6)}));
    store->pasteChordToScene(5);
    // The pasted slots are all empty, so track 0 goes from index 1 back to index 0.
    EXPECT_EQ(selected(0), 0);
}

TEST_F(ScenesTest, SwappingAndClearingScenes)
{
    const ChordPreset first = scene(0);
    const ChordPreset third = scene(2);
    const size_t before = steps();
    // Swapping the active scene with itself succeeds but records nothing. Index 8 is refused.
    EXPECT_TRUE(store->swapChordScenes(0)); // itself
    EXPECT_FALSE(store->swapChordScenes(8));
    EXPECT_EQ(steps(), before);
    // Scene 0, the active one, trades places with scene 2. The pool keeps the chord it already
    // had.
    EXPECT_TRUE(store->swapChordScenes(2));
    EXPECT_EQ(lastLabel(), "Swap chord scenes");
    EXPECT_EQ(scene(0), third);
    EXPECT_EQ(scene(2), first);
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 64, 67})); // the pool is not touched

    // Pattern number 4 on track 0 is index 3. This makes the reset to index 0 after clearing
    // visible.
    store->selectTrackPattern(4, 0);
    store->clearActiveSceneChord();
    EXPECT_EQ(lastLabel(), "Clear chord");
    // Clearing replaces the active scene with a default ChordPreset and empties the pool. The
    // empty slots then select index 0 on track 0.
    EXPECT_EQ(scene(0), ChordPreset{});
    EXPECT_TRUE(pool().empty());
    EXPECT_EQ(selected(0), 0);
}

TEST_F(ScenesTest, InputModeAndLatch)
{
    // Track 1 goes to pattern index 2 before the switch, to show that entering MIDI input keeps
    // selections.
    store->selectTrackPattern(3, 1);
    store->handleIncomingMIDINote(60, true);
    store->handleIncomingMIDINote(64, true);
    store->setNotesPoolInput(NotesPoolInput::midiIn);
    EXPECT_EQ(lastLabel(), "Input mode");
    // On entering MIDI input, the pool becomes the notes that are held right now.
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 64}));
    EXPECT_EQ(selected(1), 2); // the scene's slots are applied only on the way back

    store->setNotesPoolMIDILatchEnabled(true);
    // Enabling the latch takes the notes that are held at that moment.
    EXPECT_EQ(store->incomingMIDILatchedNotes, (std::set<int64_t>{60, 64}));
    store->sceneCopyToActive.set(true);

    const size_t before = steps();
    // Going back to the internal chord clears the scene copy arm, the latch flag and the latched
    // notes. It restores the active scene's chord {60, 64, 67} and applies its slots.
    store->setNotesPoolInput(NotesPoolInput::internalChord);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(store->sceneCopyToActive());
    EXPECT_FALSE(store->notesPoolMIDILatchEnabled());
    EXPECT_TRUE(store->incomingMIDILatchedNotes.empty());
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 64, 67}));
    EXPECT_EQ(selected(1), 0); // empty slot: pattern 1
    store->setNotesPoolInput(NotesPoolInput::internalChord);
    EXPECT_EQ(steps(), before + 2); // recorded also when unchanged
}

TEST_F(ScenesTest, SceneSettings)
{
    // The fixture document starts with a scene launch resolution of 1.
    ASSERT_EQ(store->preset().sceneLaunchResolution, 1);
    const size_t before = steps();
    store->setResyncOnNewScene(false); // unchanged
    store->setSceneLaunchResolution(1);
    EXPECT_EQ(steps(), before);
    // Values outside the accepted set are read as 16, so 32 is stored as 16.
    store->setSceneLaunchResolution(32); // read as 16
    EXPECT_EQ(store->preset().sceneLaunchResolution, 16);
    EXPECT_EQ(lastLabel(), "Scene launch");
    // Each of these is 16 or is read as 16, which matches the stored value, so none adds a step.
    for (int64_t odd : {2, 0, -4, 32, 16})
        store->setSceneLaunchResolution(odd);
    EXPECT_EQ(steps(), before + 1);
    store->setSceneLaunchResolution(4);
    EXPECT_EQ(store->preset().sceneLaunchResolution, 4);
    store->setResyncOnNewScene(true);
    EXPECT_EQ(lastLabel(), "Scene resync");
    EXPECT_TRUE(store->preset().resyncOnNewScene);
    // The three steps are 32, 4 and the resync change.
    EXPECT_EQ(steps(), before + 3);
}

TEST_F(ScenesTest, PatternSlotsOfTheActiveScene)
{
    hostLikeTheBridge();
    // Slot 6 lies past the six slots and track 2 does not exist, so both read as empty. Track 0
    // has no slot set yet.
    EXPECT_FALSE(store->activeScenePatternSlot(6));
    EXPECT_FALSE(store->activeScenePatternSlot(2)); // no third track
    EXPECT_FALSE(store->activeScenePatternSlot(0));

    const size_t before = steps();
    // Pattern 9, track 2 of a two-track document and track -1 are each refused without a step.
    store->setScenePattern(0, 9, false);
    store->setScenePattern(2, 3, false);
    store->setScenePattern(-1, 3, false);
    EXPECT_EQ(steps(), before);

    store->setScenePattern(1, 3, false);
    EXPECT_EQ(lastLabel(), "Chord pattern");
    EXPECT_EQ(store->activeScenePatternSlot(1), 3);
    // Setting a slot on the active scene selects pattern index 2 on that track right away.
    EXPECT_EQ(selected(1), 2); // at once
    store->setScenePattern(1, 0, true);
    EXPECT_EQ(lastLabel(), "Chord pattern");
    EXPECT_FALSE(store->activeScenePatternSlot(1));
    // With the third argument true, the slot is cleared and the track keeps its current selection.
    EXPECT_EQ(selected(1), 2); // clearing selects nothing

    // A silent pattern's track is released when it is selected.
    Preset document = store->preset();
    // The gate of step 0 in pattern index 4 on track 0 is set to zero. The expectations below
    // count this pattern as silent.
    document.tracks[0].patterns[4].lanes[LaneKind::gate].steps[0] = 0;
    store->preset.set(document);
    engine.clearLog();
    store->setScenePattern(0, 5, false);
    // Selecting pattern 5 on track 0 logs a notes-off for track value 1.
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1}));
}

TEST_F(ScenesTest, SceneNamesAndTheSceneEditor)
{
    // An unnamed scene shows its index plus one, even out of range: INT64_MAX gives
    // 9223372036854775808 without wrapping, and -5 gives -4.
    EXPECT_EQ(store->sceneDisplayName(3), "Scene 4");
    EXPECT_EQ(store->sceneDisplayName(8), "Scene 9");
    EXPECT_EQ(store->sceneDisplayName(INT64_MAX), "Scene 9223372036854775808");
    EXPECT_EQ(store->sceneDisplayName(-5), "Scene -4");

    // Index 9 is refused, so no editor opens.
    store->openSceneEditor(9);
    EXPECT_FALSE(store->drumsSceneEditorIndex());
    store->openSceneEditor(2);
    EXPECT_EQ(store->drumsSceneEditorIndex(), 2);
    EXPECT_EQ(store->drumsSceneEditorName(), "");
    store->drumsSceneEditorName.set("  Verse  ");
    // Committing trims the spaces, stores the name, closes the editor and records "Rename scene".
    store->commitSceneEditor();
    EXPECT_FALSE(store->drumsSceneEditorIndex());
    EXPECT_EQ(scene(2).name, "Verse");
    EXPECT_EQ(store->sceneDisplayName(2), "Verse");
    EXPECT_EQ(lastLabel(), "Rename scene");

    const size_t before = steps();
    store->openSceneEditor(2);
    // Committing an unchanged name with no pattern only closes the editor.
    store->commitSceneEditor(); // unchanged name, no pattern: nothing but closing
    EXPECT_EQ(steps(), before);
    EXPECT_FALSE(store->drumsSceneEditorIndex());

    store->openSceneEditor(0);
    store->drumsSceneEditorName.set(std::string(40, 'n'));
    store->drumsSceneEditorPattern.set(3);
    // A name of 40 characters is cut to 30. Pattern 3 fills the slot of each track the document
    // has, here two, and records "Scene patterns".
    store->commitSceneEditor();
    EXPECT_EQ(lastLabel(), "Scene patterns");
    EXPECT_EQ(scene(0).name, std::string(30, 'n'));
    EXPECT_EQ(scene(0).patterns, (ScenePatternSlots{3, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(selected(0), 2); // the active scene's slots are applied
    EXPECT_EQ(selected(1), 2);

    store->openSceneEditor(1);
    store->drumsSceneEditorName.set("x");
    // Closing without committing discards the typed name and resets the editor's name and pattern
    // fields.
    store->closeSceneEditor();
    EXPECT_EQ(scene(1).name, "");
    EXPECT_EQ(store->drumsSceneEditorName(), "");
    EXPECT_FALSE(store->drumsSceneEditorPattern());
}

} // namespace
} // namespace kep::testing
