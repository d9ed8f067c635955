// Recording at 32 kHz with 12-bit values, the finished-recording queue, monitoring, metering
// and audition.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/engine/EngineHarness.h"

namespace kep::test {
namespace {

// quantize scales by 32768 and rounds to the nearest multiple of 16: 0.00049 gives 16.06 and so
// 16, 0.0002 gives 6.55 and so 0, -0.0003 gives -9.8 and so -16. The top is 32752, the largest
// multiple of 16 below 32768, so 1.0, 3.0, infinity and 0.99963 (32755.9) all land there.
TEST(CaptureQuantiser, TwelveBitValuesInSixteenBits) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x;
        int16_t expected;
    };
    const Case cases[] = {{1.0f, 32752}, {-1.0f, -32768},      {0.5f, 16384},   {0.00049f, 16}, {-0.5f, -16384},
                          {0.0f, 0},     {0.0002f, 0},         {-0.0003f, -16}, {inf, 32752},   {-inf, -32768},
                          {std::nanf(""), 0}, {3.0f, 32752}, {0.99963f, 32752}};
    for (const Case& c : cases) EXPECT_EQ(CaptureRecorder::quantize(c.x), c.expected) << c.x;
}

// Records input through the engine as the editor drives it.
class Recording {
public:
    // Blocks of 512 frames at the given host rate; mode 1 records and monitors the input, as the
    // later cases show.
    explicit Recording(double rate = 48000.0, int32_t mode = 1) : h(rate, 512) {
        h.sampler().setInputCaptureConfig(mode, 50, 0); // level 50 is 0 dB
    }
    void setInput(float value) { std::fill(h.input(), h.input() + 512, value); }
    // The next finished recording as the editor collects it, or empty when none waits.
    std::vector<int16_t> collect(int32_t* slot = nullptr) {
        // A negative index means nothing waits, and the slot pointer then receives that negative
        // value.
        const int32_t s = h.sampler().dequeueFinishedCaptureSlotIndex();
        if (slot != nullptr) *slot = s;
        if (s < 0) return {};
        std::vector<int16_t> frames(static_cast<size_t>(h.sampler().finishedCaptureFrameCount()));
        const int32_t copied = h.sampler().copyFinishedCaptureFrames(frames.data(), 2000000);
        EXPECT_EQ(copied, static_cast<int32_t>(frames.size()));
        // Until this release, a further dequeue returns -1 even with recordings waiting.
        h.sampler().releaseFinishedCapture();
        return frames;
    }
    EngineHarness h;
};

TEST(CaptureTest, OneSecondBecomesAbout32000Frames) {
    for (double rate : {44100.0, 48000.0, 22050.0}) {
        SCOPED_TRACE(rate);
        Recording r(rate);
        // 0.5 quantises to exactly 16384, so the first and last recorded frames keep that value
        // whatever the host rate.
        r.setInput(0.5f);
        r.h.sampler().captureStart(2);
        // One second of input at each host rate is converted to about 32000 frames.
        r.h.runFor(static_cast<int64_t>(rate), 512);
        r.h.sampler().captureStop(2);
        r.h.run(64);
        int32_t slot = -1;
        const std::vector<int16_t> frames = r.collect(&slot);
        EXPECT_EQ(slot, 2);
        EXPECT_NEAR(static_cast<double>(frames.size()), 32000.0, 1.0);
        EXPECT_EQ(frames.front(), 16384);
        EXPECT_EQ(frames.back(), 16384);
        // The recording is the slot's sample at once.
        EXPECT_EQ(r.h.slot(2).sampleLengthSmpl, static_cast<int32_t>(frames.size()));
        EXPECT_EQ(r.h.slot(2).sampleEndSmpl, static_cast<int32_t>(frames.size()));
        r.h.noteOn(2, 60);
        r.h.run(64);
        // The slot plays its 32 kHz recording at the host rate, so each output frame advances
        // 32000 / rate sample frames.
        EXPECT_NEAR(r.h.sampler().voice(2, 0).increment, 32000.0 / rate, 1e-12);
        // The 16384 frame is 0.5 again, scaled by cos(π/4) ≈ 0.707 on output 0's first channel.
        EXPECT_NEAR(r.h.out(0, 0)[10], 0.5 * std::cos(std::numbers::pi / 4.0), 1e-6);
    }
}

TEST(CaptureTest, ThirtySecondsIsTheLimit) {
    Recording r(32000.0);
    r.setInput(-1.0f);
    r.h.sampler().captureStart(0);
    // 31 seconds of input with no stop: the recording ends by itself at the limit, 30 s at 32 kHz,
    // which is 960000 frames.
    r.h.runFor(31 * 32000, 512);
    int32_t slot = -1;
    const std::vector<int16_t> frames = r.collect(&slot);
    EXPECT_EQ(slot, 0);
    ASSERT_EQ(static_cast<int32_t>(frames.size()), Sampler::captureMaxFrames());
    EXPECT_EQ(frames.back(), -32768);
    EXPECT_EQ(r.h.slot(0).sampleLengthSmpl, 960000);
    r.h.sampler().captureStop(0); // already ended: nothing more
    r.h.run(64);
    EXPECT_TRUE(r.collect().empty());
}

TEST(CaptureTest, StartingAnotherSlotKeepsTheFirstRecording) {
    Recording r;
    r.setInput(0.25f);
    r.h.sampler().captureStart(1);
    r.h.run(480);
    r.h.sampler().captureStop(3); // not recording: ignored
    r.h.run(480);
    r.h.sampler().captureStart(4);
    r.h.run(480);
    r.h.sampler().captureStop(4);
    r.h.run(16);
    // 960 and 480 input frames at 48 kHz; the stop takes effect at the next block.
    int32_t slot = -1;
    // 960 input frames at 48 kHz are 640 at 32 kHz, and 480 are 320.
    EXPECT_NEAR(static_cast<double>(r.collect(&slot).size()), 640.0, 1.0);
    EXPECT_EQ(slot, 1);
    EXPECT_NEAR(static_cast<double>(r.collect(&slot).size()), 320.0, 1.0);
    EXPECT_EQ(slot, 4);
    EXPECT_TRUE(r.collect().empty());
}

TEST(CaptureTest, FinishedRecordingsWaitUntilCollected) {
    Recording r;
    r.setInput(0.25f);
    // Seven recordings on slots 0 to 5, the seventh on slot 0 again; 72 * (i + 1) input frames at
    // 48 kHz become 48 * (i + 1) at 32 kHz, and all seven wait in the order they ended.
    for (int32_t i = 0; i < 7; ++i) {
        r.h.sampler().captureStart(i % 6);
        r.h.run(72 * (i + 1)); // recordings of 48 x (i + 1) frames
        r.h.sampler().captureStop(i % 6);
        r.h.run(8);
    }
    // The editor holds one at a time: a second dequeue waits for the release.
    EXPECT_EQ(r.h.sampler().dequeueFinishedCaptureSlotIndex(), 0);
    EXPECT_EQ(r.h.sampler().dequeueFinishedCaptureSlotIndex(), -1);
    r.h.sampler().releaseFinishedCapture();
    for (int32_t i = 1; i < 7; ++i) {
        int32_t slot = -1;
        EXPECT_NEAR(static_cast<double>(r.collect(&slot).size()), 48.0 * (i + 1), 1.0) << i;
        EXPECT_EQ(slot, i % 6);
    }
    EXPECT_TRUE(r.collect().empty());
}

TEST(CaptureTest, SilenceNaNAndTheMeter) {
    Recording r;
    r.h.sampler().setInputCaptureConfig(1, 0, 0); // level 0 silences the input
    r.setInput(0.8f);
    r.h.sampler().captureStart(0);
    r.h.run(480);
    // -96 dB is the meter's floor, reported for silenced input.
    EXPECT_EQ(r.h.sampler().inputMeterDb(), -96.0f);
    r.h.sampler().setInputCaptureConfig(1, 50, 0);
    r.setInput(std::nanf(""));
    r.h.input()[100] = 0.5f;
    r.h.run(480);
    // The NaN frames do not show on the meter, which reads the one 0.5 frame, about -6.02 dB.
    EXPECT_NEAR(r.h.sampler().inputMeterDb(), 20.0 * std::log10(0.5), 1e-4);
    r.h.sampler().captureStop(0);
    r.h.run(16);
    // NaN records as 0 and the recording goes on; the one real value is there.
    const std::vector<int16_t> frames = r.collect();
    // 480 + 480 input frames give 640 recorded, the silenced first half recording as 0.
    EXPECT_NEAR(static_cast<double>(frames.size()), 640.0, 1.0);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), int16_t{16384}), 1);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), int16_t{0}), static_cast<long>(frames.size()) - 1);
    // In mode 0 the meter reads its floor.
    r.h.sampler().setInputCaptureConfig(0, 50, 0);
    EXPECT_EQ(r.h.sampler().inputMeterDb(), -96.0f);
}

TEST(CaptureTest, MainOutputModeRecordsAfterTheMasterLevel) {
    Recording r(48000.0, 2);
    r.h.loadSample(0, constantSamples(48000, 0.5f));
    r.h.loadSample(1, constantSamples(48000, 0.5f));
    r.h.configure([](SamplerSettings& s) {
        s.masterOutputDb = -6;
        s.slots[1].channel = 1;
        s.slots[1].output = 1; // individual outputs are never recorded
    });
    r.setInput(0.9f); // the input is not recorded in this mode
    r.h.noteOn(0, 60);
    r.h.sampler().captureStart(5);
    r.h.run(480);
    r.h.sampler().captureStop(5);
    r.h.run(16);
    const std::vector<int16_t> frames = r.collect();
    ASSERT_NEAR(static_cast<double>(frames.size()), 320.0, 1.0);
    // 0.5 times cos(π/4) times 10^(-6/20) ≈ 0.177: the main output after the -6 dB master level,
    // which is what mode 2 records.
    const double main = 0.5 * std::cos(std::numbers::pi / 4.0) * std::pow(10.0, -6.0 / 20.0);
    EXPECT_EQ(frames[100], CaptureRecorder::quantize(static_cast<float>(main)));
}

TEST(CaptureTest, MonitorLevelsAndModes) {
    struct Case {
        int32_t mode, level, monitor;
        double output; // main output for an input of 1.0
    };
    // Level 50 is 0 dB, 1 is -48 dB, 75 is +6 dB, 100 is +12 dB and higher levels stay at +12,
    // while 0 silences; the monitor is a percentage capped at 100, and input reaches output 0 only
    // in mode 1 or in a mode read as 1, such as 7 and -1.
    const Case cases[] = {
        {1, 50, 100, 1.0},
        {1, 1, 100, std::pow(10.0, -48.0 / 20.0)},
        {1, 100, 100, std::pow(10.0, 12.0 / 20.0)},
        {1, 150, 100, std::pow(10.0, 12.0 / 20.0)},
        {1, 75, 100, std::pow(10.0, 6.0 / 20.0)},
        {1, 0, 100, 0.0},
        {1, 50, 50, 0.5},
        {1, 50, 250, 1.0},
        {7, 50, 100, 1.0}, // other modes read as 1
        {-1, 50, 100, 1.0},
        {0, 50, 100, 0.0},
        {2, 50, 100, 0.0}, // only mode 1 monitors the input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.level << " " << c.monitor);
        EngineHarness h;
        h.sampler().setInputCaptureConfig(c.mode, c.level, c.monitor);
        std::fill(h.input(), h.input() + 64, 1.0f);
        h.run(64);
        EXPECT_NEAR(h.out(0, 0)[3], c.output, 1e-5);
        EXPECT_NEAR(h.out(0, 1)[3], c.output, 1e-5);
        EXPECT_EQ(h.out(1, 0)[3], 0.0f);
    }
}

TEST(AuditionTest, PlaysARegionOnTheMainOutput) {
    struct Case {
        int32_t first, end, gainDb;
        int32_t playedFrame; // the sample frame heard first
        int32_t frames;      // how many frames are heard
    };
    // Start and end are clamped into the sample: -4 starts at 0, 990 to 5000 stops after the last
    // frame, 10 frames, and a start past the end plays frame 999 only.
    const Case cases[] = {
        {0, 0, 0, 0, 1},       // an end of 0 still plays one frame
        {5000, 2000, 0, 999, 1}, // a start beyond the sample plays its last frame
        {10, 20, 0, 10, 10},
        {-4, 3, 12, 0, 3},
        {990, 5000, -40, 990, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EngineHarness h;
        std::vector<float> samples(1000);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i + 1) / 1000.0f;
        h.loadSample(3, samples);
        h.sampler().auditionStart(3, c.first, c.end, c.gainDb);
        h.run(64);
        // The audition gain is clamped to ±12 dB and then scaled by 0.70710677, so +12 dB gives
        // about 2.82 and the -40 case plays at -12 dB.
        const double gain = std::pow(10.0, std::clamp(c.gainDb, -12, 12) / 20.0) * 0.70710677;
        for (int32_t i = 0; i < 64; ++i) {
            // samples[i] is (i + 1) / 1000, so each output frame shows which sample frame it came
            // from; frames after the region are silent.
            const double expected = i < c.frames ? samples[static_cast<size_t>(c.playedFrame + i)] * gain : 0.0;
            ASSERT_NEAR(h.out(0, 0)[i], expected, 1e-6) << i;
            ASSERT_NEAR(h.out(0, 1)[i], expected, 1e-6) << i;
        }
    }
}

TEST(AuditionTest, StopsOnRequestAndOnANewSample) {
    EngineHarness h;
    h.loadSample(0, constantSamples(48000, 0.5f));
    h.sampler().setAuditionMonitorKnob(50);
    h.sampler().auditionStart(0, 0, 48000, 0);
    h.run(64);
    // Monitor knob 50 halves the audition: 0.5 × 0.707 × 0.5 ≈ 0.177.
    EXPECT_NEAR(h.out(0, 0)[10], 0.5 * 0.70710677 * 0.5, 1e-6);
    h.sampler().auditionStop();
    h.run(64);
    EXPECT_EQ(peakOf(h.out(0, 0), 64), 0.0);
    h.sampler().auditionStart(0, 0, 48000, 0);
    h.run(64);
    // Loading a new sample into the slot being auditioned stops the audition.
    h.sampler().loadSlotSample(0, constantSamples(100, 0.1f).data(), 100, 48000.0);
    h.run(64);
    EXPECT_EQ(peakOf(h.out(0, 0), 64), 0.0);
}

} // namespace
} // namespace kep::test
