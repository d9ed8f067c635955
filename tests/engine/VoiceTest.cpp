// Sample voices: the playback window, loops and crossfades, voice choice, glide and previews.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tests/engine/EngineHarness.h"

namespace kep::test {
namespace {

SlotSettings sampleOf(int32_t length) {
    SlotSettings s;
    s.sampleLengthSmpl = length;
    s.sampleStartSmpl = 0;
    s.sampleEndSmpl = length;
    return s;
}

// Start, end and loop points are per-mille of the sample length. For example, 800 and 200 of 1000
// frames give start 800 and end 200, which the window reports as reversed, and loop 20 of 10000
// gives a loop low of 200. The expected 1200 and 200 for 923 and 154 of 1300 frames show that the
// points land on the nearest frame.
TEST(PlaybackWindowTest, WindowsLoopsAndCrossfades) {
    struct Case {
        const char* name;
        int32_t length, startPm, endPm, loopPm, loopMode, crossfade;
        double start, end, low, high;
        bool reversed, loopEnabled, postLoop;
        double crossfadeLength, fadeLow, fadeHigh;
    };
    // In "alternate fades" the two fade lengths, 200 and 100, equal the room before the loop's low
    // end and after its high end. In "loop without length" the loop point equals the end at 500,
    // so no loop is made and no crossfade either.
    const Case cases[] = {
        {"whole sample", 1000, 0, 1000, 0, 0, 0, 0, 1000, 0, 1000, false, false, false, 0, 0, 0},
        {"backwards 80 to 20 %", 1000, 800, 200, 0, 0, 0, 800, 200, 0, 200, true, false, false, 0, 0, 0},
        {"forward loop", 10000, 0, 120, 20, 1, 0, 0, 1200, 200, 1200, false, true, false, 0, 0, 0},
        // 1000-frame loop with 200 frames before it: the larger room after takes the crossfade.
        {"post-loop crossfade", 10000, 0, 120, 20, 1, 100, 0, 1200, 200, 1200, false, true, true, 500, 0, 0},
        // Little room after the loop: the crossfade shrinks to the 200 frames before it.
        {"short crossfade", 1300, 0, 923, 154, 1, 100, 0, 1200, 200, 1200, false, true, false, 200, 0, 0},
        {"alternate fades", 1300, 0, 923, 154, 2, 100, 0, 1200, 200, 1200, false, true, false, 0, 200, 100},
        {"start equals end", 1000, 500, 500, 0, 0, 0, 500, 500, 0, 500, false, false, false, 0, 0, 0},
        {"loop without length", 1000, 0, 500, 500, 1, 50, 0, 500, 500, 500, false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotSettings s = sampleOf(c.length);
        s.sampleStartPm = c.startPm;
        s.sampleEndPm = c.endPm;
        s.sampleLoopPm = c.loopPm;
        s.loopMode = c.loopMode;
        s.loopCrossfadePerc = c.crossfade;
        const PlaybackWindow w = PlaybackWindow::compute(s);
        EXPECT_DOUBLE_EQ(w.start, c.start);
        EXPECT_DOUBLE_EQ(w.end, c.end);
        // Loop bounds are compared only for cases expected to loop. In the others they are left
        // unchecked.
        if (c.loopEnabled) {
            EXPECT_DOUBLE_EQ(w.loopLow, c.low);
            EXPECT_DOUBLE_EQ(w.loopHigh, c.high);
        }
        EXPECT_EQ(w.reversed, c.reversed);
        EXPECT_EQ(w.loopEnabled, c.loopEnabled);
        EXPECT_EQ(w.postLoopCrossfade, c.postLoop);
        EXPECT_DOUBLE_EQ(w.crossfadeLength, c.crossfadeLength);
        EXPECT_DOUBLE_EQ(w.alternateFadeLow, c.fadeLow);
        EXPECT_DOUBLE_EQ(w.alternateFadeHigh, c.fadeHigh);
    }
}

// A voice over a ramp (frame i holds i), driven frame by frame.
struct RampVoice {
    // A negative startAt means start at the window's start. The voice reads straight from ramp's
    // buffer, so ramp must keep its size while the voice plays. Because frame i holds i, a read
    // shows the position, or a mix of two positions, as a plain number.
    explicit RampVoice(const SlotSettings& s, double increment = 1.0, double startAt = -1.0) {
        ramp.resize(static_cast<size_t>(s.sampleLengthSmpl));
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
        SampleVoice::Start start;
        start.data = ramp.data();
        start.frameCount = s.sampleLengthSmpl;
        start.sampleRate = 48000.0;
        start.window = PlaybackWindow::compute(s);
        start.loopMode = s.loopMode;
        start.increment = increment;
        start.startPosition = startAt >= 0.0 ? startAt : start.window.start;
        start.left = start.right = 1.0f;
        voice.start(start);
    }
    std::vector<float> ramp;
    SampleVoice voice;
};

// Cases on a 1000-frame sample. Forward loops wrap by the loop length, 500 − 200 = 300, so 490 +
// 15 = 505 comes back to 205 and 400 + 250 = 650 to 350. Alternate loops reflect instead: 505
// becomes 495 going down, and with steps of 100 from 450 the path 550→450, 350, 250, 150→250 turns
// at both ends and ends moving up.
TEST(SampleVoiceTest, PlaysToTheEndOrLoops) {
    struct Case {
        const char* name;
        int32_t endPm, loopPm, loopMode;
        double increment, startAt;
        int32_t steps;
        double position;
        int32_t playState;
        double direction;
    };
    const Case cases[] = {
        {"stops at the end", 1000, 0, 0, 1.0, 990, 10, 1000, SampleVoice::kStopped, 1},
        {"forward loop wraps", 500, 200, 1, 1.0, 490, 15, 205, SampleVoice::kLooping, 1},
        {"forward loop wraps a long step", 500, 200, 1, 250.0, 400, 1, 350, SampleVoice::kLooping, 1},
        {"alternate reflects", 500, 200, 2, 1.0, 490, 15, 495, SampleVoice::kLooping, -1},
        {"alternate turns again at the low end", 500, 200, 2, 100.0, 450, 4, 250, SampleVoice::kLooping, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotSettings s = sampleOf(1000);
        s.sampleEndPm = c.endPm;
        s.sampleLoopPm = c.loopPm;
        s.loopMode = c.loopMode;
        RampVoice v(s, c.increment, c.startAt);
        // advance takes a factor on the increment. Here it is 1, so each call moves the voice by
        // one increment.
        for (int32_t i = 0; i < c.steps; ++i) v.voice.advance(1.0);
        EXPECT_DOUBLE_EQ(v.voice.position, c.position);
        EXPECT_EQ(v.voice.playState, c.playState);
        EXPECT_EQ(v.voice.direction, c.direction);
    }
}

// With start and end both at 500 and no loop, the voice never becomes active. Once a loop from 200
// is set, the same start goes straight into the looping state.
TEST(SampleVoiceTest, StartAtTheEndLoopsAtOnceOrPlaysNothing) {
    SlotSettings s = sampleOf(1000);
    s.sampleStartPm = 500;
    s.sampleEndPm = 500;
    EXPECT_FALSE(RampVoice(s).voice.active);
    s.sampleLoopPm = 200;
    s.loopMode = 1;
    RampVoice looping(s);
    EXPECT_TRUE(looping.voice.active);
    EXPECT_EQ(looping.voice.playState, SampleVoice::kLooping);
}

TEST(SampleVoiceTest, CrossfadesMixBothSidesOfTheLoop) {
    // cos(π/4) ≈ 0.7071 is the equal-power gain each side gets at the middle of a crossfade.
    const double half = std::cos(std::numbers::pi / 4.0);
    {
        // Forward loop 200..1200 with 500 frames of crossfade before the loop end.
        SlotSettings s = sampleOf(1300);
        s.sampleEndPm = 923;
        s.sampleLoopPm = 154;
        s.loopMode = 1;
        s.loopCrossfadePerc = 100;
        RampVoice v(s, 1.0, 1100.0); // 100 frames before the end: half-way into the 200-frame fade
        // The fade covers 1000..1200, so the frame on the loop's other side is 1100 − 1000 = 100,
        // and both ramp values are weighed by 0.7071.
        EXPECT_NEAR(v.voice.read(), half * 1100.0 + half * 100.0, 1e-3);
        RampVoice outside(s, 1.0, 900.0);
        // 900 lies before the fade, so read returns the single frame unmixed.
        EXPECT_FLOAT_EQ(outside.voice.read(), 900.0f);
    }
    {
        // Alternate loop: at the turning point both sides weigh 0.7071.
        SlotSettings s = sampleOf(1300);
        s.sampleEndPm = 923;
        s.sampleLoopPm = 154;
        s.loopMode = 2;
        s.loopCrossfadePerc = 100;
        RampVoice v(s, 1.0, 1200.0);
        // At the turning point the mirrored frame is 1200 itself, so the two equal halves sum to 2
        // × 0.7071 × 1200.
        EXPECT_NEAR(v.voice.read(), 2.0 * half * 1200.0, 1e-3);
    }
}

// The steady stretches the renderer takes without checks really are free of boundaries and
// crossfades: over them a voice reads its frame plainly and moves by exactly one step.
TEST(SampleVoiceTest, PlainStretchesHoldNoEvents) {
    // Sweeps loop mode, crossfade, direction, rate and start point. The backward windows run from
    // 900 down to 100 with the loop point at 600.
    int32_t checkedFrames = 0;
    for (int32_t loopMode : {0, 1, 2})
        for (int32_t crossfade : {0, 30, 100})
            for (bool backwards : {false, true})
                for (double increment : {0.37, 1.0, 2.9})
                    for (double startAt : {0.0, 150.0, 480.0, 512.0, 700.0, 950.0}) {
                        SlotSettings s = sampleOf(1000);
                        s.sampleStartPm = backwards ? 900 : 50;
                        s.sampleEndPm = backwards ? 100 : 700;
                        s.sampleLoopPm = backwards ? 600 : 300;
                        s.loopMode = loopMode;
                        s.loopCrossfadePerc = crossfade;
                        RampVoice v(s, increment, startAt);
                        for (int32_t round = 0; round < 40 && v.voice.active; ++round) {
                            const double maxFactor = 1.06;
                            // plainFrames is asked with the largest step the loop below uses, 1.06
                            // times the increment, and with at most 512 frames. The count it
                            // returns must hold however the factor varies up to that bound.
                            const int32_t m = v.voice.plainFrames(increment * maxFactor, 512);
                            for (int32_t k = 0; k < m; ++k) {
                                const double before = v.voice.position;
                                // Inside a stretch, read must equal the ramp at the truncated
                                // position, with no mix from the loop's other side.
                                ASSERT_EQ(v.voice.read(), v.ramp[static_cast<size_t>(before)]);
                                const int32_t state = v.voice.playState;
                                // Factors alternate between 1.06 and 0.9, so the stretch must stay
                                // plain at varying rates.
                                const double factor = k % 2 == 0 ? maxFactor : 0.9;
                                v.voice.advance(factor);
                                ASSERT_EQ(v.voice.playState, state);
                                // Exact equality: the voice must move by factor × increment ×
                                // direction, with no wrap or reflection.
                                ASSERT_EQ(v.voice.position, before + factor * increment * v.voice.direction);
                                ++checkedFrames;
                            }
                            // Then one frame the careful way.
                            (void)v.voice.read();
                            v.voice.advance(1.0);
                        }
                    }
    // A floor on the frames checked, so the sweep cannot pass with plainFrames returning zero
    // everywhere.
    EXPECT_GT(checkedFrames, 10000);
}

// Over a crossfade stretch the renderer turns the gains by a fixed angle per frame instead of
// computing them at every frame: the mixed value stays within a float step of read(), and the
// stretch holds no boundary, end or edge of the crossfade.
TEST(SampleVoiceTest, CrossfadeStretchesTurnTheGains) {
    struct Window {
        int32_t length, startPm, endPm, loopPm;
    };
    const Window windows[] = {
        {1000, 50, 700, 300},  // forward, the crossfade before the loop's end
        {1000, 900, 100, 600}, // backwards
        {1300, 0, 923, 154},   // little room after the loop
        {10000, 0, 120, 20},   // post-loop crossfade (more room after the loop than before)
        {10000, 1000, 880, 980}, // backwards, post-loop
    };
    // Counts checked frames by loop mode: index 1 for forward and 2 for alternate. Index 0 counts
    // forward frames in windows whose crossfade lies after the loop.
    std::array<int32_t, 3> checkedFrames{};
    for (const Window& w : windows)
        for (int32_t loopMode : {1, 2})
            for (int32_t crossfade : {30, 100})
                for (double increment : {0.37, 1.0, 2.9})
                    for (double startFraction : {0.0, 0.15, 0.48, 0.7, 0.95}) {
                        SlotSettings s = sampleOf(w.length);
                        s.sampleStartPm = w.startPm;
                        s.sampleEndPm = w.endPm;
                        s.sampleLoopPm = w.loopPm;
                        s.loopMode = loopMode;
                        s.loopCrossfadePerc = crossfade;
                        // Start points are fractions of the last frame index, so they stay inside
                        // the sample for every length.
                        RampVoice v(s, increment, startFraction * (w.length - 1));
                        for (int32_t round = 0; round < 200 && v.voice.active; ++round) {
                            SampleVoice::CrossfadeRun run;
                            // crossfadeFrames fills run with the gains at the current frame, a
                            // per-frame rotation, and a sign and offset that map a position to its
                            // partner frame. In the forward loop of the earlier test, 1100 pairs
                            // with 100.
                            const int32_t m = v.voice.crossfadeFrames(increment, 512, run);
                            double first = run.first;
                            double second = run.second;
                            for (int32_t k = 0; k < m; ++k) {
                                const double before = v.voice.position;
                                const float a = v.ramp[static_cast<size_t>(before)];
                                const float b = v.ramp[static_cast<size_t>(run.sign * before + run.offset)];
                                const auto mixed = static_cast<float>(first * a + second * b);
                                const float exact = v.voice.read();
                                // The tolerance is one float step above the exact value.
                                ASSERT_LE(std::fabs(mixed - exact), std::nextafter(exact, 1e9f) - exact)
                                    << "frame " << k << " of " << m << " at " << before;
                                // Rotating (first, second) by the fixed angle keeps first² +
                                // second² unchanged, so the tracked gains keep equal power from
                                // frame to frame.
                                const double turned = first * run.turnCos - second * run.turnSin;
                                second = second * run.turnCos + first * run.turnSin;
                                first = turned;
                                const int32_t state = v.voice.playState;
                                // crossfadeFrames was given the plain increment, so each step here
                                // uses factor 1.
                                v.voice.advance(1.0);
                                ASSERT_EQ(v.voice.playState, state);
                                ASSERT_EQ(v.voice.position, before + increment * v.voice.direction);
                                ++checkedFrames[static_cast<size_t>(loopMode)];
                                if (v.voice.window.postLoopCrossfade && loopMode == 1) ++checkedFrames[0];
                            }
                            // Then on: plainly or the careful way.
                            const int32_t plain = v.voice.plainFrames(increment, 64);
                            // At least one frame is taken each round, so the voice moves past an
                            // event that leaves no plain stretch.
                            for (int32_t k = 0; k < std::max(plain, 1); ++k) v.voice.advance(1.0);
                        }
                    }
    EXPECT_GT(checkedFrames[1], 10000); // forward loops
    EXPECT_GT(checkedFrames[0], 1000);  // of them after the loop's start
    EXPECT_GT(checkedFrames[2], 10000); // alternate loops
}

class SlotVoices : public ::testing::Test {
protected:
    SlotVoices() {
        // Slot 0 gets 96000 frames of constant 0.25.
        h.loadSample(0, constantSamples(96000, 0.25f));
        h.configureSlot(0, [](SlotSettings& s) { s.envRelease = 100; });
    }
    // Returns the note of slot 0's voice v. Across these tests voiceState reads 0 for an unused
    // voice, 1 for a held one and 2 once released.
    int32_t slotNote(int32_t v) { return h.sampler().voiceNote(0, v); }
    EngineHarness h;
};

TEST_F(SlotVoices, TheSeventhNoteStealsTheOldest) {
    // Six notes fill voices 0 to 5 with 60 to 65, so note 70 finds no free voice.
    for (int32_t n = 0; n < 6; ++n) {
        h.noteOn(0, 60 + n);
        h.run(8);
    }
    h.noteOn(0, 70);
    h.run(8);
    EXPECT_EQ(slotNote(0), 70); // the oldest held note, 60, is stolen

    // A released voice goes before any held one.
    h.noteOff(0, 63);
    h.run(8);
    h.noteOn(0, 71);
    h.run(8);
    // Note 71 takes voice 3, which held the released 63, although voice 1 holds the now oldest
    // held note, 61.
    EXPECT_EQ(slotNote(3), 71);
    EXPECT_EQ(h.sampler().voiceState(0, 3), 1);
}

TEST_F(SlotVoices, MonoGlideSlidesAndSnaps) {
    // Mono mode, with a forward loop over the whole sample so the voice keeps sounding through the
    // seconds run below.
    h.configureSlot(0, [](SlotSettings& s) {
        s.synthVoiceMode = 1;
        s.portamentoTime = 100;
        s.loopMode = 1;
        s.sampleLoopPm = 0;
    });
    h.noteOn(0, 60);
    h.run(16);
    const double startIncrement = h.sampler().voice(0, 0).increment;
    h.noteOn(0, 72);
    h.run(1);
    const SampleVoice& v = h.sampler().voice(0, 0);
    // An octave up doubles the increment at once, while the glide starts 12 semitones below the
    // new note.
    EXPECT_NEAR(v.increment, 2.0 * startIncrement, 1e-12);
    EXPECT_NEAR(v.glideOffset, -12.0, 1e-9);
    // Together with the single frame above, this makes 48000 frames, the one second the expected
    // decay is measured at.
    h.runFor(48000 - 1);
    EXPECT_NEAR(v.glideOffset, -12.0 * std::exp(-1.5), 0.01); // about 2.7 semitones left after 1 s
    // After four more seconds the glide must have snapped to exactly zero offset and a multiplier
    // of 1. The mono voice must never have spread to voices 1 to 5.
    h.runFor(4 * 48000);
    EXPECT_EQ(v.glideOffset, 0.0);
    EXPECT_EQ(v.glideMultiplier, 1.0);
    EXPECT_TRUE(v.active);
    for (int32_t i = 1; i < 6; ++i) EXPECT_EQ(h.sampler().voiceState(0, i), 0);

    // Releasing the first key leaves the glided note sounding.
    h.noteOff(0, 60);
    h.run(16);
    // Key 72 is still down, so voice 0 stays held.
    EXPECT_EQ(h.sampler().voiceState(0, 0), 1);
}

TEST_F(SlotVoices, SingleModeIgnoresPitchAndChannel) {
    // In mode 1, key 50 triggers the slot even on channel 9. Despite rootKey 30 the increment
    // stays 1, so the key plays unpitched, and a note-off on another channel, 3, still releases
    // it.
    h.configure([](SamplerSettings& s) {
        s.mode = 1;
        s.slots[0].key = 50;
        s.slots[0].rootKey = 30;
    });
    h.noteOn(9, 50);
    h.run(16);
    EXPECT_NEAR(h.sampler().voice(0, 0).increment, 1.0, 1e-12);
    h.noteOff(3, 50);
    h.run(16);
    EXPECT_EQ(h.sampler().voiceState(0, 0), 2);
}

TEST_F(SlotVoices, MultiModePitchFollowsTheKey) {
    h.configureSlot(0, [](SlotSettings& s) {
        s.octave = 1;
        s.coarse = -3;
        s.fine = 50;
    });
    h.noteOn(0, 67);
    h.run(16);
    // Octave 1, coarse −3, fine 50 and the key add 12 − 3 + 0.5 + 7 = 16.5 semitones, an increment
    // of 2^(16.5/12) ≈ 2.59.
    EXPECT_NEAR(h.sampler().voice(0, 0).increment, std::exp2((0.5 - 3 + 12 + 7) / 12.0), 1e-12);
}

TEST_F(SlotVoices, PreviewNotesOnlyEndByTheirOwnNoteOff) {
    h.sampler().slotPreviewNoteOn(0, 200); // clamped to 127
    h.run(16);
    ASSERT_EQ(slotNote(0), 127);
    // An ordinary note-off for 127, all-notes-off (controller 123), and sustain pressed then
    // lifted must all leave the preview voice held.
    h.noteOff(0, 127);
    h.controller(0, 123, 0);
    h.controller(0, 64, 127);
    h.run(16);
    h.controller(0, 64, 0);
    h.run(16);
    EXPECT_EQ(h.sampler().voiceState(0, 0), 1);
    h.sampler().slotPreviewNoteOff(0, 127);
    h.run(16);
    EXPECT_EQ(h.sampler().voiceState(0, 0), 2);
}

TEST_F(SlotVoices, RandomStartFollowsTheDrawnSequence) {
    h.configureSlot(0, [](SlotSettings& s) { s.randomStartPerc = 100; });
    // Repeats the xorshift32 steps (13, 17, 5 from seed 1) the engine is expected to draw. At 100
    // % the start is the draw scaled onto the 96000 frames, x / 2³² of the sample, and the nth
    // note is expected in voice n.
    uint32_t x = 1;
    for (int32_t n = 0; n < 4; ++n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        h.noteOn(0, 60);
        h.noteOff(0, 60);
        h.run(1);
        // The voice has moved by one frame since its start.
        EXPECT_NEAR(h.sampler().voice(0, n).position, 96000.0 * (x / 4294967296.0) + 1.0, 1e-6) << n;
    }
}

TEST_F(SlotVoices, MutedAndUnsoloedSlotsDoNotStart) {
    h.loadSample(1, constantSamples(1000, 0.25f));
    // Slot 1 is soloed, so the note starts only slot 1, and slot 0 stays silent.
    h.configure([](SamplerSettings& s) {
        s.slots[1].channel = 1;
        s.slots[1].solo = 1;
    });
    h.noteOn(0, 60);
    h.run(16);
    EXPECT_EQ(h.sampler().voiceState(0, 0), 0);
    EXPECT_EQ(h.sampler().voiceState(1, 0), 1);
}

TEST_F(SlotVoices, ANewSampleSilencesTheSlot) {
    h.noteOn(0, 60);
    h.run(16);
    // Loading a new 500-frame sample into slot 0 stops all its voices and resets its length and
    // end to 500.
    h.sampler().loadSlotSample(0, constantSamples(500, 0.1f).data(), 500, 44100.0);
    h.run(16);
    EXPECT_EQ(h.sampler().activeVoiceCount(), 0);
    EXPECT_EQ(h.slot(0).sampleLengthSmpl, 500);
    EXPECT_EQ(h.slot(0).sampleEndSmpl, 500);
    // Slot 6, zero frames and a zero sample rate are each expected to be refused, leaving slot 0's
    // 500 frames as they were.
    for (auto bad : {std::make_tuple(6, 500, 44100.0), std::make_tuple(0, 0, 44100.0), std::make_tuple(0, 500, 0.0)}) {
        h.sampler().loadSlotSample(std::get<0>(bad), constantSamples(500, 0.1f).data(), std::get<1>(bad),
                                   std::get<2>(bad));
        h.run(16);
        EXPECT_EQ(h.slot(0).sampleLengthSmpl, 500);
    }
}

} // namespace
} // namespace kep::test
