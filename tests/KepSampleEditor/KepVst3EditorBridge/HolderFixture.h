#pragma once
// An editor holder with the real stores on a manual clock, in front of a real engine behind the
// shell's hook table. A few hooks are wrapped to count and keep what the editor sends.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/Sequencer/PresetJson.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "tests/engine/EngineHarness.h"
#include "tests/support/ProjectStates.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EngineHookTable.h"

namespace kep::testing {

// What the wrapped hooks saw; one recorder at a time (hooks are plain functions).
struct HookLog {
    KepVst3EngineHooks real{};
    std::vector<int> sampleSlots;                  // loadSlotSample, slot per call
    std::vector<std::vector<int32_t>> configs;     // applyConfig
    std::vector<std::string> sceneDocuments;       // setSceneLaunchDocument
    std::vector<std::vector<int32_t>> mappingRecords;  // applyMidiMappings
    std::vector<std::array<int32_t, 3>> parameterEdits;
    std::vector<int32_t> sceneEdits;
    std::vector<std::pair<double, double>> resizes;

    static HookLog*& current() {
        static HookLog* log = nullptr;
        return log;
    }
};

inline KepVst3EngineHooks wrappedHooks(const KepVst3EngineHooks& real) {
    KepVst3EngineHooks hooks = real;
    hooks.loadSlotSample = [](void* e, int32_t slot, const int32_t* samples, int32_t count, double rate) {
        HookLog::current()->sampleSlots.push_back(slot);
        HookLog::current()->real.loadSlotSample(e, slot, samples, count, rate);
    };
    hooks.applyConfig = [](void* e, const int32_t* values, int32_t count) {
        HookLog::current()->configs.emplace_back(values, values + count);
        HookLog::current()->real.applyConfig(e, values, count);
    };
    hooks.applyMidiMappings = [](void* e, const int32_t* values, int32_t count) {
        HookLog::current()->mappingRecords.emplace_back(values, values + count);
        HookLog::current()->real.applyMidiMappings(e, values, count);
    };
    hooks.setSceneLaunchDocument = [](void* e, const uint8_t* bytes, int32_t length) {
        HookLog::current()->sceneDocuments.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        HookLog::current()->real.setSceneLaunchDocument(e, bytes, length);
    };
    return hooks;
}

// A preset whose slot 1 holds an 800-frame sample "SAMPLE-A" and low-pass lpf.
inline SamplePreset presetWithSample(int64_t lpf) {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.presetName = "Restored";
    SampleSlot& slot = preset.slots[0];
    slot.sampleData = SampleBytes(wavOf(rampFrames(800)));
    slot.sampleID = "SAMPLE-A";
    slot.sampleLengthSmpl = 800;
    slot.sampleEndSmpl = 800;
    slot.filterLpf = lpf;
    return preset;
}

// The preset with the default sequencer document as a combined document of this format version.
inline std::string combinedDocument(const SamplePreset& preset, bool useSequencer, int64_t formatVersion = 1) {
    std::string text = *makeCombinedPresetDocument(encodeSamplePreset(preset),
                                                   PresetJson::encode(DrumsStore::defaultSequencerPreset()),
                                                   useSequencer);
    if (formatVersion != 1) {
        const std::string from = "\"format_version\":1";
        text.replace(text.find(from), from.size(), "\"format_version\":" + std::to_string(formatVersion));
    }
    return text;
}

class HolderTest : public ::testing::Test {
protected:
    ScopedStorage storage;
    platform::ManualRunLoop loop;
    platform::UserDefaults defaults{std::filesystem::path()};
    test::EngineHarness harness{48000.0, 512};
    HookLog log;
    KepVst3EngineHooks hooks{};
    std::shared_ptr<vst3::KepVst3EditorHolder> holder;

    void SetUp() override {
        vst3::EngineRegistry::shared().add(&harness.engine);
        log.real = vst3::buildEngineHooks(&harness.engine);
        HookLog::current() = &log;
        hooks = wrappedHooks(log.real);
        harness.engine.setParameterEditCallback([this](int32_t slot, int32_t kind, int32_t value) {
            log.parameterEdits.push_back({slot, kind, value});
        });
        harness.engine.setSceneEditCallback([this](int32_t scene) { log.sceneEdits.push_back(scene); });
        harness.engine.setResizeCallback([this](double w, double h) { log.resizes.emplace_back(w, h); });
    }
    void TearDown() override {
        if (holder) holder->invalidate();
        holder.reset();
        vst3::EngineRegistry::shared().remove(&harness.engine);
        HookLog::current() = nullptr;
    }

    vst3::KepVst3EditorHolder& open() {
        holder = vst3::KepVst3EditorHolder::create(hooks, loop, &defaults);
        holder->start(nullptr);
        loop.runPending();
        return *holder;
    }
    void tick() { loop.advance(vst3::KepVst3EditorHolder::kPollInterval); }
    std::string engineBlob() {
        const auto blob = harness.engine.processorState().presetBlob();
        return {blob.begin(), blob.end()};
    }
    // The host restores a project whose preset blob is this document.
    void restoreIntoEngine(const std::string& document) {
        const std::vector<uint8_t> state = test::stateHolding(document);
        ASSERT_TRUE(harness.engine.readProcessorState(state.data(), static_cast<int64_t>(state.size())));
    }
    // The host saves: the engine asks the editor's provider, then writes its state.
    std::string savedBlob() {
        std::vector<uint8_t> state;
        harness.engine.writeProcessorState(state);
        return engineBlob();
    }
};

} // namespace kep::testing
