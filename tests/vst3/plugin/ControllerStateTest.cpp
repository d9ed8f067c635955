// A host restores a project, shows the controller the same state, then sends the controller's
// values of every automatable parameter back in the first block, as a DAW does: the project still
// plays as it came, because the controller holds the slot settings and the scene the project holds.
// A state the processor refuses leaves the controller's values as they were; a slot entry the
// reader cannot read costs that slot only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/SlotSettings.h"
#include "Shared/SamplePresetJson.h"
#include "tests/support/AutomatableParameters.h"
#include "tests/support/DamagedStates.h"
#include "tests/support/SlotEntries.h"
#include "tests/support/StateParts.h"
#include "tests/support/TestPaths.h"
#include "tests/vst3/plugin/PluginTestSupport.h"
#include "tests/vst3/plugin/ShapedKitState.h"
#include "vst3/KepSampleIds.h"
#include "vst3/support/MemoryStream.h"

// A namespace of its own: the suite's sources are compiled together with the other plug-in tests.
namespace controller_state {
namespace {

using namespace kep;
using namespace kep::vst3;

constexpr int32 kBlock = 256;
constexpr int kBlocks = 190;  // about a second at 48 kHz

double plainValue(IEditController* controller, ParamID id) {
    return controller->normalizedParamToPlain(id, controller->getParamNormalized(id));
}

// The controller's slot parameters hold the settings of these slot objects.
void expectSlotParameters(IEditController* controller, const nlohmann::json& slots) {
    const std::pair<const char*, int32> fields[] = {
        {"output_pan", kKindPan},   {"coarse", kKindCoarse},       {"env_release", kKindRelease},
        {"filter_lpf", kKindLpf},   {"output_level", kKindLevel},  {"sample_start_pm", kKindStart},
        {"sample_end_pm", kKindEnd}, {"lfo_rate", kKindSpeed},     {"mute", kKindMute}};
    for (int32 slot = 0; slot < kSlotCount; ++slot) {
        for (const auto& [key, kind] : fields) {
            const nlohmann::json& value = slots[static_cast<size_t>(slot)][key];
            const double expected = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>();
            EXPECT_EQ(plainValue(controller, slotParameterId(slot, kind)), expected) << "slot " << slot << " " << key;
        }
    }
}

// The main output of the restored state with the kick (slot 1) and the snare (slot 2) struck at once;
// with echo, every automatable parameter's controller value goes to the processor in the first block.
std::vector<std::vector<float>> render(PluginModule& module, const std::vector<uint8_t>& state, bool echo) {
    PluginInstance plugin(module);
    plugin.setState(state);
    plugin.startProcessing(48000.0, kBlock, 1 /* offline */);
    HostProcessData& process = plugin.processData();
    if (echo) {
        for (const ParamID id : kep::test::automatableParameters())
            process.inputChanges().addPoint(id, 0, plugin.controller()->getParamNormalized(id));
    }
    process.inputEvents().addNoteOn(0, 0, 60, 0.8f);
    process.inputEvents().addNoteOn(0, 1, 60, 0.8f);
    std::vector<std::vector<float>> audio(2);
    for (int block = 0; block < kBlocks; ++block) {
        EXPECT_EQ(plugin.processBlock(kBlock), kResultOk);
        for (int c = 0; c < 2; ++c) {
            const float* channel = process.channel(kOutput, 0, c);
            audio[static_cast<size_t>(c)].insert(audio[static_cast<size_t>(c)].end(), channel, channel + kBlock);
        }
    }
    plugin.stopProcessing();
    EXPECT_TRUE(plugin.shutdown().empty());
    return audio;
}

} // namespace

TEST(ControllerState, AHostSendingTheControllersValuesBackAfterARestorePlaysTheProjectAsItCame) {
    PluginModule module(kep::test::sampleBundle());
    const std::vector<uint8_t> state = kep::test::shapedKitState();
    const auto asItCame = render(module, state, false);
    float peak = 0;
    for (const float sample : asItCame[0]) peak = std::max(peak, std::abs(sample));
    ASSERT_GT(peak, 0.01f) << "the kit sounds";
    EXPECT_TRUE(render(module, state, true) == asItCame) << "the echo changed what plays";

    PluginInstance plugin(module);
    plugin.setState(state);
    IEditController* controller = plugin.controller();
    expectSlotParameters(controller, nlohmann::json::parse(kep::test::blobOf(state))["kep_sample"]["slots"]);
    EXPECT_EQ(plainValue(controller, slotParameterId(0, kKindPan)), 0.0);
    EXPECT_EQ(plainValue(controller, kSceneParameterId), 3.0);
    EXPECT_TRUE(plugin.shutdown().empty());
}

// Null in place of slot 3 in the project's slot list: the controller holds the other slots'
// settings and slot 3's defaults, as the processor plays them; a whole number written as a float
// is the number.
TEST(ControllerState, AnEntryThatIsNoSlotGivesThatSlotItsDefaultsAndTheOthersTheirSettings) {
    PluginModule module(kep::test::sampleBundle());
    const std::vector<uint8_t> shaped = kep::test::shapedKitState();
    nlohmann::json first = kep::test::slotEntryOf(shaped, 0);
    first["output_pan"] = 33.0;
    const std::vector<uint8_t> state = kep::test::withSlotEntry(kep::test::withSlotEntry(shaped, 2, nullptr), 0, first);
    PluginInstance plugin(module);
    plugin.setState(state);
    nlohmann::json slots = nlohmann::json::parse(kep::test::blobOf(shaped))["kep_sample"]["slots"];
    slots[0]["output_pan"] = 33;
    slots[2] = sampleSlotToJson(makeDefaultSampleSlot(3, 62));
    expectSlotParameters(plugin.controller(), slots);
    EXPECT_EQ(plainValue(plugin.controller(), kSceneParameterId), 3.0);
    EXPECT_TRUE(plugin.shutdown().empty());
}

TEST(ControllerState, AStateTheProcessorRefusesLeavesTheControllersValues) {
    PluginModule module(kep::test::sampleBundle());
    const std::vector<uint8_t> good = kep::test::shapedKitState();
    PluginInstance plugin(module);
    plugin.setState(good);
    IEditController* controller = plugin.controller();
    const std::vector<ParamID> ids = kep::test::automatableParameters();
    std::vector<double> before;
    for (const ParamID id : ids) before.push_back(controller->getParamNormalized(id));

    int refused = 0;
    for (const kep::test::DamagedState& damaged : kep::test::damagedStates(good)) {
        if (plugin.offerState(damaged.bytes) == kResultOk) continue;
        ++refused;
        SCOPED_TRACE(damaged.label);
        // Some hosts show the controller the state the processor refused.
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(damaged.bytes));
        EXPECT_EQ(controller->setComponentState(stream->stream()), kResultOk);
        for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(controller->getParamNormalized(ids[i]), before[i]) << ids[i];
    }
    EXPECT_GT(refused, 10);
    EXPECT_TRUE(plugin.shutdown().empty());
}

} // namespace controller_state
