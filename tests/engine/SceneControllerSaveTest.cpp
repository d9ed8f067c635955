// A learned scene controller launches a scene with no editor open: it becomes the engine's current
// scene, as the host's "Scene" would, the host's parameter is told, and a save holds it as the
// document's current scene and as the pattern the sequencer plays.

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(SceneControllerSave, ASceneALearnedControllerLaunchedIsTheSavesCurrentScene) {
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
    h.runFor(4096);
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
    h.runFor(48000);
    EXPECT_EQ(h.engine.sequencer().currentScene(), 3);

    std::vector<uint8_t> saved;
    h.engine.writeProcessorState(saved);
    nlohmann::json expected = nlohmann::json::parse(blobOf(before));
    expected["kep_steps"]["current_scene_index"] = 3;
    EXPECT_EQ(nlohmann::json::parse(blobOf(saved)), expected);
    SceneLaunchSet scenes;
    ASSERT_TRUE(parseSceneLaunchDocument(reinterpret_cast<const uint8_t*>(steps.data()), steps.size(), scenes));
    const std::vector<uint8_t> block = sequencerBlockOf(saved);
    ASSERT_EQ(le32(block, 32), scenes.buffers[3].size());
    for (size_t i = 0; i < scenes.buffers[3].size(); ++i)
        ASSERT_EQ(static_cast<int32_t>(le32(block, 36 + 4 * i)), scenes.buffers[3][i]) << "word " << i;
}

} // namespace
} // namespace kep::test
