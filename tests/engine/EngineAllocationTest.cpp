// The audio thread never allocates or frees in steady state: this binary replaces the global
// allocation functions and counts every call made while the engine processes blocks full of
// notes, automation, controllers, sequencer steps and a recording.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/EngineHarness.h"
#include "tests/support/CountingAllocator.h"

using kep::test::countedAllocations;
using kep::test::countedFrees;

namespace kep::test {
namespace {

constexpr int32_t kBlock = 256;

// Sets up all six slots with a mix of voice modes, loops, LFOs and filters.
void configureBusyPreset(EngineHarness& h) {
    for (int32_t slot = 0; slot < 6; ++slot)
        h.loadSample(slot, sineSamples(48000, 110.0 * (slot + 1), 48000.0, 0.4f), slot % 2 == 0 ? 48000.0 : 44100.0);
    h.configure([](SamplerSettings& s) {
        for (int32_t i = 0; i < 6; ++i) {
            SlotSettings& slot = s.slots[static_cast<size_t>(i)];
            slot.filterHpf = 10 + 5 * i;
            slot.filterHpfReso = 40;
            slot.filterLpf = 60 + 5 * i;
            slot.filterLpfReso = 70;
            slot.filterVelToLpf = 20;
            slot.filterGain = i % 3 == 0 ? 30 : 0;
            slot.lfoDepth = 40;
            slot.lfoRate = 20 + 10 * i;
            slot.lfoTarget = i % 3;
            slot.lfoPhaseMode = i % 2;
            slot.lfoDelay = 30;
            slot.loopMode = 1 + i % 2;
            slot.loopCrossfadePerc = 30;
            slot.sampleLoopPm = 300;
            slot.randomStartPerc = i == 5 ? 50 : 0;
            slot.outputSpread = 20;
            slot.envAttack = 10;
            slot.envRelease = 30;
            slot.output = i;
        }
        s.slots[2].synthVoiceMode = 1; // mono with glide
        s.slots[2].portamentoTime = 60;
        s.slots[3].synthVoiceMode = 1; // mono without glide
    });
}

// One block of host input: notes on every slot's channel, slot automation, controllers.
void fillBlock(EngineHarness& h, int32_t block) {
    for (int32_t slot = 0; slot < 6; ++slot) {
        const int32_t note = 48 + (block * 7 + slot * 5) % 36;
        const int32_t offset = (block * 37 + slot * 41) % kBlock;
        h.noteOn(slot, note, 0.3f + 0.1f * slot, offset);
        if (block % 3 == 2) h.noteOff(slot, 48 + ((block - 2) * 7 + slot * 5) % 36, (offset + 17) % kBlock);
    }
    const double sweep = 0.5 + 0.5 * std::sin(block * 0.05);
    h.parameter(100000 + 32 * (block % 6) + kKindLpf, sweep, 10);
    h.parameter(100000 + 32 * ((block + 3) % 6) + kKindPan, 1.0 - sweep, 100);
    h.parameter(100000 + 32 * 1 + kKindFine, sweep, 200);
    h.controller(0, 7, block % 128, 50);      // learned: LEVEL
    h.controller(1, 64, block % 40 < 20 ? 127 : 0, 60); // sustain pedal
    h.parameter(1000 + 130 * 2 + 129, sweep, 70);        // pitch bend
    if (block % 50 == 0) h.parameter(200000, (block / 50 % 8) / 7.0, 0); // scenes
}

void pollLikeTheEditor(EngineHarness& h) {
    uint8_t status = 0, data1 = 0, data2 = 0;
    double beat = 0.0;
    while (h.engine.popIncomingMidiMessage(&status, &data1, &data2, &beat)) {
    }
    while (h.sampler().popMidiCCChangeEvent() >= 0) {
    }
    while (h.engine.sequencer().popSceneLaunchNotice(&beat) >= 0) {
    }
    h.sampler().slotActivityMask();
    h.sampler().inputMeterDb();
}

TEST(EngineAllocation, TheCounterSeesAllocations) {
    {
        kep::test::AllocationCounting counting;
        std::vector<int32_t> v(static_cast<size_t>(countedAllocations.load() + 10));
        v[3] = 1;
        EXPECT_EQ(v[3], 1);
    }
    EXPECT_EQ(countedAllocations.load(), 1);
    EXPECT_EQ(countedFrees.load(), 1);
}

TEST(EngineAllocation, SteadyStateProcessingNeverAllocates) {
    EngineHarness h(48000.0, kBlock);
    configureBusyPreset(h);
    std::array<int32_t, 27> mapping{};
    mapping[kKindLevel] = 7;
    h.sampler().applyMidiMappings(mapping.data(), 27);
    h.sampler().setInputCaptureConfig(1, 50, 30);
    float* input = h.input();
    for (int32_t i = 0; i < kBlock; ++i) input[i] = 0.5f * static_cast<float>(std::sin(i * 0.1));
    h.setPlaying(true, 0.0); // the sequencer plays its starter pattern on channel 1
    h.sampler().captureStart(2);

    int32_t block = 0;
    for (; block < 200; ++block) { // warm-up
        fillBlock(h, block);
        h.run(kBlock);
        pollLikeTheEditor(h);
    }
    int32_t mostVoices = 0;
    int32_t sequencerEvents = 0;
    {
        kep::test::AllocationCounting counting;
        for (int32_t n = 0; n < 1200; ++n, ++block) {
            fillBlock(h, block);
            h.run(block % 5 == 0 ? kBlock / 2 : kBlock);
            pollLikeTheEditor(h);
            mostVoices = std::max(mostVoices, h.sampler().activeVoiceCount());
            sequencerEvents += static_cast<int32_t>(std::count_if(h.engine.events().begin(), h.engine.events().end(),
                                                                  [](const EngineEvent& e) { return e.origin == 1; }));
        }
    }
    EXPECT_EQ(countedAllocations.load(), 0);
    EXPECT_EQ(countedFrees.load(), 0);
    EXPECT_GE(mostVoices, 18);
    EXPECT_GT(sequencerEvents, 20); // about 6 s of eighth notes at 120 bpm

    // Ending the recording on the audio thread (it becomes slot 2's sample) allocates nothing
    // either; the editor side prepared everything when it asked.
    h.sampler().captureStop(2);
    {
        kep::test::AllocationCounting counting;
        fillBlock(h, block);
        h.run(kBlock);
    }
    EXPECT_EQ(countedAllocations.load(), 0);
    EXPECT_EQ(countedFrees.load(), 0);
    ASSERT_EQ(h.sampler().dequeueFinishedCaptureSlotIndex(), 2);
    EXPECT_GT(h.sampler().finishedCaptureFrameCount(), 200000);
    EXPECT_EQ(h.slot(2).sampleLengthSmpl, h.sampler().finishedCaptureFrameCount());
    h.sampler().releaseFinishedCapture();
}

} // namespace
} // namespace kep::test
