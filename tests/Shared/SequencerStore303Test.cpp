// The 303 generator through the store: the cursor's range, edits that regenerate the selected
// pattern at once, auditions that stay quiet while the host plays, and the undo session of its dialog.

#include "SequencerStoreTestSupport.h"

namespace kep::testing {
namespace {

class Generator303Test : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeStore(documentWithTracks(2));
        hostLikeTheBridge();
        engine.clearLog();
    }
    const Pattern& shown() const { return store->preset().tracks[0].patterns[0]; }
    int64_t step(LaneKind kind, size_t i) const { return shown().lanes.at(kind).steps[i]; }
    size_t steps() const { return store->history().snapshots.size(); }
    void setGateLastStep(int64_t lastStep)
    {
        Preset document = store->preset();
        document.tracks[0].patterns[0].lanes[LaneKind::gate].lastStep = lastStep;
        store->preset.set(document);
    }
    void open() { store->activeModal.set(KepModal::patternGenerator303); }
};

TEST_F(Generator303Test, TheCursorStaysWithinTheGeneratedSteps)
{
    struct Case {
        int64_t lastStep, limit;
    };
    for (const Case c : {Case{8, 7}, Case{32, 15}, Case{0, 0}, Case{1, 0}, Case{16, 15}}) {
        setGateLastStep(c.lastStep);
        EXPECT_EQ(store->cursor303Limit(), c.limit) << c.lastStep;
        for (int i = 0; i < 20; ++i)
            store->move303CursorForward();
        EXPECT_EQ(store->patternGenerator303().stepIndex, c.limit);
        store->move303CursorBack();
        EXPECT_EQ(store->patternGenerator303().stepIndex, std::max<int64_t>(c.limit - 1, 0));
        for (int i = 0; i < 20; ++i)
            store->move303CursorBack();
        EXPECT_EQ(store->patternGenerator303().stepIndex, 0);
    }
    // A cursor written far outside by the dialog is used clamped and moves back into range.
    PatternGenerator303State state = store->patternGenerator303();
    state.stepIndex = INT64_MAX;
    store->patternGenerator303.set(state);
    EXPECT_EQ(store->cursor303Position(), 15);
    store->move303CursorForward();
    EXPECT_EQ(store->patternGenerator303().stepIndex, 15);
    state.stepIndex = INT64_MIN;
    store->patternGenerator303.set(state);
    store->move303CursorBack();
    EXPECT_EQ(store->patternGenerator303().stepIndex, 0);
}

TEST_F(Generator303Test, EditsRegenerateThePatternAtOnce)
{
    setGateLastStep(8);
    Preset document = store->preset();
    document.tracks[0].patterns[0].lanes[LaneKind::velocity].steps.assign(64, 33);
    store->preset.set(document);
    engine.clearLog();

    store->set303TimeAtCursor(1, true);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    store->set303TimeAtCursor(5, false); // clamped to a tie
    EXPECT_EQ(store->patternGenerator303().time[1], 2);
    store->move303CursorBack();
    store->set303PitchAtCursor(15, true); // pitch 72
    EXPECT_EQ(store->patternGenerator303().pitch[0].pitch, 72);
    EXPECT_EQ(store->patternGenerator303().stepIndex, 1);
    store->move303CursorBack();
    store->toggle303AccentAtCursor();
    store->toggle303SlideAtCursor();
    store->toggle303OctaveDownAtCursor();
    EXPECT_EQ(store->patternGenerator303().pitch[0].octave, -1);
    store->toggle303OctaveUpAtCursor();
    EXPECT_EQ(store->patternGenerator303().pitch[0].octave, 1);

    // Step 0: the upper C an octave up from +1 (octave 2), accented, sliding into the tie of step 1.
    EXPECT_EQ(step(LaneKind::gate, 0), 1);
    EXPECT_EQ(step(LaneKind::tie, 0), 2);
    EXPECT_EQ(step(LaneKind::notes, 0), 0);
    EXPECT_EQ(step(LaneKind::octave, 0), 2);
    EXPECT_EQ(step(LaneKind::velocity, 0), 127);
    EXPECT_EQ(step(LaneKind::gate, 1), 0);
    EXPECT_EQ(step(LaneKind::velocity, 1), 127); // the tie carries the note
    EXPECT_EQ(step(LaneKind::velocity, 7), 127); // so do the rests after it
    EXPECT_EQ(step(LaneKind::velocity, 8), 33);  // beyond the gate lane's 8 steps: untouched

    store->set303PitchAtCursor(-3, false);
    EXPECT_EQ(store->patternGenerator303().pitch[0].pitch, 60);

    engine.clearLog();
    store->set303NoAccentVelocity(200);
    EXPECT_EQ(store->patternGenerator303().noAccentVelocity, 127);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    store->set303NoAccentVelocity(127);
    store->set303AccentVelocity(127);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);
    store->set303AccentVelocity(-5);
    EXPECT_EQ(store->patternGenerator303().accentVelocity, 0);
}

TEST_F(Generator303Test, ClearingKeepsTheModeAndVelocities)
{
    setGateLastStep(4);
    store->set303Mode(PatternGenerator303Mode::time);
    store->set303AccentVelocity(90);
    store->set303NoAccentVelocity(70);
    store->set303TimeAtCursor(1, true);
    store->set303TimeAtCursor(1, true);
    store->clear303Pattern();
    const PatternGenerator303State& state = store->patternGenerator303();
    EXPECT_EQ(state.mode, PatternGenerator303Mode::time);
    EXPECT_EQ(state.stepIndex, 0);
    EXPECT_EQ(state.time, std::vector<int64_t>(16, 0));
    EXPECT_EQ(state.noAccentVelocity, 70);
    EXPECT_EQ(state.accentVelocity, 90);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(step(LaneKind::gate, i), 0);
        EXPECT_EQ(step(LaneKind::tie, i), 0);
        EXPECT_EQ(step(LaneKind::notes, i), 0);
        EXPECT_EQ(step(LaneKind::fix, i), 1);
        EXPECT_EQ(step(LaneKind::octave, i), 0);
        EXPECT_EQ(step(LaneKind::velocity, i), 70);
    }
    // A pattern left without gate steps cannot sound: its track is released.
    EXPECT_EQ(engine.trackNotesOff.back(), 1u);
}

TEST_F(Generator303Test, AuditionsStayQuietWhileTheHostPlays)
{
    store->toggle303OctaveUpAtCursor();
    engine.clearLog();
    store->audition303Pitch(4); // E above middle C, an octave up, on the track's channel 1
    ASSERT_EQ(engine.midi.size(), 1u);
    EXPECT_EQ(engine.midi[0], (std::array<uint8_t, 3>{0x90, 76, 100}));
    store->audition303CursorStep(); // the step's own pitch: stops the first note
    ASSERT_EQ(engine.midi.size(), 3u);
    EXPECT_EQ(engine.midi[1], (std::array<uint8_t, 3>{0x80, 76, 0}));
    EXPECT_EQ(engine.midi[2], (std::array<uint8_t, 3>{0x90, 72, 100}));
    store->set303Mode(PatternGenerator303Mode::time); // stops it
    EXPECT_EQ(engine.midi.back(), (std::array<uint8_t, 3>{0x80, 72, 0}));
    EXPECT_FALSE(store->patternGenerator303AuditioningNote);

    engine.clearLog();
    store->audition303CursorStep(); // time mode: nothing
    EXPECT_TRUE(engine.midi.empty());
    store->set303Mode(PatternGenerator303Mode::pitch);

    engine.moving = true;
    store->audition303Pitch(0);
    engine.moving = false;
    loop.advance(0.01); // at most one poll: the stop is not confirmed yet
    store->audition303CursorStep(); // stopped less than 0.2 s ago
    EXPECT_TRUE(engine.midi.empty());
    loop.advance(0.3);
    store->audition303CursorStep();
    EXPECT_EQ(engine.midi.size(), 1u);

    // A step without pitch sounds nothing from the cursor but its octave still counts for keys.
    PatternGenerator303State state = store->patternGenerator303();
    state.pitch[0].pitch = std::nullopt;
    state.pitch[0].octave = INT64_MAX;
    store->patternGenerator303.set(state);
    engine.clearLog();
    store->audition303CursorStep();
    EXPECT_TRUE(engine.midi.empty());
    store->audition303Pitch(99);
    EXPECT_EQ(engine.midi.back(), (std::array<uint8_t, 3>{0x90, 127, 100}));
}

TEST_F(Generator303Test, OneStayInTheDialogIsOneUndoStep)
{
    const size_t before = steps();
    open();
    store->close303Generator();
    EXPECT_EQ(steps(), before); // no edits

    open();
    store->set303TimeAtCursor(1, false);
    store->set303PitchAtCursor(3, false);
    store->set303PitchAtCursor(5, false);
    EXPECT_EQ(steps(), before); // the generator records nothing itself
    store->dropdown.set(StepsDropdownRequest{});
    store->close303Generator();
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(store->history().labels.back(), "303 pattern generator");
    EXPECT_FALSE(store->dropdown()); // the last modal took the dropdown with it
    EXPECT_EQ(step(LaneKind::notes, 0), 5);
    store->undo();
    EXPECT_EQ(step(LaneKind::gate, 0), 1);
    EXPECT_EQ(step(LaneKind::notes, 0), 0);
    store->redo();

    // Edits that end where they began record nothing; leaving for another modal commits too.
    open();
    store->set303PitchAtCursor(7, false);
    store->set303PitchAtCursor(5, false);
    store->activeModal.set(KepModal::notesPool);
    EXPECT_EQ(steps(), before + 1);
    open();
    store->toggle303AccentAtCursor();
    store->activeModal.set(KepModal::settings);
    EXPECT_EQ(steps(), before + 2);
    EXPECT_FALSE(store->patternGenerator303UndoSessionBaselinePresetData);

    // Adopting a document closes the dialog and ends its audition.
    open();
    store->audition303Pitch(0);
    store->replaceDocument(documentWithTracks(1), true, false, "Replace preset");
    EXPECT_FALSE(store->activeModal());
    EXPECT_FALSE(store->patternGenerator303AuditioningNote);
    EXPECT_NE(std::find(engine.midi.begin(), engine.midi.end(), std::array<uint8_t, 3>{0x80, 60, 0}), engine.midi.end());
    EXPECT_EQ(store->patternGenerator303().pitch[0].accent, true); // the generator's state outlives documents
}

TEST_F(Generator303Test, NothingToWriteWithoutASelectedPattern)
{
    Preset document = store->preset();
    document.tracks[0].patterns.resize(2);
    store->preset.set(document);
    store->selectTrackPattern(5, 0);
    engine.clearLog();
    store->set303TimeAtCursor(1, false);
    EXPECT_EQ(store->preset(), document);
    EXPECT_EQ(engine.count("pushConfigBuffer"), 0u);
}

} // namespace
} // namespace kep::testing
