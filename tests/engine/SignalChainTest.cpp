// The slot signal chain: envelope, filters, drive, gains and routing to the six outputs.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineHarness.h"

namespace kep::test {
namespace {

// 1/√2, the gain each side of a centred voice gets, as the expectations below show.
constexpr double kHalf = 0.70710678118654752;

TEST(Envelope, AttackAndReleaseAreLinear) {
    EngineHarness h;
    h.loadSample(0, constantSamples(200000, 0.5f));
    h.configureSlot(0, [](SlotSettings& s) {
        s.envAttack = 50;  // 2 x 0.5^2 s = 24000 frames
        s.envRelease = 50; // 4 x 0.5^2 s = 48000 frames
    });
    h.noteOn(0, 60);
    // Half of the 24000 attack frames puts the level at exactly half, so the ramp is a straight
    // line.
    h.runFor(12000);
    // The reference stays bound to the sampler's own voice, so each later check reads its current
    // state.
    const SampleVoice& v = h.sampler().voice(0, 0);
    EXPECT_NEAR(v.level, 0.5, 1e-6);
    EXPECT_EQ(v.envelopeState, SampleVoice::kAttack);
    h.runFor(12000);
    EXPECT_EQ(v.envelopeState, SampleVoice::kSustain);
    h.noteOff(0, 60);
    h.runFor(24000);
    EXPECT_NEAR(v.level, 0.5, 1e-6);
    // One frame more than the release has left brings the level to 0, frees the voice and clears
    // its state.
    h.runFor(24001);
    EXPECT_FALSE(v.active);
    EXPECT_EQ(h.sampler().voiceState(0, 0), 0);
}

// A filter at 0 or 100 either stops a tone outright (below a thousandth of its level) or passes it
// to within a thousandth.
TEST(Filters, PassAndStopBands) {
    struct Case {
        const char* name;
        int32_t hpf, lpf;
        double frequency;
        bool silent;
    };
    const Case cases[] = {
        {"low-pass at 0 stops 10 kHz", 0, 0, 10000.0, true},
        {"low-pass at 100 leaves 10 kHz alone", 0, 100, 10000.0, false},
        {"high-pass at 100 stops 100 Hz", 100, 100, 100.0, true},
        {"high-pass at 0 leaves 100 Hz alone", 0, 100, 100.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h(48000.0, 480);
        const std::vector<float> sine = sineSamples(48000, c.frequency, 48000.0);
        h.loadSample(0, sine);
        h.configureSlot(0, [&](SlotSettings& s) {
            s.filterHpf = c.hpf;
            s.filterLpf = c.lpf;
        });
        h.noteOn(0, 60);
        h.run(480);
        // The first block carries the filters' start-up transient, so only the second block is
        // measured.
        h.run(480); // settled: render the second block
        const double rms = rmsOf(h.out(0, 0), 480);
        // The RMS of a 0.5-amplitude sine, 0.5/√2, times the centre gain.
        const double unfiltered = 0.5 / std::sqrt(2.0) * kHalf;
        if (c.silent) {
            EXPECT_LT(rms, 1e-3 * unfiltered);
        } else {
            EXPECT_NEAR(rms, unfiltered, 1e-3 * unfiltered);
            // Frame 480 + i of the sample arrives at frame i of the second block, untouched.
            EXPECT_NEAR(h.out(0, 0)[17], sine[497] * kHalf, 1e-6);
        }
    }
}

// Filter gain 100 drives the signal by +24 dB, about 15.85 times. 0.5 would become about 7.9, so
// it is clipped to 1 and then takes the centre gain.
TEST(Filters, GainDrivesAndClipsBeforeTheLowPass) {
    EngineHarness h;
    h.loadSample(0, constantSamples(48000, 0.5f));
    h.configureSlot(0, [](SlotSettings& s) { s.filterGain = 100; });
    h.noteOn(0, 60);
    h.run(64);
    EXPECT_NEAR(h.out(0, 0)[10], kHalf, 1e-6); // 0.5 x +24 dB clips at 1
    EXPECT_NEAR(h.sampler().voice(0, 0).filter.driveGain(), std::pow(10.0, 24.0 / 20.0), 1e-3);
}

// Changing the filter settings fades the old filters out instead of cutting them. At 48 kHz the
// fade takes 192 frames, so half of it is 96 frames.
TEST(Filters, SwitchingCrossfadesOverFourMilliseconds) {
    VoiceFilter f;
    VoiceFilter::Parameters p;
    p.hpf = 50;
    p.lpf = 50;
    p.sampleRate = 48000.0;
    f.update(p);
    EXPECT_EQ(f.highpassMix(), 1.0f);
    EXPECT_EQ(f.lowpassMix(), 1.0f);
    p.hpf = 0;
    p.lpf = 100;
    f.update(p);
    for (int32_t i = 0; i < 96; ++i) f.process(0.25f);
    EXPECT_NEAR(f.highpassMix(), 0.5f, 1e-4); // 192 frames for the whole fade
    for (int32_t i = 0; i < 2000; ++i) f.process(0.25f);
    EXPECT_EQ(f.highpassMix(), 0.0f);
    EXPECT_EQ(f.lowpassMix(), 0.0f);
    EXPECT_EQ(f.lowpassInUse(), 100);
    // With both mixes at 0 the filter hands its input back unchanged.
    EXPECT_EQ(f.process(0.3f), 0.3f); // bypassed once faded out
}

// The velocity offset is added to the LPF setting, so 30 + 40 gives 70. It shows in lowpassInUse
// only after a process call.
TEST(Filters, VelocityOpensTheLowPass) {
    VoiceFilter f;
    VoiceFilter::Parameters p;
    p.lpf = 30;
    p.velToLpf = 50;
    p.sampleRate = 48000.0;
    f.update(p);
    f.setVelocityOffset(40.0);
    f.process(0.0f);
    EXPECT_EQ(f.lowpassInUse(), 70);
}

// A slot goes to the bus its output names. With individual outputs bypassed, every slot lands on
// bus 0. A slot routed to a disconnected bus is heard nowhere, and disconnecting some other bus
// leaves the route alone.
TEST(Routing, EachSlotReachesItsOutput) {
    struct Case {
        int32_t output;
        bool bypass;
        int32_t disconnected;
        int32_t expectedBus; // -1: silent everywhere
    };
    const Case cases[] = {{0, false, -1, 0}, {1, false, -1, 1}, {3, false, -1, 3}, {5, false, -1, 5},
                          {3, true, -1, 0},  {3, false, 3, -1}, {0, false, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        SCOPED_TRACE(c.bypass);
        EngineHarness h;
        if (c.disconnected >= 0) h.disconnect(c.disconnected);
        h.sampler().setBypassIndividualOutputs(c.bypass);
        h.loadSample(0, constantSamples(48000, 0.5f));
        h.configureSlot(0, [&](SlotSettings& s) { s.output = c.output; });
        h.noteOn(0, 60);
        h.run(64);
        for (int32_t bus = 0; bus < 6; ++bus) {
            // A disconnected bus has no buffer to read.
            if (bus == c.disconnected) continue;
            const double expected = bus == c.expectedBus ? 0.5 * kHalf : 0.0;
            EXPECT_NEAR(h.out(bus, 0)[32], expected, 1e-6) << bus;
            EXPECT_NEAR(h.out(bus, 1)[32], expected, 1e-6) << bus;
        }
    }
}

// Slot 1 moves onto slot 0's channel, so the one note plays both. Only bus 0 takes the master
// level, which is clamped from -60 to -48 dB.
TEST(Routing, MasterLevelScalesOnlyTheMainOutput) {
    EngineHarness h;
    h.loadSample(0, constantSamples(48000, 0.5f));
    h.loadSample(1, constantSamples(48000, 0.5f));
    h.configure([](SamplerSettings& s) {
        s.masterOutputDb = -60;
        s.slots[1].channel = 1;
        s.slots[1].output = 2;
    });
    h.noteOn(0, 60);
    h.run(64);
    EXPECT_NEAR(h.out(0, 0)[5], 0.5 * kHalf * std::pow(10.0, -48.0 / 20.0), 1e-7);
    EXPECT_NEAR(h.out(2, 0)[5], 0.5 * kHalf, 1e-6);
}

TEST(Routing, AMonoMainOutputTakesBothSides) {
    EngineHarness h(48000.0, 512, 6, true);
    h.loadSample(0, constantSamples(48000, 0.5f));
    h.noteOn(0, 60);
    h.run(64);
    // A main output with a single channel carries left and right summed: 2 × 0.5 × kHalf.
    EXPECT_NEAR(h.out(0, 0)[5], 2.0 * 0.5 * kHalf, 1e-6);
}

TEST(Gains, PanSpreadAndVelocity) {
    struct Case {
        int32_t pan, spread, velToLevel;
        float velocity;
        double left, right;
    };
    // Velocity 0.5 is taken as 64 of 127. With velToLevel 100 the cut is 18 dB × (1 - 64/127)^1.2.
    // At velToLevel 50 the gain is the square root of that, half the decibels, and at 0 velocity
    // changes nothing.
    const double quiet = std::pow(10.0, -18.0 * std::pow(1.0 - 64.0 / 127.0, 1.2) / 20.0);
    const Case cases[] = {
        {0, 0, 100, 1.0f, kHalf, 0.0},
        {100, 0, 100, 1.0f, 0.0, kHalf},
        {75, 0, 100, 1.0f, 0.5 * kHalf, kHalf},
        {50, 50, 100, 1.0f, 1.0, 0.0}, // a slot's first voice goes to -spread: fully left
        {50, 0, 100, 0.5f, quiet * kHalf, quiet * kHalf},
        {50, 0, 0, 0.5f, kHalf, kHalf},
        {50, 0, 50, 0.5f, std::sqrt(quiet) * kHalf, std::sqrt(quiet) * kHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        EngineHarness h;
        h.loadSample(0, constantSamples(48000, 1.0f));
        h.configureSlot(0, [&](SlotSettings& s) {
            s.outputPan = c.pan;
            s.outputSpread = c.spread;
            s.velToLevel = c.velToLevel;
        });
        h.noteOn(0, 60, c.velocity);
        h.run(64);
        EXPECT_NEAR(h.out(0, 0)[10], c.left, 1e-5);
        EXPECT_NEAR(h.out(0, 1)[10], c.right, 1e-5);
    }
}

// Id 1000 + 129 carries the pitch bend. Fully up it multiplies the rate by 2^(7/12), and
// resetPitchBend brings it back to exactly 1.
TEST(PitchBend, FullBendRaisesSevenSemitonesUntilReset) {
    EngineHarness h;
    h.loadSample(0, constantSamples(48000, 0.5f));
    h.noteOn(0, 60);
    h.parameter(1000 + 129, 1.0);
    h.run(64);
    EXPECT_NEAR(h.sampler().voice(0, 0).bendMultiplier, std::exp2(7.0 / 12.0), 1e-8);
    h.sampler().resetPitchBend();
    h.run(64);
    EXPECT_EQ(h.sampler().voice(0, 0).bendMultiplier, 1.0);
}

TEST(Transport, StoppingCutsVoicesAndModulation) {
    EngineHarness h;
    h.engine.sequencer().setEnabled(false);
    h.loadSample(0, constantSamples(48000, 0.5f));
    h.setPlaying(true);
    h.noteOn(0, 60);
    h.run(64);
    // Direct engine events still reach the sampler with the sequencer disabled, here setting a
    // control modulation that stopping must clear.
    h.engine.dispatchEvent(EngineEvent{0, 2, 1, 0, 5, 127 / 127.0});
    ASSERT_EQ(h.sampler().controlModulation(0, 5), 27);
    ASSERT_TRUE(h.sampler().voice(0, 0).active);
    h.setPlaying(false);
    h.run(64);
    EXPECT_FALSE(h.sampler().voice(0, 0).active);
    EXPECT_EQ(h.sampler().controlModulation(0, 5), 0);
    EXPECT_EQ(peakOf(h.out(0, 0), 64), 0.0);
}

// The first poll empties the mask. The mask then reports slots that received a note since the last
// poll, not slots still sounding: the released voice is still active, yet the second poll reads 0.
TEST(Activity, ReportsNotesBetweenPollsButNotFadingVoices) {
    EngineHarness h;
    h.loadSample(2, constantSamples(48000, 0.5f));
    h.sampler().slotActivityMask();
    h.noteOn(2, 60);
    h.run(32);
    h.noteOff(2, 60);
    h.run(32);
    EXPECT_EQ(h.sampler().slotActivityMask(), 1 << 2); // played and released since the last poll
    EXPECT_TRUE(h.sampler().voice(2, 0).active);        // still fading out
    EXPECT_EQ(h.sampler().slotActivityMask(), 0);
}

} // namespace
} // namespace kep::test
