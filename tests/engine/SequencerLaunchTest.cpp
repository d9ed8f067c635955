/*
 * Tests scene and pattern launching on a sequencer driven by SequencerHarness, using a two-track,
 * two-scene JSON document. Each harness pushes the config for scene 1 and stores the document, so
 * scenes can then be launched by index. Launches come by index, by host parameter value, or as a
 * config buffer with a target beat. Each test plays blocks and checks the note events, the beat
 * reported through popSceneLaunchNotice and the current scene. popSceneLaunchNotice returns the
 * launched index, or -1 once its queue is empty, and writes the target beat when given a pointer.
 * The last test runs an editor thread against the audio loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "SequencerHarness.h"
#include "engine/SequencerDocument.h"

using namespace kep;
using namespace kep::test;

namespace {

// Event kinds as PlayedEvent reports them; ons() keeps only kOn.
constexpr uint8_t kOn = 0, kOff = 1;

// Two tracks; scene 1 plays pattern 1 of each (notes 60 and 72 every beat), scene 2 plays
// pattern 2 (notes 62 and none: track 2's second pattern has no gate step on).
const std::string kScenes = R"({
  "version": "v14", "notesPoolInput": "internal_chord", "notesPool": [],
  "scene_launch_resolution": 1, "current_scene_index": 0,
  "chordPresets": [
    {"name": "One", "chord": [], "patterns": [1, 1]},
    {"name": "Two", "chord": [], "patterns": [2, 2]}
  ],
  "tracks": [
    {"name": "A", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": 1, "ccA": 1, "ccB": 2,
     "fillEmpty": "circular",
     "patterns": [
       {"resolution": 4, "lanes": {"gate": {"lastStep": 1, "steps": [1]}, "fix": {"lastStep": 1, "steps": [1]},
                                   "notes": {"lastStep": 1, "steps": [0]}, "tie": {"lastStep": 1, "steps": [1]}}},
       {"resolution": 4, "lanes": {"gate": {"lastStep": 1, "steps": [1]}, "fix": {"lastStep": 1, "steps": [1]},
                                   "notes": {"lastStep": 1, "steps": [2]}, "tie": {"lastStep": 1, "steps": [1]}}}
     ]},
    {"name": "B", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": 2, "ccA": 1, "ccB": 2,
     "fillEmpty": "circular",
     "patterns": [
       {"resolution": 4, "lanes": {"gate": {"lastStep": 1, "steps": [1]}, "fix": {"lastStep": 1, "steps": [1]},
                                   "notes": {"lastStep": 1, "steps": [12]}, "tie": {"lastStep": 1, "steps": [1]}}},
       {"resolution": 4, "lanes": {"gate": {"lastStep": 1, "steps": [0]}}}
     ]}
  ]
})";

SequencerDocument scenesDocument() {
    SequencerDocument d;
    // Each call parses the JSON again. A failed parse is recorded as a test failure here, but the
    // function still returns the default-constructed document.
    EXPECT_EQ(readSequencerDocument(reinterpret_cast<const uint8_t*>(kScenes.data()), kScenes.size(), d), kDocumentRead);
    return d;
}

SequencerConfigBuffer sceneBuffer(int scene) {
    SequencerConfigOptions options;
    options.useScene = true;
    options.sceneIndex = scene;
    // Scene slots that the document leaves unset fall back to pattern 0, so the encoded buffer
    // gives every track a pattern.
    options.unsetSlotsPlayPattern0 = true;
    return encodeConfigBuffer(buildSequencerConfig(scenesDocument(), options, 6));
}

// A harness playing scene 1 with the scenes stored from the document.
void loadScenes(SequencerHarness& h) {
    // Scene index 0 is the document's first preset, "One", which the comments call scene 1.
    const SequencerConfigBuffer buffer = sceneBuffer(0);
    // The config is pushed before the document is stored, so the harness already plays scene 1
    // before any launch.
    h.sequencer().pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    ASSERT_TRUE(h.sequencer().setSceneLaunchDocument(reinterpret_cast<const uint8_t*>(kScenes.data()),
                                                     static_cast<int64_t>(kScenes.size())));
}

// Keeps only note-ons as (sample, key) pairs in event order, ready to compare against
// SequencerHarness::at(beat).
std::vector<std::pair<int64_t, int>> ons(const std::vector<PlayedEvent>& events) {
    std::vector<std::pair<int64_t, int>> out;
    for (const PlayedEvent& e : events)
        if (e.kind == kOn) out.emplace_back(e.sample, e.key);
    return out;
}

} // namespace

TEST(SequencerLaunchTest, SceneLaunchLandsOnTheNextBarOfItsResolution) {
    SequencerHarness h(480);
    loadScenes(h);
    EXPECT_EQ(h.sequencer().currentScene(), 0);
    h.playUntil(5.3);
    // At 5.3, with the document's launch resolution of 1 in 4-beat bars, the next bar starts at
    // 8.0. The notice below reports that beat.
    h.sequencer().launchScene(1);
    double beat = 0;
    EXPECT_EQ(h.sequencer().popSceneLaunchNotice(&beat), 1);
    EXPECT_EQ(beat, 8.0);
    // A second pop returns -1, so each launch leaves exactly one notice.
    EXPECT_EQ(h.sequencer().popSceneLaunchNotice(nullptr), -1);
    const auto events = h.playUntil(9.5);
    // Until beat 8 scene 1 (60 and 72), from beat 8 only scene 2's note 62.
    const auto played = ons(events);
    for (const auto& [sample, key] : played) {
        if (sample < SequencerHarness::at(8.0)) EXPECT_TRUE(key == 60 || key == 72) << sample;
        else EXPECT_EQ(key, 62) << sample;
    }
    // Scene 2 keeps playing after the switch: the last on before 9.5 is note 62 at beat 9.
    EXPECT_EQ(played.back(), std::make_pair(SequencerHarness::at(9.0), 62));
    // Track 2 has nothing to play in scene 2: its tied note is cut at the launch beat.
    bool cut = false;
    for (const PlayedEvent& e : events)
        cut = cut || (e.kind == kOff && e.key == 72 && e.sample == SequencerHarness::at(8.0));
    EXPECT_TRUE(cut);
    // At 9.5, with one step per beat, track 2's global step counter reads 9 even though its scene
    // 2 pattern has no gate on.
    EXPECT_EQ(h.sequencer().currentStepGlobal(1), 9); // the track still counts steps
}

TEST(SequencerLaunchTest, LaunchBeatsFollowTheResolution) {
    struct Case {
        int32_t resolution;
        double position;
        double beat;
    };
    // Reading the table: resolution 1 lands on the next bar, and a position exactly on a bar (8.0)
    // moves on to the following one (12.0). Resolutions 4 and 2 land on the next whole beat. From
    // 5.3, 16 and 20 both give 5.5. Values 0 and -3 act like 1, and starting at 0.0 gives 4.0, not
    // 0.0.
    const Case cases[] = {{1, 5.3, 8.0},  {1, 8.0, 12.0}, {4, 5.3, 6.0},  {16, 5.3, 5.5}, {8, 5.6, 6.0},
                          {0, 5.3, 8.0},  {-3, 5.3, 8.0}, {20, 5.3, 5.5}, {2, 5.3, 6.0}, {1, 0.0, 4.0}};
    for (const Case& c : cases) {
        SequencerHarness h;
        loadScenes(h);
        h.sequencer().setSceneLaunchResolution(c.resolution);
        // Each case uses a fresh harness that is located and run for one block, so the transport
        // is moving before launchScene asks for a beat.
        h.locate(c.position);
        h.block();
        h.sequencer().launchScene(1);
        double beat = -1;
        ASSERT_EQ(h.sequencer().popSceneLaunchNotice(&beat), 1);
        EXPECT_DOUBLE_EQ(beat, c.beat) << "resolution " << c.resolution << " at " << c.position;
    }
}

TEST(SequencerLaunchTest, UnschedulableLaunchesReportANotANumberBeat) {
    SequencerHarness h;
    loadScenes(h);
    double beat = 0;
    h.sequencer().launchScene(1); // transport not moving yet
    // Before any block has run, the launch is still queued as a notice, but its beat is NaN.
    EXPECT_EQ(h.sequencer().popSceneLaunchNotice(&beat), 1);
    EXPECT_TRUE(std::isnan(beat));
    h.block();
    h.sequencer().launchScene(5); // never stored
    // Unlike index 8 below, an index that is in range but not stored still yields a notice,
    // carrying NaN.
    EXPECT_EQ(h.sequencer().popSceneLaunchNotice(&beat), 5);
    EXPECT_TRUE(std::isnan(beat));
    h.sequencer().launchScene(8); // no such scene: nothing at all
    EXPECT_EQ(h.sequencer().popSceneLaunchNotice(&beat), -1);
    // Eight launches in one block: seven notices fit until the editor reads them.
    for (int i = 0; i < 8; ++i) h.sequencer().launchScene(i);
    int count = 0;
    while (h.sequencer().popSceneLaunchNotice(nullptr) >= 0) ++count;
    // Eight notices are queued with no pop in between; the count shows that the queue keeps seven.
    EXPECT_EQ(count, 7);
}

TEST(SequencerLaunchTest, HostSceneParameterLaunchesOnChangeOnly) {
    SequencerHarness h;
    loadScenes(h);
    h.block();
    h.sequencer().applySceneParameter(0.5); // round(3.5) = 4
    // A parameter change switches currentScene straight away and also queues a notice for the new
    // index.
    EXPECT_EQ(h.sequencer().currentScene(), 4);
    EXPECT_EQ(h.sequencer().popSceneLaunchNotice(nullptr), 4);
    h.sequencer().applySceneParameter(0.55); // still scene 4
    // 0.55 rounds to the same scene, so there is no launch and no notice.
    EXPECT_EQ(h.sequencer().popSceneLaunchNotice(nullptr), -1);
    h.sequencer().applySceneParameter(std::nan(""));
    // A NaN parameter resets the current scene to 0.
    EXPECT_EQ(h.sequencer().currentScene(), 0);
}

TEST(SequencerLaunchTest, EmptyScenesAndUnreadableDocumentsChangeNothingElse) {
    SequencerHarness h;
    loadScenes(h);
    // This is valid JSON but not a usable scene document, so setSceneLaunchDocument returns false.
    const std::string broken = R"({"notesPoolInput": "internal_chord"})";
    h.sequencer().setSceneLaunchResolution(4);
    EXPECT_FALSE(h.sequencer().setSceneLaunchDocument(reinterpret_cast<const uint8_t*>(broken.data()),
                                                      static_cast<int64_t>(broken.size())));
    EXPECT_FALSE(h.sequencer().setSceneLaunchDocument(nullptr, -5));
    // Neither rejected call touches the stored scenes or the launch resolution set just before
    // them.
    EXPECT_EQ(h.sequencer().sceneLaunchResolution(), 4);
    h.block();
    h.sequencer().launchScene(1);
    double beat = 0;
    h.sequencer().popSceneLaunchNotice(&beat);
    // Scene 1 from the earlier document is still stored, so its launch gets a real beat.
    EXPECT_FALSE(std::isnan(beat));
    // A short buffer empties the scene.
    const int32_t shortBuffer[2] = {kConfigBufferMagic, 1};
    // A two-int buffer that starts with the magic value is accepted by the store call but leaves
    // scene 1 empty. After that, its launch reports NaN, just as an unstored scene does.
    h.sequencer().storeSceneConfig(1, shortBuffer, 2);
    h.sequencer().launchScene(1);
    h.sequencer().popSceneLaunchNotice(&beat);
    EXPECT_TRUE(std::isnan(beat));
}

TEST(SequencerLaunchTest, PatternLaunchSwitchesAtItsBeat) {
    SequencerHarness h(300);
    loadScenes(h);
    h.playUntil(1.2);
    const SequencerConfigBuffer next = sceneBuffer(1);
    // Launches track 0 only, at beat 3.0, while the player is at 1.2 with 300-sample blocks.
    h.sequencer().schedulePatternLaunch(next.data(), static_cast<int64_t>(next.size()), 0, 3.0);
    h.sequencer().schedulePatternLaunch(next.data(), static_cast<int64_t>(next.size()) - 1, 0, 2.0); // short: ignored
    h.sequencer().schedulePatternLaunch(next.data(), static_cast<int64_t>(next.size()), 6, 2.0);     // no track 6
    const auto events = h.playUntil(4.5);
    const auto played = ons(events);
    std::vector<std::pair<int64_t, int>> trackA;
    for (const auto& on : played)
        if (on.second != 72) trackA.push_back(on);
    // Track A's ons from 1.2 to 4.5 are pattern 1's 60 at beat 2, then 62 at beats 3 and 4 after
    // the launch. The two refused launches add nothing at 2.0.
    ASSERT_EQ(trackA.size(), 3u);
    EXPECT_EQ(trackA[0], std::make_pair(SequencerHarness::at(2.0), 60));
    EXPECT_EQ(trackA[1], std::make_pair(SequencerHarness::at(3.0), 62));
    EXPECT_EQ(trackA[2], std::make_pair(SequencerHarness::at(4.0), 62));
    // Only the launched track's bit is in its mask, so track 2 (not launched) is not cut but
    // follows the new configuration, where it has nothing more to play.
    EXPECT_EQ(std::count_if(played.begin(), played.end(), [](auto& on) { return on.second == 72; }), 1);
    for (const PlayedEvent& e : events)
        EXPECT_FALSE(e.kind == kOff && e.key == 72 && e.sample >= SequencerHarness::at(3.0));
}

TEST(SequencerLaunchTest, CancelledAndStoppedLaunchesNeverHappen) {
    SequencerHarness h;
    loadScenes(h);
    h.playUntil(1.0);
    const SequencerConfigBuffer next = sceneBuffer(1);
    h.sequencer().schedulePatternLaunch(next.data(), static_cast<int64_t>(next.size()), 0, 2.0);
    h.block();
    // Cancelled after one block but before beat 2.0, so note 62 never plays.
    h.sequencer().cancelPatternLaunch();
    for (const auto& on : ons(h.playUntil(3.5))) EXPECT_NE(on.second, 62);

    // This scene launch targets beat 6.0, which is still ahead of the current position.
    h.sequencer().scheduleSceneLaunch(next.data(), static_cast<int64_t>(next.size()), 6.0);
    h.block();
    h.block(false); // a stop drops the pending launch
    for (const auto& on : ons(h.playUntil(8.0))) EXPECT_NE(on.second, 62);
}

TEST(SequencerLaunchTest, LateLaunchesApplyAtOnce) {
    SequencerHarness h;
    loadScenes(h);
    h.playUntil(6.1);
    const SequencerConfigBuffer next = sceneBuffer(1);
    // Beat 4.0 is already behind the current 6.1, yet the launch applies in the next block instead
    // of being dropped.
    h.sequencer().scheduleSceneLaunch(next.data(), static_cast<int64_t>(next.size()), 4.0);
    h.sequencer().scheduleSceneLaunch(next.data(), static_cast<int64_t>(next.size()), std::nan("")); // refused
    const auto played = ons(h.playUntil(8.5));
    ASSERT_FALSE(played.empty());
    // Every on from here is 62, because track 2 plays nothing in scene 2.
    for (const auto& on : played) EXPECT_EQ(on.second, 62);
}

TEST(SequencerLaunchTest, LaunchesSurviveAHostLoopBeforeTheirBeat) {
    // The host loops back from 7.5 to 4.0; the launch at 8.0 is still ahead and happens.
    SequencerHarness h(400);
    loadScenes(h);
    h.playUntil(5.3);
    h.sequencer().launchScene(1);
    h.playUntil(7.5);
    // locate jumps back to 4.0 as a host loop would, and the launch pending at 8.0 stays
    // scheduled.
    h.locate(4.0);
    const auto played = ons(h.playUntil(8.5));
    // The last on is 62, exactly at beat 8.
    EXPECT_EQ(played.back(), std::make_pair(SequencerHarness::at(8.0), 62));
}

TEST(SequencerLaunchTest, ConcurrentWritersNeverTearALaunch) {
    // The editor keeps scheduling launches and storing scenes while the audio thread plays
    // and launches scenes; every configuration that plays must be one that was written.
    SequencerHarness h(128);
    loadScenes(h);
    const SequencerConfigBuffer a = sceneBuffer(0);
    const SequencerConfigBuffer b = sceneBuffer(1);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int i = 0; !done.load(); ++i) {
            const SequencerConfigBuffer& buffer = i % 2 ? a : b;
            // Beat 1e9 is never reached in this run, so these launches stay pending and only race
            // with the audio thread's reads.
            h.sequencer().scheduleSceneLaunch(buffer.data(), static_cast<int64_t>(buffer.size()), 1e9);
            h.sequencer().storeSceneConfig(i % 2, buffer.data(), static_cast<int64_t>(buffer.size()));
            h.sequencer().pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
        }
    });
    // The audio side runs 3000 blocks of 128 samples on this thread. It launches a stored scene
    // every seventh block and drains the notices so the queue never fills.
    for (int i = 0; i < 3000; ++i) {
        // 60, 62 and 72 are the only notes either scene plays, so any other key would mean that a
        // configuration mixed from two writes was read.
        for (const auto& [sample, key] : ons(h.block())) EXPECT_TRUE(key == 60 || key == 62 || key == 72) << key;
        if (i % 7 == 0) h.sequencer().launchScene(i % 2);
        while (h.sequencer().popSceneLaunchNotice(nullptr) >= 0) {
        }
    }
    done = true;
    editor.join();
}
