// The engine behind the plug-in, driven through the hook record exactly as the editor bridge does
// it, in the probe module (the plug-in's code with a bridge that keeps the record): samples and
// notes on their output buses, scene automation, the hidden MIDI parameters, edits reported to the
// host, the bridge calls after connect and restore, and engines that go away in any order.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/vst3/plugin/PluginTestSupport.h"
#include "vst3/support/HostApplication.h"
#include "vst3/support/MemoryStream.h"
#include "tests/support/TestPaths.h"

using namespace kep;
using namespace kep::vst3;
using kep::test::Probe;

namespace {

constexpr FUID kEngineProcessorId{0x9DB38220, 0xFAADC05B, 0xB7D1EDD6, 0xAB580D8A};
constexpr FUID kEngineControllerId{0xD1E643DA, 0x3EC5999A, 0x201BBA48, 0xF08B6940};
// Blocks are 256 frames at 48 kHz, so at 120 bpm one beat of 24000 frames takes 93.75 blocks, and
// the scene tests count blocks from these two numbers.
constexpr int32_t kEngineBlock = 256;
constexpr double kEngineRate = 48000;

class PluginEngineTest : public ::testing::Test {
protected:
    // Each test gets its own module loaded from the probe bundle, with a Probe around it;
    // configure's first argument is the editor height the bridge answers, and 0 makes views fall
    // back to their default height.
    void SetUp() override {
        module_ = std::make_unique<PluginModule>(kep::test::probeBundle());
        probe_ = std::make_unique<Probe>(*module_);
        probe_->configure(0, true);
    }
    // The probe is dropped before the module is unloaded, and unload must report an empty list.
    void TearDown() override {
        probe_.reset();
        EXPECT_EQ(module_->unload(), std::vector<std::string>{});
    }

    // A new instance; the probe's hook record is then the one for its engine.
    std::unique_ptr<PluginInstance> instance() { return std::make_unique<PluginInstance>(*module_); }
    // A later connect replaces this record, so tests copy it by value (const KepVst3EngineHooks h
    // = hooks()) to keep calling the engine they started with.
    const KepVst3EngineHooks& hooks() const { return probe_->hooks(); }

    // An ASSERT failure here returns only from this helper; the calling test goes on running after
    // it.
    static void playBlocks(PluginInstance& plugin, int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(plugin.processBlock(kEngineBlock), kResultOk);
    }

    std::unique_ptr<PluginModule> module_;
    std::unique_ptr<Probe> probe_;
};

// The engine address the processor announced, read from the host's message log.
int64_t announcedEngine(const PluginInstance& plugin) {
    // The first log line with the marker wins; the 10 characters skipped are the length of
    // "enginePtr=", and std::stoll reads the decimal digits after it. With no such line the result
    // is 0, which never matches a real engine.
    for (const std::string& line : plugin.messageLog()) {
        const size_t at = line.find("enginePtr=");
        if (at != std::string::npos) return std::stoll(line.substr(at + 10));
    }
    return 0;
}

// A processor and a controller made by the factory and connected directly, without host proxies,
// so that a test can release them in any order.
struct DirectPair {
    explicit DirectPair(PluginModule& module) {
        // adopt takes over the reference that new and createInstance hand back, so the IPtr
        // members are the only owners.
        host = IPtr<HostApplication>::adopt(new HostApplication("test"));
        handler = IPtr<HostComponentHandler>::adopt(new HostComponentHandler);
        void* obj = nullptr;
        module.factory()->createInstance(kEngineProcessorId.data(), IComponent::iid.data(), &obj);
        processor = IPtr<IComponent>::adopt(static_cast<IComponent*>(obj));
        obj = nullptr;
        module.factory()->createInstance(kEngineControllerId.data(), IEditController::iid.data(), &obj);
        controller = IPtr<IEditController>::adopt(static_cast<IEditController*>(obj));
        // Both sides are initialised and the controller gets its handler before connecting, so
        // edits sent once the engine is announced have somewhere to go.
        processor->initialize(host->unknown());
        controller->initialize(host->unknown());
        controller->setComponentHandler(handler->componentHandler());
        IPtr<IConnectionPoint> p = queryAs<IConnectionPoint>(processor.get());
        IPtr<IConnectionPoint> c = queryAs<IConnectionPoint>(controller.get());
        c->connect(p.get());
        p->connect(c.get());
    }
    // Both directions are disconnected before terminate, and the controller side is skipped when
    // the controller is already gone. When terminate is false, the processor is released without
    // being terminated.
    void endProcessor(bool terminate) {
        if (!processor) return;
        IPtr<IConnectionPoint> p = queryAs<IConnectionPoint>(processor.get());
        IPtr<IConnectionPoint> c = queryAs<IConnectionPoint>(controller.get());
        if (c) c->disconnect(p.get());
        p->disconnect(c.get());
        p.reset();
        if (terminate) processor->terminate();
        processor.reset();
    }
    // The handler is cleared after terminate, whether or not terminate ran, so a controller
    // released without it still lets go of the host handler.
    void endController(bool terminate) {
        if (!controller) return;
        if (processor) {
            IPtr<IConnectionPoint> p = queryAs<IConnectionPoint>(processor.get());
            IPtr<IConnectionPoint> c = queryAs<IConnectionPoint>(controller.get());
            p->disconnect(c.get());
            c->disconnect(p.get());
        }
        if (terminate) controller->terminate();
        controller->setComponentHandler(nullptr);
        controller.reset();
    }

    IPtr<HostApplication> host;
    IPtr<HostComponentHandler> handler;
    IPtr<IComponent> processor;
    IPtr<IEditController> controller;
};

} // namespace

TEST_F(PluginEngineTest, ConnectingHandsTheBridgeACompleteRecordForTheAnnouncedEngine) {
    // No instance exists yet, so the probe has received no record.
    EXPECT_FALSE(probe_->hasHooks());
    auto plugin = instance();
    EXPECT_EQ(probe_->count("pushMappings"), 1) << "the saved MIDI mappings go to the engine once connected";
    const KepVst3EngineHooks& record = hooks();
    EXPECT_NE(record.engine, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t>(record.engine), announcedEngine(*plugin));
    // Every one of the 64 functions is set.
    void* fields[65];
    // The record is viewed as 65 pointer-sized words: word 0 is the engine, words 1 to 64 are the
    // functions. The static_assert fails the build if the header's size ever differs.
    static_assert(sizeof fields == sizeof(KepVst3EngineHooks));
    std::memcpy(fields, &record, sizeof fields);
    // Counting starts at 1 because word 0 is the engine pointer, which is checked on its own
    // above.
    for (int i = 1; i < 65; ++i) EXPECT_NE(fields[i], nullptr) << "function " << i;
    EXPECT_EQ(record.captureMaxFrames(record.engine), 960000);
}

extern "C" size_t kepHookRecordSizeInC(void);
extern "C" size_t kepHookFieldWordInC(int which);

TEST(EngineHookHeaderTest, CAndCppSeeOneLayout) {
    EXPECT_EQ(kepHookRecordSizeInC(), sizeof(KepVst3EngineHooks));
    EXPECT_EQ(kepHookRecordSizeInC(), 65 * sizeof(void*));
    // Each sampled field must sit at the word that matches its number in the C translation unit.
    // Together with the size check, this means C and C++ agree on the field order for these points
    // along the record.
    for (int field : {1, 15, 31, 46, 56, 58, 59, 60, 61, 63, 64}) EXPECT_EQ(kepHookFieldWordInC(field), static_cast<size_t>(field)) << field;
}

TEST_F(PluginEngineTest, ASampleLoadedThroughTheHooksSoundsOnItsSlotsOutputBus) {
    struct Case {
        int32_t slot;
        int32_t output;  // 0 "Stereo Out", 1..5 "Out 1".."Out 5"
    };
    // The cases cover the main bus (0) and several "Out" buses, each reached by a different slot.
    for (const Case c : {Case{0, 0}, Case{1, 3}, Case{5, 5}, Case{2, 1}}) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " on output bus " << c.output);
        auto plugin = instance();
        const KepVst3EngineHooks h = hooks();
        // The host transport runs: keep the default pattern's first step out of the silence check.
        h.setEnabled(h.engine, false);
        plugin->startProcessing(kEngineRate, kEngineBlock, kRealtime);

        // The chosen slot is routed to its bus, and its length and end are both 48000 frames, one
        // second at the engine rate.
        std::array<SlotSettings, kSlotCount> slots = test::defaultSlots();
        SlotSettings& settings = slots[static_cast<size_t>(c.slot)];
        settings.output = c.output;
        settings.sampleLengthSmpl = 48000;
        settings.sampleEndSmpl = 48000;
        const std::vector<int32_t> config = test::engineConfig(slots);
        h.applyConfig(h.engine, config.data(), static_cast<int32_t>(config.size()));
        const std::vector<int32_t> sample = test::sampleBits(std::vector<float>(48000, 0.5f));
        h.loadSlotSample(h.engine, c.slot, sample.data(), static_cast<int32_t>(sample.size()), kEngineRate);
        // Two blocks with the sample loaded but no note must leave all six buses silent, so any
        // later sound comes from the note.
        playBlocks(*plugin, 2);
        for (int32_t bus = 0; bus < 6; ++bus) EXPECT_EQ(test::peak(plugin->processData(), bus, 0, kEngineBlock), 0.0f);

        // Slot n listens on MIDI channel n + 1 at key 60 + n.
        plugin->processData().inputEvents().addNoteOn(10, static_cast<int16>(c.slot), static_cast<int16>(60 + c.slot), 1.0f);
        ASSERT_EQ(plugin->processBlock(kEngineBlock), kResultOk);
        for (int32_t bus = 0; bus < 6; ++bus) {
            const float left = test::peak(plugin->processData(), bus, 0, kEngineBlock);
            const float right = test::peak(plugin->processData(), bus, 1, kEngineBlock);
            // Only the slot's own bus carries the sample, on both channels; every other bus must
            // be exactly silent.
            if (bus == c.output) {
                EXPECT_GT(left, 0.05f) << "bus " << bus;
                EXPECT_GT(right, 0.05f) << "bus " << bus;
            } else {
                EXPECT_EQ(left + right, 0.0f) << "bus " << bus;
            }
        }
        // The editor sees the slot sounding and the incoming note.
        EXPECT_NE(h.slotActivityMask(h.engine) & (1 << c.slot), 0);
        uint8_t status = 0, key = 0, velocity = 0;
        double beat = 0;
        // The note-on (0x90 with the slot's channel in the low nibble) is queued once. Velocity
        // 1.0 arrives as 127, and after it the queue is empty.
        ASSERT_EQ(h.popIncomingMIDIMessageWithBeat(h.engine, &status, &key, &velocity, &beat), 1);
        EXPECT_EQ(status, 0x90 | c.slot);
        EXPECT_EQ(key, 60 + c.slot);
        EXPECT_EQ(velocity, 127);
        EXPECT_EQ(h.popIncomingMIDIMessage(h.engine, &status, &key, &velocity), 0);
        plugin->stopProcessing();
    }
}

TEST_F(PluginEngineTest, HostSceneAutomationLaunchesTheRestoredScenes) {
    auto plugin = instance();
    // The count is taken after the instance exists, so only the setState below is measured; the
    // restore bumps it by one and sets the blob generation to 1.
    const int restores = probe_->count("applyRestored");
    ASSERT_NO_THROW(plugin->setState(test::writtenState(test::combinedBlob(), 0, 0)));
    EXPECT_EQ(probe_->count("applyRestored"), restores + 1);
    const KepVst3EngineHooks h = hooks();
    EXPECT_EQ(h.restoredBlobGeneration(h.engine), 1u);
    std::vector<uint8_t> blob(static_cast<size_t>(h.presetBlobSize(h.engine)));
    ASSERT_EQ(h.copyPresetBlob(h.engine, blob.data(), static_cast<int32_t>(blob.size())), static_cast<int32_t>(blob.size()));
    EXPECT_EQ(std::string(blob.begin(), blob.end()), test::combinedBlob());

    // 120 bpm at 48 kHz: 24000 frames per beat; the host plays from beat 0.
    plugin->startProcessing(kEngineRate, kEngineBlock, kRealtime);
    // 24000 * 11 / 10 / 256 is 103 blocks, 26368 frames, about 1.1 beats, so the next beat
    // boundary is beat 2.
    playBlocks(*plugin, 24000 * 11 / 10 / kEngineBlock);
    EXPECT_EQ(h.isTransportMoving(h.engine), 1);
    // Every active-note bit on the first channel other than key 60 must be clear.
    EXPECT_EQ(h.currentActiveNotesLow(h.engine, 0) & ~(uint64_t{1} << 60), 0u) << "scene 1 plays key 60 only";
    // -1 means no scene launch is waiting.
    EXPECT_EQ(h.popSceneLaunchNotice(h.engine, nullptr), -1);

    // The host automates "Scene" to scene 2 (normalised 1/7).
    plugin->processData().inputChanges().addPoint(200000, 0, 1.0 / 7.0);
    ASSERT_EQ(plugin->processBlock(kEngineBlock), kResultOk);
    double beat = 0;
    EXPECT_EQ(h.popSceneLaunchNotice(h.engine, &beat), 1);
    EXPECT_EQ(beat, 2.0) << "the document launches scenes on the next beat";
    // Past beat 2 the launched scene plays its own note.
    playBlocks(*plugin, 24000 / kEngineBlock);
    EXPECT_NE(h.currentActiveNotesLow(h.engine, 0) & (uint64_t{1} << 62), 0u);
    // Setting the scene the host already chose launches nothing.
    plugin->processData().inputChanges().addPoint(200000, 0, 1.0 / 7.0);
    ASSERT_EQ(plugin->processBlock(kEngineBlock), kResultOk);
    EXPECT_EQ(h.popSceneLaunchNotice(h.engine, nullptr), -1);
}

TEST_F(PluginEngineTest, HiddenMidiParametersArriveAsControllersAndPitchBend) {
    auto plugin = instance();
    const KepVst3EngineHooks h = hooks();
    plugin->startProcessing(kEngineRate, kEngineBlock, kRealtime);
    playBlocks(*plugin, 1);
    // 0 means no controller has arrived yet.
    EXPECT_EQ(h.lastCCSeen(h.engine), 0);

    struct Case {
        int32_t channel, controller;
        bool seen;
    };
    // Controllers 0 to 127 are counted; 128 and 129 are not controllers.
    for (const Case c : {Case{2, 74, true}, Case{15, 1, true}, Case{0, 128, false}, Case{4, 129, false}}) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " controller " << c.controller);
        const int32_t before = h.lastCCSeen(h.engine);
        // Hidden MIDI parameters are numbered 1000 + 130 * channel + controller; for example,
        // channel 2, controller 74 is parameter 1334, set at sample offset 5.
        plugin->processData().inputChanges().addPoint(static_cast<ParamID>(1000 + 130 * c.channel + c.controller), 5, 1.0);
        ASSERT_EQ(plugin->processBlock(kEngineBlock), kResultOk);
        const int32_t after = h.lastCCSeen(h.engine);
        if (c.seen) {
            EXPECT_NE(after, before);
            // The low 16 bits hold channel << 8 | controller, so channel 2, controller 74 reads
            // 0x024A.
            EXPECT_EQ(after & 0xFFFF, (c.channel << 8) | c.controller);
        } else {
            EXPECT_EQ(after, before) << "aftertouch and pitch bend are no controllers";
        }
    }

    // A controller learned for scene 3 launches it when the host sends it.
    int32_t mappings[27] = {};
    // Entry 18 + 2 belongs to the third scene (index 2) and learns controller 20. Parameter 1000 +
    // 20 below is channel 0, controller 20.
    mappings[18 + 2] = 20;
    h.applyMidiMappings(h.engine, mappings, 27);
    playBlocks(*plugin, 1);
    plugin->processData().inputChanges().addPoint(1000 + 20, 0, 1.0);
    // The controller arrives in this block; the launch it asks for starts the next one.
    playBlocks(*plugin, 2);
    // The launch waits one block after the controller, so two blocks are played before the notice
    // shows index 2.
    EXPECT_EQ(h.popSceneLaunchNotice(h.engine, nullptr), 2);
}

TEST_F(PluginEngineTest, EditsReportedThroughTheHooksBecomeHostEdits) {
    auto plugin = instance();
    const KepVst3EngineHooks h = hooks();
    struct Case {
        const char* label;
        // Slot parameters are numbered 100000 + 32 * slot + kind: slot 2, kind 13 gives 100077,
        // and slot 5, kind 26 gives 100186.
        int32_t slot, kind, value;  // kind -1: a scene edit of scene `value`
        std::vector<std::pair<ParamID, double>> edits;
    };
    // No host edit is sent for a repeated value, a default, a value already held, scene kinds,
    // unused kinds, or slots outside 0 to 5. Values past the range are clamped, so 500 gives 1.0.
    // Scene edits go to 200000 as value / 7, for scenes 0 to 7 only.
    const Case cases[] = {
        {"pan of slot 3", 2, 13, 75, {{100077, 0.75}}},
        {"the same value again", 2, 13, 75, {}},
        {"the default value", 2, 12, 100, {}},
        {"coarse at its minimum", 0, 0, -12, {{100000, 0.0}}},
        {"solo of slot 6", 5, 26, 1, {{100186, 1.0}}},
        {"beyond the range", 1, 1, 500, {{100000 + 32 + 1, 1.0}}},
        {"a scene kind", 1, 20, 5, {}},
        {"an unused kind", 1, 27, 5, {}},
        {"slot 7", 6, 0, 3, {}},
        {"slot -1", -1, 0, 3, {}},
        {"scene 8", 0, -1, 7, {{200000, 1.0}}},
        {"scene 4", 0, -1, 3, {{200000, 3.0 / 7.0}}},
        {"scene 9", 0, -1, 8, {}},
        {"scene -1", 0, -1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.kind < 0) h.sendSceneEdit(h.engine, c.value);
        else h.sendParameterEdit(h.engine, c.slot, c.kind, c.value);
        // takePending empties the handler's queue, so each case sees only its own edits.
        const auto edits = plugin->handler().takePending();
        ASSERT_EQ(edits.size(), c.edits.size());
        for (size_t i = 0; i < edits.size(); ++i) {
            EXPECT_EQ(edits[i].first, c.edits[i].first);
            EXPECT_DOUBLE_EQ(edits[i].second, c.edits[i].second);
            // The controller's own parameter also holds the new normalised value, not just the
            // host.
            EXPECT_DOUBLE_EQ(plugin->controller()->getParamNormalized(edits[i].first), c.edits[i].second);
        }
        EXPECT_EQ(plugin->handler().openEdits(), 0) << "each edit is begun and ended";
    }
    // The first case writes the first three log lines: begin, perform and end for parameter
    // 100077.
    const std::vector<std::string>& log = plugin->handler().log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "begin edit 100077");
    EXPECT_EQ(log[1], "perform edit 100077 = 0.750000");
    EXPECT_EQ(log[2], "end edit 100077");
}

TEST_F(PluginEngineTest, OnlyAcceptedStatesReachTheBridge) {
    auto plugin = instance();
    const KepVst3EngineHooks h = hooks();
    const int before = probe_->count("applyRestored");
    auto set = [&](const std::vector<uint8_t>& bytes) {
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));
        return plugin->component()->setState(stream->stream());
    };
    // A 13-byte stream that is not a state is refused.
    EXPECT_EQ(set({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), kResultFalse);
    // An empty stream is accepted, but it reaches neither the bridge nor the blob generation.
    EXPECT_EQ(set({}), kResultOk);
    EXPECT_EQ(probe_->count("applyRestored"), before);
    EXPECT_EQ(h.restoredBlobGeneration(h.engine), 0u);
    // A blob that is JSON but no preset document is refused before the bridge sees it.
    EXPECT_EQ(set(test::bareState("{}", 0, 0)), kResultFalse);
    EXPECT_EQ(probe_->count("applyRestored"), before);
    // An object with a "slots" array is enough for a preset document, and it is the first state to
    // reach the bridge.
    EXPECT_EQ(set(test::bareState(R"({"slots": []})", 0, 0)), kResultOk);
    EXPECT_EQ(probe_->count("applyRestored"), before + 1);
    EXPECT_EQ(h.restoredBlobGeneration(h.engine), 1u);
}

TEST_F(PluginEngineTest, OnlyAFreshInstanceGetsTheStartingDocumentAndOnlyOnce) {
    auto plugin = instance();
    EXPECT_EQ(probe_->count("applyStarting"), 1) << "a new instance asks the bridge for its starting document";

    // Connected again, or connected after the host restored a state: nothing more.
    DirectPair pair(*module_);
    // The direct pair is a second fresh instance, so it asks once as well.
    EXPECT_EQ(probe_->count("applyStarting"), 2);
    IPtr<IConnectionPoint> p = queryAs<IConnectionPoint>(pair.processor.get());
    IPtr<IConnectionPoint> c = queryAs<IConnectionPoint>(pair.controller.get());
    p->disconnect(c.get());
    // Reconnecting an already-started pair does not ask again.
    p->connect(c.get());
    EXPECT_EQ(probe_->count("applyStarting"), 2);
    pair.endProcessor(true);
    pair.endController(true);

    IPtr<HostApplication> host = IPtr<HostApplication>::adopt(new HostApplication("test"));
    void* obj = nullptr;
    module_->factory()->createInstance(kEngineProcessorId.data(), IComponent::iid.data(), &obj);
    IPtr<IComponent> restored = IPtr<IComponent>::adopt(static_cast<IComponent*>(obj));
    obj = nullptr;
    module_->factory()->createInstance(kEngineControllerId.data(), IEditController::iid.data(), &obj);
    IPtr<IEditController> controller = IPtr<IEditController>::adopt(static_cast<IEditController*>(obj));
    ASSERT_EQ(restored->initialize(host->unknown()), kResultOk);
    ASSERT_EQ(controller->initialize(host->unknown()), kResultOk);
    const std::vector<uint8_t> state = test::bareState(R"({"slots": []})", 0, 0);
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(state));
    // The state is set before the two sides connect, so the engine already holds a restored
    // project when the bridge hears of it.
    ASSERT_EQ(restored->setState(stream->stream()), kResultOk);
    IPtr<IConnectionPoint> rp = queryAs<IConnectionPoint>(restored.get());
    IPtr<IConnectionPoint> rc = queryAs<IConnectionPoint>(controller.get());
    rc->connect(rp.get());
    rp->connect(rc.get());
    EXPECT_EQ(probe_->count("applyStarting"), 2) << "a restored project is not replaced";
    // This mirrors DirectPair's order: disconnect both directions, then terminate the controller
    // before the processor.
    rp->disconnect(rc.get());
    rc->disconnect(rp.get());
    controller->terminate();
    restored->terminate();
}

TEST_F(PluginEngineTest, EditorFitsTheHeightTheBridgeAnswers) {
    struct Case {
        double fitted;
        int32 height;
    };
    // Answers round half up (812.5 gives 813), are raised to at least 200, and zero, negative or
    // NaN fall back to 740. The width stays at 1100.
    const Case cases[] = {{812.4, 812}, {812.5, 813}, {150, 200}, {0, 740}, {-3, 740},
                          {std::numeric_limits<double>::quiet_NaN(), 740}};
    auto plugin = instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fitted);
        // The probe is set up again before each view is created, so each new view reads the answer
        // for its own case.
        probe_->configure(c.fitted, true);
        IPtr<IPlugView> view = plugin->createView();
        ASSERT_TRUE(view);
        ViewRect rect{};
        view->getSize(&rect);
        EXPECT_EQ(rect.right, 1100);
        EXPECT_EQ(rect.bottom, c.height);
    }
    // A view attached without a frame has no run loop to serve a window: the bridge is not asked.
    IPtr<IPlugView> view = plugin->createView();
    // The view is attached with no frame set, so the probe's viewsCreated count stays at 0.
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x400001}), "X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(probe_->count("viewsCreated"), 0);
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(PluginEngineTest, EnginesThatGoAwayAreDroppedWhateverTheOrder) {
    struct Case {
        const char* label;
        bool processorFirst;
        bool terminate;
    };
    const Case cases[] = {
        {"processor terminated and released first", true, true},
        {"processor released first without terminate", true, false},
        {"controller terminated and released first", false, true},
        {"controller released first without terminate", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DirectPair pair(*module_);
        const KepVst3EngineHooks h = hooks();
        // createView gives a view only once the processor has announced its engine.
        IPtr<IPlugView> view = IPtr<IPlugView>::adopt(pair.controller->createView("editor"));
        ASSERT_TRUE(view) << "the engine was announced";
        // Slot 0, kind 13, value 80 is a real change, so exactly one host edit arrives, which
        // shows the record is live before teardown.
        h.sendParameterEdit(h.engine, 0, 13, 80);
        EXPECT_EQ(pair.handler->takePending().size(), 1u);

        if (c.processorFirst) {
            pair.endProcessor(c.terminate);
            // The controller let go of the engine: no views for it, no edits through it.
            EXPECT_EQ(pair.controller->createView("editor"), nullptr);
        } else {
            // The view is released before the controller ends, so no view still holds the
            // controller.
            view.reset();
            pair.endController(c.terminate);
        }
        // The record outlived its engine or its controller: every call does nothing now.
        h.sendParameterEdit(h.engine, 0, 13, 20);
        h.sendSceneEdit(h.engine, 5);
        h.requestEditorResize(h.engine, 900, 700);
        EXPECT_EQ(pair.handler->takePending().size(), 0u);
        if (c.processorFirst) {
            // With the engine gone, queries return their empty answers: 0 bytes, no launch (-1)
            // and no step (-1). applyConfig is still called with 248 zeros on the record.
            EXPECT_EQ(h.presetBlobSize(h.engine), 0);
            EXPECT_EQ(h.popSceneLaunchNotice(h.engine, nullptr), -1);
            EXPECT_EQ(h.currentStepGlobal(h.engine, 0), -1);
            const int32_t config[248] = {};
            h.applyConfig(h.engine, config, 248);
            ViewRect rect{};
            // A view made before the processor ended still answers getSize after it has gone.
            EXPECT_EQ(view->getSize(&rect), kResultOk);
            view.reset();
            // The controller is ended only after the checks, so the record calls above ran while
            // it was still alive.
            pair.endController(true);
        } else {
            pair.endProcessor(true);
        }
    }
}
