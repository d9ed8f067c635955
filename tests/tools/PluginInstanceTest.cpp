// The host library on the test instrument: what kep-host's commands are built from.

#include <gtest/gtest.h>

#include "tools/HostError.h"
#include "tools/PluginInstance.h"
#include "tools/PluginModule.h"
#include "vst3/support/StringConvert.h"
#include "tests/support/TestPaths.h"

using namespace kep;
using namespace kep::vst3;

// The test synth is opened once for the whole test; the inner scope makes the instance go before
// the module is unloaded at the end.
TEST(PluginInstance, ControllerAnswersMappingsConversionsAndViews) {
    PluginModule module(kep::test::testSynthBundle());
    {
        PluginInstance instance(module);
        EXPECT_EQ(instance.processorClass().name, "Kep Test Synth");
        // Exactly one message crosses each way between processor and controller while the instance
        // is set up.
        EXPECT_EQ(instance.messagesToController(), 1);
        EXPECT_EQ(instance.messagesToProcessor(), 1);

        struct Mapping {
            int16_t channel;
            int16_t controller;
            std::optional<ParamID> id;
        };
        // Controller 7 on channels 0 and 15 maps to parameter 1; controller 1 maps to nothing, and
        // so do channels 16 and -1, which lie outside 0 to 15.
        for (const Mapping m : {Mapping{0, 7, ParamID{1}}, Mapping{15, 7, ParamID{1}}, Mapping{0, 1, std::nullopt},
                                Mapping{16, 7, std::nullopt}, Mapping{-1, 7, std::nullopt}}) {
            EXPECT_EQ(instance.midiMapping(m.channel, m.controller), m.id) << m.channel << "/" << m.controller;
        }

        IEditController* controller = instance.controller();
        String128 text{};
        // Parameter 1 shows normalized 0.25 as "25.0000" and parses "75" back to 0.75, so text and
        // value differ by a factor of 100 in both directions.
        ASSERT_EQ(controller->getParamStringByValue(1, 0.25, text), kResultOk);
        EXPECT_EQ(toUtf8(text), "25.0000");
        double value = 0;
        ASSERT_EQ(controller->getParamValueByString(1, u"75", value), kResultOk);
        EXPECT_EQ(value, 0.75);

        // The view exists once the processor's message arrived; its keys become complete edits.
        IPtr<IPlugView> view = instance.createView();
        ASSERT_TRUE(view);
        ViewRect size{};
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(size.right - size.left, 320);
        // The fields are left, top, right, bottom: a 40 by 10 request at (10, 20) comes back as
        // right 110 and bottom 100, a size of 100 by 80 with the same top-left corner.
        ViewRect small{10, 20, 50, 30};
        ASSERT_EQ(view->checkSizeConstraint(&small), kResultOk);
        EXPECT_EQ(small.right, 110);
        EXPECT_EQ(small.bottom, 100);
        // The '+' key is handled and 'x' is not; the one key press leaves no edit open and queues
        // a single change of parameter 1 to 0.6, which the controller already reports.
        EXPECT_EQ(view->onKeyDown(u'+', 0, 0), kResultTrue);
        EXPECT_EQ(view->onKeyDown(u'x', 0, 0), kResultFalse);
        EXPECT_EQ(instance.handler().openEdits(), 0);
        const auto pending = instance.handler().takePending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].first, 1u);
        EXPECT_NEAR(pending[0].second, 0.6, 1e-12);
        EXPECT_NEAR(controller->getParamNormalized(1), 0.6, 1e-12);
        // take() hands the pointer over, so this release drops the last reference and must reach
        // 0.
        EXPECT_EQ(view.take()->release(), 0u);

        // An empty result from shutdown is the pass condition, and afterwards only one reference
        // to the host application remains.
        EXPECT_TRUE(instance.shutdown().empty());
        EXPECT_EQ(instance.hostApplication().refCount(), 1u);
    }
    EXPECT_TRUE(module.unload().empty());
}

TEST(PluginInstance, StateGoesFromOneInstanceToAnother) {
    PluginModule module(kep::test::testSynthBundle());
    PluginInstance first(module);
    first.controller()->setParamNormalized(1, 0.9);  // the controller alone does not change the processor
    // The state is read from the processor, so the second controller reads 0.5 rather than the 0.9
    // set on the first one's controller.
    std::vector<uint8_t> state = first.getState();
    PluginInstance second(module);
    second.setState(state);
    EXPECT_EQ(second.getState(), state);
    EXPECT_NEAR(second.controller()->getParamNormalized(1), 0.5, 1e-12) << "the controller follows the processor";
    // Flipping the low bit of byte 8 must change the value that the controller reads back.
    state[8] ^= 1;
    second.setState(state);
    EXPECT_NE(second.controller()->getParamNormalized(1), 0.5);
    // A state resized to 100 bytes is rejected with HostError, and so is getState with a size of
    // 10.
    state.resize(100);
    EXPECT_THROW(second.setState(state), HostError);
    EXPECT_THROW(second.getState(std::size_t{10}), HostError);
    EXPECT_TRUE(second.shutdown().empty());
    EXPECT_TRUE(first.shutdown().empty());
}
