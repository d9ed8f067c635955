// Messages from the MIDI input on the manual clock: held and latched notes behind the notes pool,
// and step recording from played notes onto the step that sounds, with chords, ties and the toggle.

#include "SequencerStoreTestSupport.h"

#include <thread>

namespace kep::testing {
namespace {

class IncomingMIDITest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeStore(documentWithTracks(2));
        hostLikeTheBridge();
        store->drumsShowTopBarInfo = [this](const std::string& name, const std::string& value) {
            topBar.push_back(name + " " + value);
        };
    }
    void noteOn(uint8_t note, uint8_t velocity = 100, uint8_t channel = 1)
    {
        store->handleIncomingMIDIMessage(static_cast<uint8_t>(0x90 | (channel - 1)), note, velocity);
    }
    void noteOff(uint8_t note, uint8_t channel = 1)
    {
        store->handleIncomingMIDIMessage(static_cast<uint8_t>(0x80 | (channel - 1)), note, 64);
    }
    const std::vector<int64_t>& pool() const { return store->preset().notesPool; }
    const Pattern& pattern() const { return store->preset().tracks[0].patterns[0]; }
    int64_t step(LaneKind kind, size_t i) const { return pattern().lane(kind).steps[i]; }
    size_t steps() const { return store->history().snapshots.size(); }

    std::vector<std::string> topBar;
};

TEST_F(IncomingMIDITest, HeldNotesFeedThePool)
{
    store->setNotesPoolInput(NotesPoolInput::midiIn);
    std::vector<std::pair<int64_t, bool>> followed;
    store->incomingMIDINoteEventHandler = [&followed](int64_t note, bool on) { followed.emplace_back(note, on); };
    engine.clearLog();

    noteOn(60);
    EXPECT_EQ(pool(), (std::vector<int64_t>{60}));
    noteOn(64);
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 64}));
    noteOff(60);
    EXPECT_EQ(pool(), (std::vector<int64_t>{64}));
    EXPECT_EQ(engine.count("pushConfigBuffer"), 3u); // every change reaches the engine
    noteOn(64, 0); // velocity 0 is a note-off
    EXPECT_TRUE(pool().empty());
    EXPECT_EQ(followed, (std::vector<std::pair<int64_t, bool>>{{60, true}, {64, true}, {60, false}, {64, false}}));

    // Two note-ons of one key and one note-off leave it held; other messages change nothing.
    noteOn(60);
    noteOn(60);
    noteOff(60);
    EXPECT_EQ(pool(), (std::vector<int64_t>{60}));
    noteOff(61); // not held
    store->handleIncomingMIDIMessage(0xB0, 60, 0);
    store->handleIncomingMIDIMessage(0xE0, 0, 64);
    noteOn(0x80 | 62); // the data byte's high bit is dropped: note 62
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 62}));
    store->handleIncomingMIDINote(128, true);
    store->handleIncomingMIDINote(-1, true);
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 62}));
    EXPECT_EQ(steps(), 2u); // only the input mode was recorded
}

TEST_F(IncomingMIDITest, TheLatchKeepsTheLastChord)
{
    store->setNotesPoolInput(NotesPoolInput::midiIn);
    store->setNotesPoolMIDILatchEnabled(true);
    noteOn(60);
    EXPECT_EQ(pool(), (std::vector<int64_t>{60}));
    noteOn(64);
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 64}));
    noteOff(60);
    noteOff(64);
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 64}));
    noteOn(67);
    EXPECT_EQ(pool(), (std::vector<int64_t>{67}));
    store->setNotesPoolMIDILatchEnabled(false);
    EXPECT_EQ(pool(), (std::vector<int64_t>{67})); // held
    noteOff(67);
    EXPECT_TRUE(pool().empty());
}

TEST_F(IncomingMIDITest, WithTheSceneChordPlayedNotesChangeNothing)
{
    const Preset before = store->preset();
    noteOn(60);
    noteOn(64, 90, 2);
    noteOff(60);
    EXPECT_EQ(store->preset(), before);
    EXPECT_EQ(store->incomingMIDINoteCountByNote, (std::map<int64_t, int64_t>{{64, 1}}));
}

TEST_F(IncomingMIDITest, StepRecordingWritesTheStepThatSounds)
{
    store->toggleLiveStepRecord();
    EXPECT_EQ(topBar.back(), "STEP REC ON");

    // The transport stands: nothing is written, and the top bar says why.
    noteOn(67);
    EXPECT_EQ(topBar.back(), "STEP REC WAIT FOR TRANSPORT");
    EXPECT_EQ(steps(), 1u);

    // Beat 4.6 of a 1/16 grid: global step 18, lane step 2 of 16; written at once.
    setTransport(true, 4.6, 18);
    tick();
    noteOn(55, 90);
    ASSERT_EQ(steps(), 2u);
    EXPECT_EQ(store->history().labels.back(), "Step record");
    EXPECT_EQ(step(LaneKind::gate, 2), 1);
    EXPECT_EQ(step(LaneKind::notes, 2), 7);
    EXPECT_EQ(step(LaneKind::octave, 2), -1);
    EXPECT_EQ(step(LaneKind::velocity, 2), 90);
    EXPECT_EQ(step(LaneKind::fix, 2), 1);

    // Notes on another channel than the track's are not recorded; velocity 0 is never recorded.
    noteOn(60, 100, 2);
    noteOn(61, 0);
    EXPECT_EQ(steps(), 2u);

    // Just before a boundary the note waits for it; ties at its step are cleared, chords keep their notes.
    Preset document = store->preset();
    Lane& notes = document.tracks[0].patterns[0].lanes[LaneKind::notes];
    notes.setChordAtStep({3, 7, 10}, 4);
    document.tracks[0].patterns[0].lanes[LaneKind::tie].steps[4] = 1;
    store->preset.set(document);
    setTransport(true, 4.95, 19);
    tick();
    noteOn(62, 80);
    noteOn(64, 70); // the later note at the same step wins
    EXPECT_EQ(store->pendingStepRecordCommits.size(), 2u);
    EXPECT_EQ(step(LaneKind::notes, 4), 3);
    tick(); // still before beat 5
    EXPECT_EQ(store->pendingStepRecordCommits.size(), 2u);
    setTransport(true, 5.0, 20);
    tick();
    EXPECT_TRUE(store->pendingStepRecordCommits.empty());
    ASSERT_EQ(steps(), 4u); // one step per note
    EXPECT_EQ(store->history().labels[2], "Step record");
    EXPECT_EQ(pattern().lanes.at(LaneKind::notes).chordAtStep(4), (NoteChord{4, 7, 10}));
    EXPECT_EQ(step(LaneKind::velocity, 4), 70);
    EXPECT_EQ(step(LaneKind::tie, 4), 0);
    EXPECT_EQ(step(LaneKind::gate, 4), 1);

    // Switched off, played notes are only held.
    store->toggleLiveStepRecord();
    EXPECT_EQ(topBar.back(), "STEP REC OFF");
    noteOn(65);
    EXPECT_EQ(steps(), 4u);
}

TEST_F(IncomingMIDITest, TheStepFollowsThePatternsDirection)
{
    store->setSelectedPatternDirection(PatternDirection::backward);
    store->toggleLiveStepRecord();
    setTransport(true, 0.5, 2);
    tick();
    const size_t before = steps();
    noteOn(72);
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(step(LaneKind::gate, 13), 1); // global step 2 sounds lane step 13 of 16 backwards
    EXPECT_EQ(step(LaneKind::notes, 13), 0);
    EXPECT_EQ(step(LaneKind::octave, 13), 1);
}

TEST_F(IncomingMIDITest, MessagesFromAnotherThreadWaitForTheStoresLoop)
{
    store->setNotesPoolInput(NotesPoolInput::midiIn);
    std::thread([this] {
        store->handleIncomingMIDIMessage(0x90, 60, 100);
        store->handleIncomingMIDINote(64, true);
    }).join();
    EXPECT_TRUE(pool().empty());
    loop.runPending();
    EXPECT_EQ(pool(), (std::vector<int64_t>{60, 64}));

    // Queued calls are dropped once the store is gone.
    std::thread([this] { store->handleIncomingMIDIMessage(0x90, 61, 100); }).join();
    store.reset();
    loop.runPending();
}

} // namespace
} // namespace kep::testing
