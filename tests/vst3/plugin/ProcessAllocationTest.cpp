// The processor's process never allocates or frees in steady state: this binary replaces the
// global allocation functions (the plug-in module binds to them when it is loaded) and counts
// every call made while the host runs blocks full of notes, slot and scene automation, hidden
// MIDI-mapping parameters and the sequencer playing restored scenes on all six slots.

#include <gtest/gtest.h>


#include "tests/vst3/plugin/PluginTestSupport.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/TestPaths.h"

using kep::test::countedAllocations;
using kep::test::countedFrees;

using namespace kep;
using namespace kep::vst3;

namespace {

constexpr int32_t kAllocationBlock = 256;

// One host block: notes on every slot's channel, slot automation with several points, the scene
// selector, controllers and pitch bend through the hidden parameters.
void fillBlock(HostProcessData& data, int block) {
    for (int16 slot = 0; slot < 6; ++slot) {
        const auto key = static_cast<int16>(60 + slot + (block % 3) * 12);
        if ((block + slot) % 4 == 0) data.inputEvents().addNoteOn((slot * 37) % kAllocationBlock, slot, key, 0.8f);
        if ((block + slot) % 4 == 2) data.inputEvents().addNoteOff((slot * 53) % kAllocationBlock, slot, key);
        const double phase = ((block * 7 + slot * 11) % 100) / 100.0;
        data.inputChanges().addPoint(100000 + 32 * slot + 5, 0, phase);          // LPF
        data.inputChanges().addPoint(100000 + 32 * slot + 5, kAllocationBlock / 2, 1 - phase);
        data.inputChanges().addPoint(100000 + 32 * slot + 13, 17, phase);        // PAN
        data.inputChanges().addPoint(100000 + 32 * slot + 0, 3, phase);          // COARSE
        data.inputChanges().addPoint(1000 + 130 * slot + 74, 40, phase);         // a controller
        data.inputChanges().addPoint(1000 + 130 * slot + 129, 90, 1 - phase);    // pitch bend
    }
    data.inputChanges().addPoint(200000, 0, ((block / 50) % 2) / 7.0);            // scene 1 or 2
    data.inputChanges().addPoint(1000 + 64, 100, (block % 8) < 4 ? 1.0 : 0.0);     // sustain pedal
}

} // namespace

TEST(ProcessAllocationTest, ProcessAllocatesNothingInSteadyState) {
    PluginModule module(kep::test::probeBundle());
    {
        test::Probe probe(module);
        PluginInstance plugin(module);
        // A saved project: the sequencer plays scene 1 of its document and the host may launch scene 2.
        plugin.setState(test::writtenState(test::combinedBlob(), 1100, 740));
        const KepVst3EngineHooks hooks = probe.hooks();

        std::array<SlotSettings, kSlotCount> slots = test::defaultSlots();
        for (int32_t i = 0; i < kSlotCount; ++i) {
            SlotSettings& s = slots[static_cast<size_t>(i)];
            s.output = i;
            s.sampleLengthSmpl = 48000;
            s.sampleEndSmpl = 48000;
            s.loopMode = 1 + i % 2;
            s.sampleLoopPm = 300;
            s.lfoDepth = 40;
            s.lfoTarget = i % 3;
            s.lfoPhaseMode = i % 2;
            s.filterHpf = 10;
            s.filterLpfReso = 60;
            s.envRelease = 30;
            s.synthVoiceMode = i == 2 ? 1 : 0;
            s.portamentoTime = 40;
        }
        const std::vector<int32_t> config = test::engineConfig(slots);
        hooks.applyConfig(hooks.engine, config.data(), static_cast<int32_t>(config.size()));
        std::vector<float> tone(48000);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.4f * static_cast<float>((i % 100) < 50 ? 1 : -1);
        const std::vector<int32_t> bits = test::sampleBits(tone);
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            hooks.loadSlotSample(hooks.engine, slot, bits.data(), static_cast<int32_t>(bits.size()), 44100.0);
        }

        // The module's allocations are counted here too (the check would otherwise prove nothing).
        kep::test::allocationCountingArmed = true;
        countedAllocations = 0;
        hooks.applyConfig(hooks.engine, config.data(), static_cast<int32_t>(config.size()));
        kep::test::allocationCountingArmed = false;
        ASSERT_GT(countedAllocations.load(), 0) << "the plug-in module does not use the counted allocation functions";

        plugin.startProcessing(48000.0, kAllocationBlock, kRealtime);
        HostProcessData& data = plugin.processData();
        for (int block = 0; block < 400; ++block) {
            fillBlock(data, block);
            ASSERT_EQ(plugin.processBlock(kAllocationBlock), kResultOk);
        }

        countedAllocations = 0;
        countedFrees = 0;
        bool sounded = false;
        for (int block = 400; block < 2400; ++block) {
            fillBlock(data, block);
            kep::test::allocationCountingArmed = true;
            const tresult result = plugin.processBlock(kAllocationBlock);
            kep::test::allocationCountingArmed = false;
            ASSERT_EQ(result, kResultOk);
            sounded = sounded || test::peak(data, block % 6, 0, kAllocationBlock) > 0;
        }
        EXPECT_EQ(countedAllocations.load(), 0);
        EXPECT_EQ(countedFrees.load(), 0);
        EXPECT_TRUE(sounded) << "the blocks played notes";
        EXPECT_GE(hooks.currentStepGlobal(hooks.engine, 0), 0) << "the sequencer played";
        plugin.stopProcessing();
        EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
    }
    EXPECT_EQ(module.unload(), std::vector<std::string>{});
}
