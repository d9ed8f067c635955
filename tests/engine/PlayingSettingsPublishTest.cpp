// What the engine publishes of its playing settings for a save on another thread: whatever a block
// changed that a host can see (a host's slot parameter or scene, a learned controller's setting or
// scene, a configuration from the editor side) is readable right after that very block, and a block
// that changes none of it publishes nothing.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/EngineHarness.h"

// A namespace of its own: the suite's sources are compiled together.
namespace kep::test::playing_settings_publish {
namespace {

constexpr int32_t kBlock = 64;
constexpr int32_t kPanController = 10;
constexpr int32_t kSceneController = 20;

uint32_t slotParameterId(int32_t slot, int32_t kind) { return static_cast<uint32_t>(100000 + 32 * slot + kind); }

// What plays now, as a save should read it.
PlayingSettings playing(const Engine& engine) {
    PlayingSettings p;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind)
            if (isSlotSettingKind(kind))
                p.slotValues[static_cast<size_t>(slot)][static_cast<size_t>(kind)] =
                    engine.sampler().settings().slots[static_cast<size_t>(slot)].valueForKind(kind);
    p.engineChanges = engine.sampler().engineChanges();
    p.configurationTaken = engine.sampler().configurationTaken();
    p.sceneLaunches = engine.sequencer().sceneLaunches();
    p.launchedScene = engine.sequencer().launchedScene();
    return p;
}

PlayingSettings published(const Engine& engine) {
    PlayingSettings p;
    bool settled = false;
    EXPECT_TRUE(engine.readPlayingSettings(p, settled));
    EXPECT_TRUE(settled) << "every configuration handed over was taken";
    return p;
}

void expectSame(const PlayingSettings& read, const PlayingSettings& plays) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(read.slotValues[static_cast<size_t>(slot)], plays.slotValues[static_cast<size_t>(slot)])
            << "slot " << slot;
    EXPECT_EQ(read.engineChanges, plays.engineChanges);
    EXPECT_EQ(read.configurationTaken, plays.configurationTaken);
    EXPECT_EQ(read.sceneLaunches, plays.sceneLaunches);
    EXPECT_EQ(read.launchedScene, plays.launchedScene);
}

// PAN and the sixth scene's launch are learned; slot s listens on channel s + 1.
void learn(EngineHarness& h) {
    std::array<int32_t, 27> mapping{};
    mapping[kKindPan] = kPanController;
    mapping[kKindScene1 + 5] = kSceneController;
    h.sampler().applyMidiMappings(mapping.data(), 27);
    h.run(kBlock);
}

// A configuration as the editor sends it, taken by the next block.
void sendConfig(EngineHarness& h, const std::function<void(SamplerSettings&)>& edit) {
    SamplerSettings settings = h.sampler().settings();
    edit(settings);
    const std::vector<int32_t> words = encodeConfig(settings);
    h.sampler().applyConfig(words.data(), static_cast<int32_t>(words.size()));
}

TEST(PlayingSettingsPublish, WhatABlockChangedIsReadableRightAfterIt) {
    using Step = std::function<void(EngineHarness&)>;
    struct Case {
        std::string source;
        std::vector<Step> blocks;  // what comes before each block
        std::function<void(const PlayingSettings& before, const PlayingSettings& after)> expect;
    };
    const Case cases[] = {
        {"a host's slot parameter",
         {[](EngineHarness& h) { h.parameter(slotParameterId(2, kKindLpf), 0.25); }},
         [](const PlayingSettings& before, const PlayingSettings& after) {
             EXPECT_EQ(after.slotValues[2][kKindLpf], 25);
             EXPECT_EQ(after.engineChanges, before.engineChanges + 1);
         }},
        {"the host's scene",
         {[](EngineHarness& h) { h.parameter(200000, 3 / 7.0); }},
         [](const PlayingSettings& before, const PlayingSettings& after) {
             EXPECT_EQ(after.sceneLaunches, before.sceneLaunches + 1);
             EXPECT_EQ(after.launchedScene, 3);
         }},
        {"a learned controller",
         {[](EngineHarness& h) { h.controller(2, kPanController, 0); }},
         [](const PlayingSettings&, const PlayingSettings& after) { EXPECT_EQ(after.slotValues[2][kKindPan], 0); }},
        {"a learned scene controller, whose launch the next block takes",
         {[](EngineHarness& h) { h.controller(0, kSceneController, 127); }, [](EngineHarness&) {}},
         [](const PlayingSettings& before, const PlayingSettings& after) {
             EXPECT_EQ(after.sceneLaunches, before.sceneLaunches + 1);
             EXPECT_EQ(after.launchedScene, 5);
         }},
        {"a configuration",
         {[](EngineHarness& h) { sendConfig(h, [](SamplerSettings& s) { s.slots[4].outputLevel = 33; }); }},
         [](const PlayingSettings& before, const PlayingSettings& after) {
             EXPECT_EQ(after.slotValues[4][kKindLevel], 33);
             EXPECT_EQ(after.configurationTaken, before.configurationTaken + 1);
         }},
        {"a configuration that changes no host parameter",
         {[](EngineHarness& h) { sendConfig(h, [](SamplerSettings& s) { s.slots[0].rootKey = 48; }); }},
         [](const PlayingSettings& before, const PlayingSettings& after) {
             EXPECT_EQ(after.slotValues, before.slotValues);
             EXPECT_EQ(after.configurationTaken, before.configurationTaken + 1);
         }},
        {"a configuration made before a host's change, which stands over it",
         {[](EngineHarness& h) { h.parameter(slotParameterId(1, kKindLevel), 0.5); },
          [](EngineHarness& h) {
              sendConfig(h, [](SamplerSettings& s) {
                  s.slots[1].outputLevel = 100;
                  s.slots[1].filterLpf = 60;
              });
          }},
         [](const PlayingSettings&, const PlayingSettings& after) {
             EXPECT_EQ(after.slotValues[1][kKindLevel], 50);
             EXPECT_EQ(after.slotValues[1][kKindLpf], 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EngineHarness h(48000.0, kBlock);
        learn(h);
        const PlayingSettings before = published(h.engine);
        expectSame(before, playing(h.engine));
        for (size_t block = 0; block < c.blocks.size(); ++block) {
            SCOPED_TRACE("block " + std::to_string(block));
            c.blocks[block](h);
            h.run(kBlock);
            expectSame(published(h.engine), playing(h.engine));
        }
        c.expect(before, published(h.engine));
    }
}

TEST(PlayingSettingsPublish, ABlockThatChangesNothingAHostCanSeePublishesNothing) {
    EngineHarness h(48000.0, kBlock);
    learn(h);
    h.loadSample(0, constantSamples(4800, 0.5f));
    const uint64_t start = h.engine.playingSettingsPublications();

    // Notes, a host parameter set to what it holds, a controller no one learned and a sample loaded
    // play on without a word for the save.
    h.noteOn(0, 60);
    h.parameter(slotParameterId(0, kKindLpf), 1.0);
    h.controller(0, kPanController + 1, 90);
    h.sampler().loadSlotSample(1, constantSamples(480, 0.25f).data(), 480, 48000.0);
    for (int32_t block = 0; block < 20; ++block) h.run(kBlock);
    ASSERT_GT(h.sampler().activeVoiceCount(), 0);
    EXPECT_EQ(h.engine.playingSettingsPublications(), start);

    h.parameter(slotParameterId(0, kKindLpf), 0.5);
    h.run(kBlock);
    EXPECT_EQ(h.engine.playingSettingsPublications(), start + 1);
    EXPECT_EQ(published(h.engine).slotValues[0][kKindLpf], 50);
}

} // namespace
} // namespace kep::test::playing_settings_publish
