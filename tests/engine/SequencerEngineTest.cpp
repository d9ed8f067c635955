#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/SequencerDocument.h"
#include "tests/engine/EngineHarness.h"

using namespace kep;
using namespace kep::test;

namespace {

constexpr double kSamplesPerBeat = 24000.0; // 120 bpm at 48 kHz
constexpr int32_t kEngineBlock = 256;

// Track A (channel 1) plays fixed note 60 on every sixteenth of scene 1 and 62 on the beats
// of scene 2; track B (channel 2) drives the level of its slot through control lane A.
const std::string kEngineDocument = R"({
  "version": "v14", "notesPoolInput": "internal_chord", "notesPool": [],
  "scene_launch_resolution": 4,
  "chordPresets": [{"name": "A", "patterns": [1, 1]}, {"name": "B", "patterns": [2, 1]}],
  "tracks": [
    {"name": "Lead", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": 1,
     "ccA": 1, "ccB": 2, "fillEmpty": "circular",
     "patterns": [
       {"resolution": 16, "lanes": {"gate": {"lastStep": 1, "steps": [1]}, "length": {"lastStep": 1, "steps": [50]},
                                    "notes": {"lastStep": 1, "steps": [0]}}},
       {"resolution": 4, "lanes": {"gate": {"lastStep": 1, "steps": [1]}, "length": {"lastStep": 1, "steps": [50]},
                                   "notes": {"lastStep": 1, "steps": [2]}}}
     ]},
    {"name": "Mod", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": 2,
     "ccA": 1, "ccB": 2, "fillEmpty": "circular", "control_a_target": "level",
     "patterns": [{"resolution": 4, "lanes": {"gate": {"lastStep": 1, "steps": [0]},
                                               "cc_a": {"lastStep": 2, "steps": [50, -30]}}}]}
  ]
})";

struct Played {
    int64_t sample;
    EngineEvent event;
};

SequencerConfigBuffer documentBuffer(int scene) {
    SequencerDocument document;
    EXPECT_EQ(readSequencerDocument(reinterpret_cast<const uint8_t*>(kEngineDocument.data()), kEngineDocument.size(), document),
              kDocumentRead);
    SequencerConfigOptions options;
    options.useScene = true;
    options.sceneIndex = scene;
    return encodeConfigBuffer(buildSequencerConfig(document, options, 6));
}

class SequencedEngine {
public:
    SequencedEngine() {
        harness.loadSample(0, constantSamples(48000, 0.5f));
        harness.loadSample(2, constantSamples(48000, 0.5f));
    }

    // Plays blocks up to the beat; returns the sequencer's events with absolute samples and
    // the first frame at which slot 0's output sounded.
    std::vector<Played> playUntil(double beat) {
        std::vector<Played> played;
        while (sample_ < static_cast<int64_t>(beat * kSamplesPerBeat)) {
            harness.setPlaying(true, static_cast<double>(sample_) / kSamplesPerBeat);
            harness.run(kEngineBlock);
            for (const EngineEvent& e : harness.engine.events())
                if (e.origin == 1) played.push_back({sample_ + e.offset, e});
            const float* left = harness.out(0, 0);
            for (int32_t i = 0; i < kEngineBlock && firstSound < 0; ++i)
                if (left[i] != 0.0f) firstSound = sample_ + i;
            sample_ += kEngineBlock;
        }
        return played;
    }

    EngineHarness harness;
    int64_t firstSound = -1;

private:
    int64_t sample_ = 0;
};

} // namespace

TEST(SequencerEngineTest, ADocumentPlaysThroughTheEngineOnItsSamples) {
    SequencedEngine e;
    const SequencerConfigBuffer buffer = documentBuffer(0);
    e.harness.engine.sequencer().pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    const auto played = e.playUntil(0.9);
    std::vector<int64_t> ons, offs;
    for (const Played& p : played) {
        if (p.event.kind == 0) ons.push_back(p.sample);
        if (p.event.kind == 1) offs.push_back(p.sample);
        if (p.event.kind <= 1) {
            EXPECT_EQ(p.event.key, 60);
            EXPECT_EQ(p.event.channel, 0);
        }
    }
    ASSERT_GE(ons.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ons[i], static_cast<int64_t>(i * 0.25 * kSamplesPerBeat));
        EXPECT_EQ(offs[i], static_cast<int64_t>((i * 0.25 + 0.125) * kSamplesPerBeat));
    }
    // Slot 0 (channel 1, key 60) sounds from the first step on.
    EXPECT_EQ(e.firstSound, 0);
    // Track B's lane A sets the level modulation of slot 1 (channel 2): +50 on beat 0 ...
    EXPECT_EQ(e.harness.engine.sampler().controlModulation(1, 9), 50);
    EXPECT_EQ(e.harness.engine.sampler().controlModulation(0, 9), 0);
    EXPECT_EQ(e.harness.engine.sequencerLaneMasks()[1], 1u << 8);
    // ... and -30 on beat 1.
    e.playUntil(1.5);
    EXPECT_EQ(e.harness.engine.sampler().controlModulation(1, 9), -30);
}

TEST(SequencerEngineTest, NotesStartExactlyOnTheirFrameMidBlock) {
    SequencedEngine e;
    SequencerConfig config = decodeConfigBuffer(documentBuffer(0).data(), 6);
    config.trackCount = 1;
    config.tracks[0].fix.fill(1);
    config.tracks[0].gate.fill(0);
    config.tracks[0].gate[0] = 1;
    config.tracks[0].laneLengths.fill(3); // a note at 0, then every 0.75 beats
    const SequencerConfigBuffer buffer = encodeConfigBuffer(config);
    e.harness.engine.sequencer().pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    const auto played = e.playUntil(2.0);
    std::vector<int64_t> ons;
    for (const Played& p : played)
        if (p.event.kind == 0) ons.push_back(p.sample);
    ASSERT_EQ(ons.size(), 3u);
    EXPECT_EQ(ons[1], 18000); // 0.75 beats: frame 80 of a block
    EXPECT_EQ(ons[2], 36000);
}

TEST(SequencerEngineTest, HostSceneParameterLaunchesTheRestoredScenesOnTheGrid) {
    // A saved project: its blob carries the sequencer document, its state the playing buffer.
    const std::string blob = R"({"format_version": 1, "use_sequencer": true, "kep_steps": )" + kEngineDocument + "}";
    SequencedEngine saved;
    const SequencerConfigBuffer buffer = documentBuffer(0);
    saved.harness.engine.sequencer().pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    saved.harness.engine.processorState().pushPresetBlob(reinterpret_cast<const uint8_t*>(blob.data()),
                                                         static_cast<int32_t>(blob.size()));
    std::vector<uint8_t> state;
    saved.harness.engine.writeProcessorState(state);

    SequencedEngine e;
    ASSERT_TRUE(e.harness.engine.readProcessorState(state.data(), static_cast<int64_t>(state.size())));
    e.playUntil(1.1);
    e.harness.parameter(Engine::kSceneParameterId, 1.0 / 7.0);
    const auto played = e.playUntil(3.0);
    double beat = 0;
    EXPECT_EQ(e.harness.engine.sequencer().popSceneLaunchNotice(&beat), 1);
    EXPECT_EQ(beat, 2.0); // the document launches on the next beat
    for (const Played& p : played) {
        if (p.event.kind != 0) continue;
        if (p.sample < 2 * 24000) EXPECT_EQ(p.event.key, 60) << p.sample;
        else EXPECT_EQ(p.event.key, 62) << p.sample;
    }
    const bool launched = std::any_of(played.begin(), played.end(), [](const Played& p) {
        return p.event.kind == 0 && p.event.key == 62 && p.sample == 2 * 24000;
    });
    EXPECT_TRUE(launched);
}

// Starting the transport: the step under the start position sounds at the first frame, once.
// A fresh engine gets its sample and configuration handed over before its first block (a
// restored project); an idle one has been running with the transport stopped.
TEST(SequencerEngineTest, TheStepAtTheTransportStartSoundsAtOnceAndOnce) {
    struct Case {
        const char* name;
        bool fresh;
        double startBeat;
        std::vector<int64_t> ons; // frames from the start, within the first half beat
    };
    const Case cases[] = {
        {"fresh engine at beat 0", true, 0.0, {0, 6000}},
        {"idle engine at beat 0", false, 0.0, {0, 6000}},
        // Step 5.25 is in progress at 5.3: played at once, then steps 5.5 and 5.75 on their frames.
        {"idle engine mid-step at beat 5.3", false, 5.3, {0, 4800, 10800}},
        {"fresh engine mid-step at beat 5.3", true, 5.3, {0, 4800, 10800}},
    };
    SequencerConfig config = decodeConfigBuffer(documentBuffer(0).data(), 6);
    config.trackCount = 1; // every sixteenth plays key 60 on channel 1 (slot 0)
    const SequencerConfigBuffer buffer = encodeConfigBuffer(config);
    const std::vector<float> sample = constantSamples(48000, 0.5f);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness harness;
        if (c.fresh) {
            harness.engine.sampler().loadSlotSample(0, sample.data(), static_cast<int32_t>(sample.size()), 48000.0);
        } else {
            harness.loadSample(0, sample);
            harness.runFor(4 * kEngineBlock);
        }
        harness.engine.sequencer().pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));

        harness.setPlaying(true, c.startBeat);
        std::vector<int64_t> ons;
        int64_t firstSound = -1;
        const auto halfBeat = static_cast<int64_t>(0.5 * kSamplesPerBeat);
        for (int64_t at = 0; at < halfBeat; at += kEngineBlock) {
            harness.run(kEngineBlock);
            for (const EngineEvent& e : harness.engine.events())
                if (e.origin == 1 && e.kind == 0 && at + e.offset < halfBeat) ons.push_back(at + e.offset);
            const float* left = harness.out(0, 0);
            for (int32_t i = 0; i < kEngineBlock && firstSound < 0; ++i)
                if (left[i] != 0.0f) firstSound = at + i;
        }
        EXPECT_EQ(ons, c.ons);
        EXPECT_EQ(firstSound, 0);
    }
}
