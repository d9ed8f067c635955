// What the note pool dialog sounds: the echo of the MIDI input's notes (held counts, latch,
// captured channel) and a scene's chord while its cell is held; checked as the bytes that reach
// the engine's immediate MIDI hook.

#include "KepSampleEditor/SequencerDialogs/MidiInAudition.h"
#include "KepSampleEditor/SequencerDialogs/SceneAudition.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kep::test {
namespace {

// Feeds MIDI input notes and scene chords through MidiInAudition and SceneAudition and records
// exactly what they emit. The fixture routes the store's immediate MIDI hook into text lines: the
// status byte in hex, then both data bytes in decimal. So "91 60 100" is a note-on for note 60 at
// velocity 100 on channel 2. The preset starts with MIDI input as the note pool source, output
// channel 2 and the hosted flag on. Tests change these through setChannel() and the store's
// setters, and call take() to drain the list between steps.
class AuditionTest : public ::testing::Test {
protected:
  AuditionTest() {
    Preset doc = store.preset();
    doc.notesPoolInput = NotesPoolInput::midiIn;
    doc.tracks.front().midiOutputChannel = 2;
    store.preset.set(doc);
    store.isHostedUI.set(true);
    store.hostedSendImmediateMIDI = [this](uint8_t status, uint8_t d1, uint8_t d2) {
      char text[16];
      std::snprintf(text, sizeof text, "%02X %d %d", status, d1, d2);
      sent.emplace_back(text);
    };
  }

  // std::exchange hands back what was sent and leaves the list empty, so each check sees only its
  // own step's bytes.
  std::vector<std::string> take() { return std::exchange(sent, {}); }
  // The channel is read from the first track. Tests change it mid-sequence to show which calls
  // capture it.
  void setChannel(int64_t channel) {
    Preset doc = store.preset();
    doc.tracks.front().midiOutputChannel = channel;
    store.preset.set(doc);
  }

  platform::ManualRunLoop loop;
  platform::UserDefaults defaults{std::filesystem::path()};
  // No storage: nothing stored on this machine reaches the store.
  SequencerStore store{loop, Preset::makeDefault(), &defaults, SequencerPresetFiles(std::nullopt)};
  std::vector<std::string> sent;
};

// C4 = 60, E4 = 64, G4 = 67, D4 = 62.
TEST_F(AuditionTest, MidiInputEchoFollowsHeldNotesAndLatch) {
  struct Step {
    int64_t note;
    bool on;
    std::vector<std::string> bytes;
  };
  struct Case {
    const char* name;
    bool latch;
    std::vector<Step> steps;
  };
  // Each case builds a fresh audition after setting the latch, so held counts never carry from one
  // case to the next.
  const Case cases[] = {
      {"unlatched chord",
       false,
       {{60, true, {"91 60 100"}}, {64, true, {"91 64 100"}}, {60, false, {"81 60 0"}}, {64, false, {"81 64 0"}}}},
      {"latched chord rings until the next one",
       true,
       {{60, true, {"91 60 100"}},
        {64, true, {"91 64 100"}},
        {67, true, {"91 67 100"}},
        {60, false, {}},
        {64, false, {}},
        {67, false, {}},
        {62, true, {"81 60 0", "81 64 0", "81 67 0", "91 62 100"}}}},
      {"latched, a note added to a held one",
       true,
       {{60, true, {"91 60 100"}}, {64, true, {"91 64 100"}}}},
      {"the same note twice sounds once and ends with the second release",
       false,
       {{60, true, {"91 60 100"}}, {60, true, {}}, {60, false, {}}, {60, false, {"81 60 0"}}}},
      {"a release never counted",
       false,
       {{61, false, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With latch on, releases are silent. The next note-on after every key is up first ends the
    // whole latched chord, in ascending order, and then sounds the new note.
    store.notesPoolMIDILatchEnabled.set(c.latch);
    MidiInAudition audition(store);
    for (const Step& s : c.steps) {
      // The third argument is the audition switch. A second note-on for a held note only raises
      // its count, and the note-off goes out when the count drops to zero. A release that was
      // never counted sends nothing.
      audition.noteEvent(s.note, s.on, true);
      EXPECT_EQ(take(), s.bytes) << s.note << (s.on ? " on" : " off");
    }
  }
}

TEST_F(AuditionTest, StateIsEmptyAfterAllReleases) {
  MidiInAudition audition(store);
  audition.noteEvent(60, true, true);
  audition.noteEvent(64, true, true);
  audition.noteEvent(60, false, true);
  audition.noteEvent(64, false, true);
  // Once every note is released, the counts, the active notes and the captured channel are all
  // empty.
  EXPECT_TRUE(audition.noteCounts().empty());
  EXPECT_TRUE(audition.activeNotes().empty());
  EXPECT_FALSE(audition.channel());
}

TEST_F(AuditionTest, ReleasesGoToTheChannelOfTheFirstNote) {
  MidiInAudition audition(store);
  audition.noteEvent(60, true, true);
  setChannel(9);  // another track became active meanwhile
  audition.noteEvent(64, true, true);
  // Releases and the second note still use channel 2 (status 91 and 81), the channel captured with
  // the first note.
  audition.noteEvent(60, false, true);
  audition.noteEvent(64, false, true);
  EXPECT_EQ(take(), (std::vector<std::string>{"91 60 100", "91 64 100", "81 60 0", "81 64 0"}));
  // With nothing held the capture is gone, so the new note takes channel 9 (status 98).
  audition.noteEvent(60, true, true);
  EXPECT_EQ(take(), (std::vector<std::string>{"98 60 100"}));
}

TEST_F(AuditionTest, UnlatchingSilencesOnlyReleasedNotes) {
  store.notesPoolMIDILatchEnabled.set(true);
  MidiInAudition audition(store);
  audition.noteEvent(60, true, true);
  audition.noteEvent(64, true, true);
  audition.noteEvent(60, false, true);
  take();
  store.notesPoolMIDILatchEnabled.set(false);
  // With latch now off, only 60 ends, since its key is up. 64 is still held and ends on its own
  // release.
  audition.releaseUnheld(false, true);
  EXPECT_EQ(take(), (std::vector<std::string>{"81 60 0"}));
  audition.noteEvent(64, false, true);
  EXPECT_EQ(take(), (std::vector<std::string>{"81 64 0"}));
}

TEST_F(AuditionTest, StoppingSilencesEverythingItStarted) {
  store.notesPoolMIDILatchEnabled.set(true);
  MidiInAudition audition(store);
  audition.noteEvent(64, true, true);
  audition.noteEvent(60, true, true);
  audition.noteEvent(64, false, true);
  take();
  // stop() ends every sounding note in ascending order, even though 64 started first, and clears
  // the counts and the channel.
  audition.stop();
  EXPECT_EQ(take(), (std::vector<std::string>{"81 60 0", "81 64 0"}));
  EXPECT_TRUE(audition.noteCounts().empty());
  EXPECT_FALSE(audition.channel());
}

TEST_F(AuditionTest, NothingWithoutTheSwitchOrOutsideMidiInput) {
  MidiInAudition audition(store);
  // With the switch argument false, nothing is counted.
  audition.noteEvent(60, true, false);
  EXPECT_TRUE(audition.noteCounts().empty());
  Preset doc = store.preset();
  doc.notesPoolInput = NotesPoolInput::internalChord;
  store.preset.set(doc);
  // When the pool is fed by the internal chord, input echo sends nothing even with the switch on.
  audition.noteEvent(60, true, true);
  EXPECT_TRUE(take().empty());
}

TEST_F(AuditionTest, OutsideThePluginWindowNothingIsSentButStateFollows) {
  store.isHostedUI.set(false);
  MidiInAudition audition(store);
  // Without the hosted UI nothing reaches the hook, yet activeNotes still tracks the held note.
  audition.noteEvent(60, true, true);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(audition.activeNotes(), (std::set<int64_t>{60}));
}

// ------------------------------------------------------------------------------------ scenes

class SceneAuditionTest : public AuditionTest {
protected:
  // The scene index goes to operator[] unchecked, so it must name an existing chord preset.
  void setChord(int64_t scene, std::vector<int64_t> chord) {
    Preset doc = store.preset();
    doc.chordPresets[static_cast<size_t>(scene)].chord = std::move(chord);
    store.preset.set(doc);
  }
};

TEST_F(SceneAuditionTest, SoundsTheDistinctNotesAscendingWhileHeld) {
  setChord(2, {64, 60, 64});
  SceneAudition audition(store);
  // The duplicate 64 sounds once, and the notes go out in ascending order.
  audition.begin(2, true);
  EXPECT_EQ(take(), (std::vector<std::string>{"91 60 100", "91 64 100"}));
  // The chord and channel change after begin(). end() still releases the notes and channel that
  // begin() captured.
  setChord(2, {70});
  setChannel(5);
  audition.end();  // what was started is what ends
  EXPECT_EQ(take(), (std::vector<std::string>{"81 60 0", "81 64 0"}));
  // A second end() has nothing left to release.
  audition.end();
  EXPECT_TRUE(take().empty());
}

TEST_F(SceneAuditionTest, ConditionsThatPlayNothing) {
  setChord(1, {60});
  SceneAudition audition(store);
  audition.begin(1, false);  // switch off
  audition.begin(8, true);   // no such scene
  store.sceneCopyToActive.set(true);
  audition.begin(1, true);  // copy armed
  store.sceneCopyToActive.set(false);
  EXPECT_TRUE(take().empty());
  // None of the three refused begins leaves the audition pressed.
  EXPECT_FALSE(audition.isPressed());

  audition.begin(1, true);
  take();
  audition.begin(3, true);  // an empty scene silences what sounded and plays nothing
  EXPECT_EQ(take(), (std::vector<std::string>{"81 60 0"}));
  EXPECT_FALSE(audition.isPressed());
}

TEST_F(SceneAuditionTest, ChannelsOutsideTheRangeAreClamped) {
  setChord(0, {60});
  // Channel 0 is raised to 1 (status 90) and 17 is lowered to 16 (status 9F).
  for (const auto& [channel, on, off] : {std::tuple<int64_t, const char*, const char*>{0, "90 60 100", "80 60 0"},
                                         {17, "9F 60 100", "8F 60 0"}}) {
    setChannel(channel);
    // Each channel gets a fresh audition, so it captures the channel just set.
    SceneAudition audition(store);
    audition.begin(0, true);
    audition.end();
    EXPECT_EQ(take(), (std::vector<std::string>{on, off}));
  }
}

}  // namespace
}  // namespace kep::test
