// Scenes the engine launches itself with no editor open. A learned scene controller's scene becomes
// the engine's current scene, as the host's "Scene" would, the host's parameter is told, and a save
// holds it as the document's current scene and as the pattern the sequencer plays. A scene the host
// sets while the transport stands is the pattern that plays when it starts, unless an editor is open
// to take it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/SequencerDocument.h"
#include "tests/engine/EngineHarness.h"
#include "tests/support/StateParts.h"
#include "tests/tools/FourScenes.h"

namespace kep::test {
namespace {

// The engine's own state of a project standing on its first scene, restored.
void restoreFourScenes(EngineHarness& h, std::string& steps) {
    steps = fourScenes();
    const std::string onFourth = "\"current_scene_index\": 3";
    steps.replace(steps.find(onFourth), onFourth.size(), "\"current_scene_index\": 0");
    const std::string blob = R"({"format_version": 1, "kep_sample": {"slots": []}, "kep_steps": )" + steps + "}";
    h.engine.processorState().pushPresetBlob(reinterpret_cast<const uint8_t*>(blob.data()),
                                             static_cast<int32_t>(blob.size()));
    std::vector<uint8_t> state;
    h.engine.writeProcessorState(state);
    ASSERT_TRUE(h.engine.readProcessorState(state.data(), static_cast<int64_t>(state.size())));
}

SceneLaunchSet scenesOf(const std::string& steps) {
    SceneLaunchSet scenes;
    EXPECT_TRUE(parseSceneLaunchDocument(reinterpret_cast<const uint8_t*>(steps.data()), steps.size(), scenes));
    return scenes;
}

// The notes the sequencer plays over two bars from the transport's start, by frame.
std::vector<std::pair<int64_t, int32_t>> playedNotes(EngineHarness& h) {
    h.setPlaying(true);
    std::vector<std::pair<int64_t, int32_t>> notes;
    for (int64_t block = 0; block < 375; ++block) {
        h.run(256);
        for (const EngineEvent& e : h.engine.events())
            if (e.origin == 1 && e.kind == 0) notes.emplace_back(block * 256 + e.offset, e.channel * 128 + e.key);
    }
    return notes;
}

TEST(ScenesWithoutEditor, ASceneALearnedControllerLaunchedIsTheSavesCurrentScene) {
    EngineHarness h;
    std::string steps;
    restoreFourScenes(h, steps);
    std::vector<uint8_t> before;
    h.engine.writeProcessorState(before);

    // Controller 20 is learned on the fourth scene's launch.
    std::vector<int32_t> mappings(27, 0);
    mappings[kKindScene1 + 3] = 20;
    h.sampler().applyMidiMappings(mappings.data(), static_cast<int32_t>(mappings.size()));
    h.engine.setActive(true);
    h.setPlaying(true);
    // Blocks until the sequencer has the transport running, at most a second of them.
    for (int block = 0; block < 190 && !h.engine.sequencer().isTransportMoving(); ++block) h.run(256);
    ASSERT_TRUE(h.engine.sequencer().isTransportMoving());
    h.controller(0, 20, 127);
    h.run(256);
    // The launch it asks for is taken by the next block, which tells the host's "Scene" of it.
    h.host.beginBlock(256);
    h.engine.process(h.host.data());
    const vst3::ParameterChangesView told(h.host.outputChanges().parameterChanges());
    ASSERT_EQ(told.count(), 1);
    int32_t offset = -1;
    double value = -1;
    ASSERT_TRUE(told.queue(0).point(0, offset, value));
    EXPECT_EQ(told.queue(0).parameterId(), 200000u);
    EXPECT_DOUBLE_EQ(value, 3 / 7.0);
    h.host.endBlock();
    EXPECT_EQ(h.engine.sequencer().currentScene(), 3);
    // Blocks until the transport has passed the beat the launch was scheduled on, at most four bars.
    double launchBeat = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(h.engine.sequencer().popSceneLaunchNotice(&launchBeat), 3);
    ASSERT_TRUE(std::isfinite(launchBeat)) << "the launch was scheduled";
    for (int block = 0; block < 3000 && h.engine.sequencer().beatPosition() <= launchBeat; ++block) h.run(256);
    ASSERT_GT(h.engine.sequencer().beatPosition(), launchBeat);

    std::vector<uint8_t> saved;
    h.engine.writeProcessorState(saved);
    nlohmann::json expected = nlohmann::json::parse(blobOf(before));
    expected["kep_steps"]["current_scene_index"] = 3;
    EXPECT_EQ(nlohmann::json::parse(blobOf(saved)), expected);
    const SceneLaunchSet scenes = scenesOf(steps);
    const std::vector<uint8_t> block = sequencerBlockOf(saved);
    ASSERT_EQ(le32(block, 32), scenes.buffers[3].size());
    for (size_t i = 0; i < scenes.buffers[3].size(); ++i)
        ASSERT_EQ(static_cast<int32_t>(le32(block, 36 + 4 * i)), scenes.buffers[3][i]) << "word " << i;
}

TEST(ScenesWithoutEditor, AHostsSceneWhileTheTransportStandsIsWhatPlaysWhenItStarts) {
    // Each engine plays the project's first scene, as a restored project's sequencer block says.
    const auto standing = [](EngineHarness& h, std::string& steps) {
        restoreFourScenes(h, steps);
        const SceneLaunchSet scenes = scenesOf(steps);
        h.engine.sequencer().pushConfigBuffer(scenes.buffers[0].data(), static_cast<int64_t>(scenes.buffers[0].size()));
        h.engine.setActive(true);
        h.run(256);
    };
    std::string steps;
    EngineHarness onFourth;
    standing(onFourth, steps);
    const SceneLaunchSet scenes = scenesOf(steps);
    onFourth.engine.sequencer().pushConfigBuffer(scenes.buffers[3].data(), static_cast<int64_t>(scenes.buffers[3].size()));
    const auto fourthScene = playedNotes(onFourth);
    EngineHarness onFirst;
    standing(onFirst, steps);
    const auto firstScene = playedNotes(onFirst);
    ASSERT_FALSE(fourthScene.empty());
    ASSERT_NE(fourthScene, firstScene);

    const struct {
        const char* label;
        bool editorOpen;
    } cases[] = {{"no editor", false}, {"an editor open, which takes the scene itself", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EngineHarness h;
        standing(h, steps);
        const auto provide = [](void*) { return int32_t{0}; };
        const auto copy = [](void*, uint8_t*, int32_t) { return int32_t{0}; };
        if (c.editorOpen) h.engine.processorState().setBlobProvider(&h, provide, copy);
        h.parameter(200000, 3 / 7.0);
        h.run(256);
        EXPECT_EQ(h.engine.sequencer().currentScene(), 3);
        EXPECT_EQ(playedNotes(h), c.editorOpen ? firstScene : fourthScene);
    }
}

} // namespace
} // namespace kep::test
