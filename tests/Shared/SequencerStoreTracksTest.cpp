// Track commands: adding, duplicating, deleting and renaming tracks with their dialogs, the settings
// of one track, live controller values and the channels taken from the sampler's slots.

#include "SequencerStoreTestSupport.h"

namespace kep::testing {
namespace {

class TracksTest : public StoreTest {
protected:
    const Track& track(size_t index) const { return store->preset().tracks[index]; }
    size_t trackCount() const { return store->preset().tracks.size(); }
    // Counts history snapshots. A fresh store already has one, so an unchanged count after a
    // command means no undo step was recorded.
    size_t steps() const { return store->history().snapshots.size(); }
    // Assumes at least one label exists; call it only after a command has recorded a step.
    const std::string& lastLabel() const { return store->history().labels.back(); }
    // Confirms the pending dialog as the dialog layer does: clear it, then run its action.
    void confirm(const std::string& text = "")
    {
        ASSERT_TRUE(store->dialog());
        // The request is copied before the dialog is cleared, because clearing destroys the stored
        // request and its onConfirm. Running the action with no dialog pending lets the action
        // open a new one, such as an error alert.
        const StepsDialogRequest request = *store->dialog();
        store->dialog.set(std::nullopt);
        request.onConfirm(text);
    }
};

TEST_F(TracksTest, AddingUpToSixTracks)
{
    // Five tracks plus one reaches the limit of six. The new track is named and given a channel
    // from the count (6), gets eight default patterns and a 36-character id, and becomes active.
    makeStore(documentWithTracks(5));
    store->addTrack();
    ASSERT_EQ(trackCount(), 6u);
    EXPECT_EQ(track(5).name, "Track 6");
    EXPECT_EQ(track(5).midiOutputChannel, 6);
    EXPECT_EQ(track(5).patterns.size(), 8u);
    EXPECT_EQ(track(5).patterns[0], Pattern::makeDefault());
    EXPECT_EQ(track(5).id.size(), 36u);
    EXPECT_EQ(store->activeTrackIndex(), 5);
    EXPECT_EQ(lastLabel(), "Add track");
    EXPECT_FALSE(store->canAddTrack());

    const Preset before = store->preset();
    const size_t history = steps();
    store->addTrack();
    ASSERT_TRUE(store->dialog());
    EXPECT_EQ(store->dialog()->kind, StepsDialogRequest::Kind::alert);
    EXPECT_EQ(store->dialog()->title, "Track limit");
    EXPECT_EQ(store->dialog()->message, "6 tracks limit reached.");
    EXPECT_EQ(store->dialog()->confirmLabel, "OK");
    // The alert is dismissed by hand so that the next check sees a dialog opened by
    // duplicateActiveTrack itself. The unchanged preset and history then show that neither blocked
    // command changed anything.
    store->dialog.set(std::nullopt);
    store->duplicateActiveTrack();
    EXPECT_TRUE(store->dialog());
    EXPECT_EQ(store->preset(), before);
    EXPECT_EQ(steps(), history);
}

TEST_F(TracksTest, NewTracksTakeTheFirstFreePaletteColour)
{
    struct Case {
        std::vector<int64_t> colours;
        int64_t expected;
    };
    // Each case lists the colours already used and the palette colour expected next. Duplicated
    // colours and gaps in the list show that the first unused palette entry wins, whatever the
    // order of the tracks.
    const Case cases[] = {
        {{0x5394A7, 0x5394A7}, 0xA45B5E},
        {{0x5394A7, 0xA45B5E}, 0x6EA49B},
        {{0x5394A7, 0xA45B5E, 0x6EA49B, 0xAEA892, 0x887A96}, 0xCBCACB},
        {{0x5394A7, 0xA45B5E, 0x6EA49B, 0xAEA892, 0xCBCACB}, 0x887A96},
    };
    // Adopted documents take the shared colour from the preferences; these colours are set afterwards.
    makeStore(documentWithTracks(1));
    for (const Case& c : cases) {
        Preset document = documentWithTracks(c.colours.size());
        for (size_t i = 0; i < c.colours.size(); ++i)
            document.tracks[i].accentColorHex = c.colours[i];
        store->preset.set(document);
        store->addTrack();
        EXPECT_EQ(track(c.colours.size()).accentColorHex, c.expected);
        // The document is reset before duplicating, so the duplicate is checked against the same
        // used colours. This shows that a copy takes a free colour instead of its source's colour.
        store->preset.set(document);
        store->duplicateActiveTrack();
        EXPECT_EQ(track(c.colours.size()).accentColorHex, c.expected);
    }
}

TEST_F(TracksTest, DuplicatesKeepTheTrackButNotItsIdentity)
{
    Preset document = documentWithTracks(2);
    document.tracks[1].name = "Bass";
    document.tracks[1].mute = true;
    document.tracks[1].solo = true;
    document.tracks[1].patterns[3].resolution = 8;
    makeStore(document);
    store->activeTrackIndex.set(1);
    store->selectTrackPattern(4, 1);
    // The copy is appended at the end, not after its source. It keeps the name plus " copy", the
    // channel, mute, solo and all patterns, but gets a new id.
    store->duplicateActiveTrack();
    ASSERT_EQ(trackCount(), 3u);
    const Track& copy = track(2);
    EXPECT_EQ(copy.name, "Bass copy");
    EXPECT_NE(copy.id, track(1).id);
    EXPECT_EQ(copy.midiOutputChannel, 2);
    EXPECT_TRUE(copy.mute);
    EXPECT_TRUE(copy.solo);
    EXPECT_EQ(copy.patterns, track(1).patterns);
    EXPECT_EQ(store->activeTrackIndex(), 2);
    EXPECT_EQ(store->selectedPatternIndex(), 0); // a new track starts on pattern 0, page 0
    EXPECT_EQ(lastLabel(), "Duplicate track");

    // Duplicating "Bass copy" (now active) gives "Bass copy" again, not a second suffix.
    store->duplicateActiveTrack();
    EXPECT_EQ(track(3).name, "Bass copy");
}

TEST_F(TracksTest, DeletingMovesScenesSelectionsAndTheActiveTrack)
{
    struct Case {
        int64_t active, deleted, expected;
    };
    // Fields are active, deleted and expected active index. Deleting a track before the active one
    // shifts it down (2,0→1). Deleting the active last track moves to the new last (2,2→1).
    // Deleting after it (0,2) or deleting the active first track (0,0) leaves 0.
    for (const Case c : {Case{0, 0, 0}, Case{2, 2, 1}, Case{2, 0, 1}, Case{0, 2, 0}, Case{1, 0, 0}}) {
        makeStore(documentWithTracks(3));
        store->activeTrackIndex.set(c.active);
        store->deleteTrack(c.deleted);
        EXPECT_EQ(store->activeTrackIndex(), c.expected) << c.active << " " << c.deleted;
    }

    Preset document = documentWithTracks(3);
    document.chordPresets[0].patterns = {1, 2, 3, std::nullopt, std::nullopt, std::nullopt};
    document.chordPresets[1].patterns = ScenePatternSlots{4}; // shorter than column 1: stays
    makeStore(document);
    store->selectTrackPattern(5, 1);
    store->selectTrackPattern(6, 2);
    // Scene slots are indexed by track column. Removing column 1 turns {1,2,3,-,-,-} into
    // {1,3,-,-,-,-}: later slots shift left and an empty slot keeps the length at six. Pattern
    // selections are keyed by track id, so the deleted track's entry is dropped and the others
    // move with their tracks.
    store->deleteTrack(1);
    EXPECT_EQ(store->preset().chordPresets[0].patterns,
              (ScenePatternSlots{1, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(store->preset().chordPresets[1].patterns, ScenePatternSlots{4});
    EXPECT_FALSE(store->selections().count(uuidFor(2)));
    EXPECT_EQ(store->selections().at(uuidFor(3)).pattern, 5); // stays with its track
    EXPECT_EQ(lastLabel(), "Delete track");

    // Names are not kept unique: the next track is named after the count.
    store->addTrack();
    EXPECT_EQ(track(2).name, "Track 3");
}

TEST_F(TracksTest, TheLastTrackIsNeverDeleted)
{
    makeStore(documentWithTracks(1));
    // With one track, neither the confirmation nor a direct delete does anything. The history
    // stays at its single initial snapshot.
    store->confirmDeleteTrack(0);
    EXPECT_FALSE(store->dialog());
    store->deleteTrack(0);
    EXPECT_EQ(trackCount(), 1u);
    EXPECT_EQ(steps(), 1u);

    makeStore(documentWithTracks(2));
    // An index past the two tracks opens no dialog either.
    store->confirmDeleteTrack(5);
    EXPECT_FALSE(store->dialog());
    store->confirmDeleteTrack(1);
    ASSERT_TRUE(store->dialog());
    const StepsDialogRequest& request = *store->dialog();
    EXPECT_EQ(request.kind, StepsDialogRequest::Kind::confirm);
    EXPECT_EQ(request.title, "Delete track");
    EXPECT_EQ(request.message, "Delete \"Track 2\" ?");
    EXPECT_EQ(request.confirmLabel, "Delete");
    EXPECT_EQ(request.cancelLabel, "Cancel");
    // The dialog takes the accent colour of the track it would delete.
    EXPECT_EQ(request.accentColorHexOverride, track(1).accentColorHex);
    // The active track is moved before confirming, which shows that the action deletes the track
    // captured in the dialog, not the active one.
    store->activeTrackIndex.set(0);
    confirm();
    EXPECT_EQ(trackCount(), 1u);

    // A confirmation answered after the store is gone does nothing.
    makeStore(documentWithTracks(2));
    store->confirmDeleteTrack(1);
    const StepsDialogRequest late = *store->dialog();
    store.reset();
    // The copied request outlives the store. The test passes if calling its action after the reset
    // touches nothing.
    late.onConfirm("");
}

TEST_F(TracksTest, Renaming)
{
    makeStore(documentWithTracks(2));
    store->activeTrackIndex.set(1);
    int completions = 0;
    store->promptRenameActiveTrack([&completions] { ++completions; });
    ASSERT_TRUE(store->dialog());
    EXPECT_EQ(store->dialog()->kind, StepsDialogRequest::Kind::prompt);
    EXPECT_EQ(store->dialog()->title, "Rename track");
    EXPECT_EQ(store->dialog()->message, "Track name:");
    EXPECT_EQ(store->dialog()->confirmLabel, "Rename");
    EXPECT_EQ(store->dialog()->placeholder, "Track name");
    EXPECT_EQ(store->dialog()->initialText, "Track 2");
    EXPECT_TRUE(store->dialog()->promptRequiresNonEmptyInput);
    EXPECT_TRUE(store->dialog()->prefersFullscreen);
    // Leading and trailing spaces and the newline are trimmed before the rename is stored.
    confirm("  Lead \n");
    EXPECT_EQ(track(1).name, "Lead");
    EXPECT_EQ(lastLabel(), "Rename track");
    EXPECT_EQ(completions, 1);

    const size_t before = steps();
    store->renameActiveTrack("Lead", [&completions] { ++completions; });
    EXPECT_EQ(steps(), before); // unchanged: no step, but the completion runs
    EXPECT_EQ(completions, 2);

    // A blank name opens an error alert instead of renaming, and the completion is not run.
    store->renameActiveTrack("   ", [&completions] { ++completions; });
    ASSERT_TRUE(store->dialog());
    EXPECT_EQ(store->dialog()->message, "Track name cannot be empty.");
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(track(1).name, "Lead");

    store->renameActiveTrack(std::string(40, 'x'));
    // Names are cut to 30 characters.
    EXPECT_EQ(track(1).name, std::string(30, 'x'));
    store->renameActiveTrack("\xC3\xA9" + std::string(35, 'y')); // counted in characters, not bytes
    // The accented letter counts as one character, so the result is 30 characters: that letter
    // plus 29 'y', which is 31 bytes.
    EXPECT_EQ(track(1).name, "\xC3\xA9" + std::string(29, 'y'));
}

TEST_F(TracksTest, SettingsOfTheActiveTrack)
{
    makeStore(documentWithTracks(2));
    store->activeTrackIndex.set(1);
    const Track first = track(0);
    struct Case {
        const char* label;
        std::function<void(SequencerStore&)> command;
        std::function<bool(const Track&)> check;
    };
    const std::vector<Case> cases{
        {"Octave", [](SequencerStore& s) { s.setActiveTrackOctave(-2); }, [](const Track& t) { return t.octave == -2; }},
        {"Octave", [](SequencerStore& s) { s.setActiveTrackOctave(-2); }, [](const Track& t) { return t.octave == -2; }},
        {"Transpose", [](SequencerStore& s) { s.setActiveTrackTranspose(5); },
         [](const Track& t) { return t.transpose == 5; }},
        {"Channel", [](SequencerStore& s) { s.setActiveTrackMIDIChannel(9); },
         [](const Track& t) { return t.midiOutputChannel == 9; }},
        {"Chord memory", [](SequencerStore& s) { s.setActiveTrackOutputChord({0, 7, 4}); },
         [](const Track& t) { return t.outputChord == std::vector<int64_t>{0, 7, 4}; }},
        {"Chord memory", [](SequencerStore& s) { s.setActiveTrackOutputChord({0, 7, 4}); },
         [](const Track& t) { return t.outputChord == std::vector<int64_t>{0, 7, 4}; }},
        {"Control target", [](SequencerStore& s) { s.setControlTarget(LaneKind::ccB, ControlTarget::pan); },
         [](const Track& t) { return t.controlBTarget == ControlTarget::pan; }},
        {"Mute", [](SequencerStore& s) { s.toggleTrackMute(1); }, [](const Track& t) { return t.mute; }},
        {"Solo", [](SequencerStore& s) { s.toggleTrackSolo(1); }, [](const Track& t) { return t.solo; }},
        {"Poly", [](SequencerStore& s) { s.setActiveTrackPoly(true); }, [](const Track& t) { return t.poly; }},
        {"Track settings",
         [](SequencerStore& s) { s.applyTrackSettings(FillEmpty::empty, 200, -4, 300, std::nullopt, 5, 0x1234567); },
         [](const Track& t) {
             return t.fillEmpty == FillEmpty::empty && t.ccA == 127 && t.ccB == 0 && t.portamentoCC == 127
                    && t.portamentoOnValue == 127 && t.portamentoOffValue == 5 && t.accentColorHex == 0xFFFFFF;
         }},
    };
    for (const Case& c : cases) {
        const size_t before = steps();
        c.command(*store);
        // Each command records exactly one undo step, with the label given in its case.
        EXPECT_EQ(steps(), before + 1) << c.label;
        EXPECT_EQ(lastLabel(), c.label);
        EXPECT_TRUE(c.check(track(1))) << c.label;
    }
    // Only the active track changes; track 0 still equals its copy from before the commands.
    EXPECT_EQ(track(0), first);

    // Unchanged values, or a lane other than the control lanes, record nothing.
    const size_t before = steps();
    store->setControlTarget(LaneKind::ccB, ControlTarget::pan);
    store->setControlTarget(LaneKind::gate, ControlTarget::lpf);
    store->setActiveTrackPoly(true);
    store->applyTrackSettings(FillEmpty::empty, 127, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Index 2 is past the two tracks, so nothing toggles.
    store->toggleTrackMute(2);
    store->setActiveTrackPortamentoValue(127, true);
    store->setActiveTrackMIDIOutOffset(0);
    EXPECT_EQ(steps(), before);

    // Drags write without steps of their own; their gesture makes one.
    store->beginUndoTransaction("MIDI out offset");
    store->setActiveTrackMIDIOutOffset(-150);
    // The offset is clamped, so -999 is stored as -200. The off value of 300 below is stored as
    // 127.
    store->setActiveTrackMIDIOutOffset(-999);
    store->setActiveTrackPortamentoValue(300, false);
    store->endUndoTransaction();
    // All three writes inside the transaction make one step, labelled by the transaction.
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(track(1).midiOutOffsetMs, -200);
    EXPECT_EQ(track(1).portamentoOffValue, 127);
}

TEST_F(TracksTest, PolyOffCollapsesChordsAndReleasesTheTrack)
{
    Preset document = documentWithTracks(1);
    document.tracks[0].poly = true;
    Lane& notes = document.tracks[0].patterns[2].lanes[LaneKind::notes];
    (*notes.noteStepChords)[1] = {7, 0, 4};
    notes.steps[1] = 7;
    notes.steps[2] = 5;
    (*notes.noteStepChords)[2] = {5};
    makeStore(document);
    hostLikeTheBridge();
    engine.clearLog();
    store->setActiveTrackPoly(false);
    const Lane& collapsed = track(0).patterns[2].lanes.at(LaneKind::notes);
    EXPECT_EQ(collapsed.steps[1], 0);
    // The chord {7, 0, 4} collapses to its lowest note, 0, in both the step value and the chord.
    // The single note on step 2 is kept.
    EXPECT_EQ(collapsed.chordAtStep(1), NoteChord{0});
    EXPECT_EQ(collapsed.steps[2], 5);
    EXPECT_EQ(lastLabel(), "Poly");
    // Mask 1 is the bit for track 0: only the track whose mode changed is released.
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1}));
}

TEST_F(TracksTest, LiveControllerValues)
{
    makeStore(documentWithTracks(2));
    hostLikeTheBridge();
    engine.clearLog();
    const size_t before = steps();
    // 130 is clamped to 127 and sent at once as a control change. The status is 0xB0 plus the
    // channel minus one, so channel 2 gives 0xB1.
    store->setLiveCCValue(130, 1, LaneKind::ccA);
    EXPECT_EQ(track(1).liveCCA, 127);
    EXPECT_EQ(store->liveCCValue(1, LaneKind::ccA), 127);
    ASSERT_EQ(engine.midi.size(), 1u);
    // Channel 2, the shared controller A (74 from the preferences' defaults).
    EXPECT_EQ(engine.midi[0], (std::array<uint8_t, 3>{0xB1, 74, 127}));
    store->setLiveCCValue(127, 1, LaneKind::ccA);
    // Resending the stored value, using a lane that is not a control lane, or using track 7 sends
    // nothing.
    store->setLiveCCValue(5, 1, LaneKind::gate);
    store->setLiveCCValue(5, 7, LaneKind::ccB);
    EXPECT_EQ(engine.midi.size(), 1u);
    // -3 is clamped to 0, which is already stored for track 0, so nothing is sent.
    store->setLiveCCValue(-3, 0, LaneKind::ccB);
    EXPECT_EQ(engine.midi.size(), 1u); // 0 is already stored
    store->setLiveCCValue(64, 0, LaneKind::ccB);
    EXPECT_EQ(engine.midi.back(), (std::array<uint8_t, 3>{0xB0, 75, 64}));
    // Live values record no undo step and push no configuration; they reach the engine only as
    // immediate MIDI.
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 0u);

    EXPECT_EQ(store->liveCCValue(1, LaneKind::gate), 0);
    EXPECT_EQ(store->liveCCValue(9, LaneKind::ccA), 0);
    // Track indices past the end or below zero still answer a palette colour.
    EXPECT_EQ(store->trackAccentColorHex(7), 0xA45B5E);
    EXPECT_EQ(store->trackAccentColorHex(-1), 0xCBCACB);

    // Outside the hosted editor the value is stored and nothing is sent.
    makeStore(documentWithTracks(1));
    store->setLiveCCValue(10, 0, LaneKind::ccA);
    EXPECT_EQ(track(0).liveCCA, 10);
}

TEST_F(TracksTest, ChannelsFromTheSamplerSlots)
{
    makeStore(documentWithTracks(2));
    hostLikeTheBridge();
    engine.clearLog();
    // The list is indexed by track. 0 is clamped up to channel 1 and 17 down to 16, and the third
    // entry has no track and is ignored. The change pushes one configuration and sends one
    // all-notes-off, but records no undo step.
    store->syncTrackMIDIChannels({0, 17, 3});
    EXPECT_EQ(track(0).midiOutputChannel, 1);
    EXPECT_EQ(track(1).midiOutputChannel, 16);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    EXPECT_EQ(engine.count("forceAllNotesOff"), 1u);
    EXPECT_EQ(steps(), 1u);
    engine.clearLog();
    // The same channels again, or an empty list, send nothing at all.
    store->syncTrackMIDIChannels({1, 16});
    store->syncTrackMIDIChannels({});
    EXPECT_TRUE(engine.calls.empty());

    store->setActiveTrackMIDIChannel(4);
    store->activeTrackIndex.set(1);
    store->syncTrackMIDIChannels({4});
    // Only track 0 is covered by the one-entry list, so it is reset to 4 while track 1 keeps 16.
    EXPECT_EQ(track(1).midiOutputChannel, 16); // beyond the list: kept
}

TEST_F(TracksTest, NoteActivityOfTracks)
{
    makeStore(documentWithTracks(2));
    store->appPlayNoteActiveTrackIDs.set({uuidFor(2)});
    // Activity is looked up by track id. Indices outside the tracks answer false.
    EXPECT_FALSE(store->isTrackNoteActive(0));
    EXPECT_TRUE(store->isTrackNoteActive(1));
    EXPECT_FALSE(store->isTrackNoteActive(2));
    EXPECT_FALSE(store->isTrackNoteActive(-1));
}

} // namespace
} // namespace kep::testing
