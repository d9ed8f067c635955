// The engine with the sequencer playing six tracks, scene launches from the host's "Scene"
// parameter and from the engine, loops and stops: not one allocation on the audio thread.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SequencerDocument.h"
#include "tests/engine/EngineHarness.h"
#include "tests/support/CountingAllocator.h"

using kep::test::allocationCountingArmed;
using kep::test::countedAllocations;
using kep::test::countedFrees;

using namespace kep;
using namespace kep::test;

namespace {

// Six tracks on channels 1..6, sixteenths with chords, ties, legato with portamento, swing,
// random directions and control lanes; three scenes that switch their patterns.
std::string sixTrackDocument() {
    // One track object per pass, with a comma before each after the first. t + 1 sets channels
    // 1..6, and odd tracks use smart_random while even ones use ping_pong.
    std::string tracks;
    for (int t = 0; t < 6; ++t) {
        if (t > 0) tracks += ",";
        tracks += R"({"name": "T)" + std::to_string(t) + R"(", "octave": 0, "transpose": 0, "outputChord": [0, 7],
          "midiOutputChannel": )" + std::to_string(t + 1) + R"(, "ccA": 1, "ccB": 2, "fillEmpty": "circular_oct_up",
          "control_a_target": "lpf", "control_b_target": "pan", "portamentoCC": 65,
          "patterns": [
            {"resolution": 16, "direction": ")" + std::string(t % 2 ? "smart_random" : "ping_pong") + R"(",
             "lanes": {"gate": {"lastStep": 8, "steps": [1, 1, 0, 1, 1, 1, 0, 1]},
                       "tie": {"lastStep": 4, "steps": [0, 2, 2, 1]},
                       "notes": {"lastStep": 8, "steps": [[0, 2], [1], [3], [4, 5, 6], [7], [2], [1], [0]]},
                       "fix": {"lastStep": 8, "steps": [0, 0, 0, 0, 0, 0, 0, 0]},
                       "probability": {"lastStep": 8, "steps": [0, 1, 0, 2, 0, 3, 0, 0]},
                       "cc_a": {"lastStep": 3, "steps": [50, -20, 0]},
                       "cc_b": {"lastStep": 5, "steps": [10, 20, 30, 40, 50]}}},
            {"resolution": 208, "direction": "random",
             "lanes": {"gate": {"lastStep": 3, "steps": [1, 1, 1]}, "notes": {"lastStep": 3, "steps": [2, 1, 0]}}}
          ]})";
    }
    // Presets A and B alternate tracks between pattern slots 1 and 2. C has an empty chord with
    // every track on slot 2.
    return R"({"version": "v14", "notesPoolInput": "internal_chord", "notesPool": [48, 55, 60, 63, 67],
      "swing_percent": 66, "scene_launch_resolution": 16,
      "chordPresets": [{"name": "A", "chord": [48, 60, 63], "patterns": [1, 1, 1, 1, 1, 1]},
                       {"name": "B", "chord": [50, 62, 65], "patterns": [2, 1, 2, 1, 2, 1]},
                       {"name": "C", "chord": [], "patterns": [2, 2, 2, 2, 2, 2]}],
      "tracks": [)" + tracks + "]}";
}

} // namespace

TEST(SequencerAllocationTest, SixTracksWithSceneLaunchesNeverAllocateOnTheAudioThread) {
    EngineHarness h(48000.0, 512);
    for (int slot = 0; slot < 6; ++slot) h.loadSample(slot, sineSamples(24000, 220.0 * (slot + 1), 48000.0));

    const std::string document = sixTrackDocument();
    SequencerDocument read;
    ASSERT_EQ(readSequencerDocument(reinterpret_cast<const uint8_t*>(document.data()), document.size(), read),
              kDocumentRead);
    // useScene builds the pushed config from a scene. The same text then goes to
    // setSceneLaunchDocument so that launches can switch scenes.
    SequencerConfigOptions options;
    options.useScene = true;
    const SequencerConfigBuffer buffer = encodeConfigBuffer(buildSequencerConfig(read, options, 6));
    Sequencer& sequencer = h.engine.sequencer();
    sequencer.pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    ASSERT_TRUE(sequencer.setSceneLaunchDocument(reinterpret_cast<const uint8_t*>(document.data()),
                                                 static_cast<int64_t>(document.size())));

    double beat = 0.0;
    // Two beats pass per second at 120 bpm, so one 512-frame block is about 0.0213 beats.
    const double beatsPerBlock = 512.0 / 48000.0 * 2.0; // 120 bpm
    int sceneParameter = 0;
    int64_t eventsSeen = 0;
    // count arms the counters only around Engine::process, so harness work in the same block is
    // never counted.
    auto block = [&](int index, bool count) {
        // Every 40 blocks the host loops back two bars; every 300 it stops for a block.
        const bool stopped = index % 300 == 299;
        // Loops back 8 beats; the wrap below keeps the position non-negative. At block 39, about
        // 0.83 beats minus 8 is -7.17, and plus 8 is 0.83 again.
        if (index % 40 == 39) beat -= 8.0;
        if (beat < 0) beat += 8.0;
        h.setPlaying(!stopped, beat);
        // Steps the Scene parameter through 0, 1, 2, sent as index / 7.
        if (index % 25 == 0) {
            sceneParameter = (sceneParameter + 1) % 3;
            h.parameter(Engine::kSceneParameterId, sceneParameter / 7.0);
        }
        h.host.beginBlock(512);
        vst3::ProcessData& data = h.host.data();
        if (index % 33 == 0) sequencer.launchScene(index % 3);
        allocationCountingArmed = count;
        h.engine.process(data);
        allocationCountingArmed = false;
        for (const EngineEvent& e : h.engine.events()) eventsSeen += e.origin == 1;
        h.host.endBlock();
        // Drains every pending launch notice after each block, until popSceneLaunchNotice returns
        // a negative value.
        while (sequencer.popSceneLaunchNotice(nullptr) >= 0) {
        }
        if (!stopped) beat += beatsPerBlock;
    };

    // 400 uncounted blocks first, so any allocation on first use happens before counting starts.
    for (int i = 0; i < 400; ++i) block(i, false);
    // The replaced allocation functions are the ones in use.
    {
        // One allocation and one free inside the armed scope. The size is read from the counter at
        // run time, and an element is written and read.
        AllocationCounting armed;
        std::vector<int32_t> probe(static_cast<size_t>(countedAllocations.load() + 10));
        probe[3] = 1;
        ASSERT_EQ(probe[3], 1);
    }
    // exchange(0) checks the probe's single allocation and free, then resets both counters.
    ASSERT_EQ(countedAllocations.exchange(0), 1);
    ASSERT_EQ(countedFrees.exchange(0), 1);

    eventsSeen = 0;
    // The counted blocks hold 100 loop-backs, 13 stopped blocks, 160 parameter changes and 121
    // direct launches.
    for (int i = 400; i < 4400; ++i) block(i, true);
    EXPECT_EQ(countedAllocations.load(), 0);
    EXPECT_EQ(countedFrees.load(), 0);
    // Only sequencer-origin events are counted, from zero at block 400.
    EXPECT_GT(eventsSeen, 10000); // the sequencer really played
}
