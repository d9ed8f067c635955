// The sampler store's actions that reach the engine, through the closures the editor holder
// installs and the hook table a real processor hands the bridge: the probe module, the plug-in's
// own code whose bridge keeps that table, runs the processor, and what the engine made of each
// call is heard at the processor's outputs (or, for a capture, comes back as the slot's sample).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/SampleStore.h"
#include "tests/support/TestPaths.h"
#include "tests/vst3/plugin/PluginTestSupport.h"
#include "tools/PluginInstance.h"
#include "tools/PluginModule.h"

namespace kep::testing {
namespace {

constexpr int32_t kBlock = 256;
constexpr double kRate = 48000;
constexpr int32_t kMainBus = 0;
constexpr int32_t kSlotBus = 3;  // slot 1's output, "Out 3"
constexpr int64_t kSampleRate = 32000;
constexpr int64_t kHalf = 16000;

// One second at 32 kHz: 500 Hz in the first half, 1000 Hz in the second.
std::vector<int16_t> twoToneFrames() {
    std::vector<int16_t> frames(2 * kHalf);
    for (int64_t i = 0; i < 2 * kHalf; ++i) {
        const double hz = i < kHalf ? 500.0 : 1000.0;
        frames[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * hz * static_cast<double>(i) / kSampleRate)));
    }
    return frames;
}

// Slot 1 holds the two tones and plays from the second half (1000 Hz) on output 3, without
// release, so an ended note is silent at once.
SamplePreset twoTonePreset() {
    SamplePreset preset = makeDefaultSamplePreset();
    SampleSlot& slot = preset.slots[0];
    slot.sampleData = SampleBytes(wavOf(twoToneFrames(), kSampleRate));
    slot.sampleID = "TWO-TONES";
    slot.sampleLengthSmpl = 2 * kHalf;
    slot.sampleStartSmpl = kHalf;
    slot.sampleStartPm = 500;
    slot.sampleEndSmpl = 2 * kHalf;
    slot.envRelease = 0;
    slot.output = SlotOutput::out3;
    return preset;
}

class StoreHooksThroughAProcessor : public ::testing::Test {
protected:
    ScopedStorage storage;
    platform::ManualRunLoop loop;
    platform::UserDefaults defaults{std::filesystem::path()};
    std::unique_ptr<PluginModule> module;
    std::unique_ptr<test::Probe> probe;
    std::unique_ptr<PluginInstance> plugin;
    std::shared_ptr<vst3::KepVst3EditorHolder> holder;

    void SetUp() override {
        module = std::make_unique<PluginModule>(test::probeBundle());
        probe = std::make_unique<test::Probe>(*module);
        probe->configure(0, true);
        plugin = std::make_unique<PluginInstance>(*module);
        plugin->startProcessing(kRate, kBlock, vst3::kRealtime);
        plugin->processData().setPlaying(false);
        // The editor's start-up on the table the processor's controller handed the bridge.
        holder = vst3::KepVst3EditorHolder::create(probe->hooks(), loop, &defaults);
        holder->start(nullptr);
        loop.runPending();
        ASSERT_TRUE(store().loadDocument(encodeSamplePreset(twoTonePreset()), false, true).isSuccess());
        loop.runPending();
        play(4);
    }
    void TearDown() override {
        if (holder) holder->invalidate();
        holder.reset();
        if (plugin) {
            plugin->stopProcessing();
            EXPECT_EQ(plugin->shutdown(), std::vector<std::string>{});
        }
        plugin.reset();
        probe.reset();
        if (module) {
            EXPECT_EQ(module->unload(), std::vector<std::string>{});
        }
    }

    SampleStore& store() { return holder->store(); }
    void play(int blocks) {
        for (int i = 0; i < blocks; ++i) ASSERT_EQ(plugin->processBlock(kBlock), vst3::kResultOk);
    }
    // Over the next blocks: the loudest sample of a bus and the sign changes of its left channel
    // (a tone of f Hz gives 2 f per second).
    struct Heard {
        float peak = 0;
        int crossings = 0;
        double seconds = 0;
    };
    Heard listen(int32_t bus, int blocks = 8) {
        Heard heard;
        heard.seconds = blocks * kBlock / kRate;
        float last = 0;
        for (int b = 0; b < blocks; ++b) {
            EXPECT_EQ(plugin->processBlock(kBlock), vst3::kResultOk);
            const float* left = plugin->processData().channel(vst3::kOutput, bus, 0);
            for (int32_t i = 0; i < kBlock; ++i) {
                heard.peak = std::max(heard.peak, std::fabs(left[i]));
                if (std::fabs(left[i]) > 1e-3f) {
                    if (last != 0 && (left[i] > 0) != (last > 0)) ++heard.crossings;
                    last = left[i];
                }
            }
        }
        return heard;
    }
    // The tone heard, in Hz.
    static double hertz(const Heard& heard) { return heard.crossings / 2.0 / heard.seconds; }
};

// Pressing a slot pad previews the slot on its output until the pad is released; with the
// individual outputs bypassed the preview plays on the main output.
TEST_F(StoreHooksThroughAProcessor, APreviewSoundsOnTheSlotsOutputUntilItEnds) {
    struct Case {
        bool bypass;
        int32_t bus;
        int32_t silentBus;
    };
    for (const Case c : {Case{false, kSlotBus, kMainBus}, Case{true, kMainBus, kSlotBus}, Case{false, kSlotBus, kMainBus}}) {
        SCOPED_TRACE(c.bypass ? "outputs bypassed" : "individual outputs");
        if (store().bypassIndividualOutputs() != c.bypass) store().toggleBypassIndividualOutputs();
        EXPECT_EQ(listen(c.bus, 2).peak, 0.0f);
        store().beginSlotPreview(0);
        play(1);
        const Heard preview = listen(c.bus);
        EXPECT_GT(preview.peak, 0.1f);
        EXPECT_NEAR(hertz(preview), 1000, 60) << "from the slot's start, the second half";
        EXPECT_EQ(listen(c.silentBus, 1).peak, 0.0f);
        store().endSlotPreview(0);
        play(2);
        EXPECT_LT(listen(c.bus, 4).peak, 1e-4f) << "ended";
    }
}

// The load dialog's audition plays the whole sample from its first frame, the waveform editor's
// the slot's window; both on the main output whatever the slot's own output, until stopped.
TEST_F(StoreHooksThroughAProcessor, AuditionsPlayTheSampleOrItsWindowOnTheMainOutputUntilStopped) {
    struct Case {
        const char* label;
        std::function<void(SampleStore&)> begin;
        std::function<void(SampleStore&)> end;
        double hertz;
    };
    const Case cases[] = {
        // A tap on the load dialog's selected file while its audition switch is on.
        {"whole sample", [](SampleStore& s) { s.hostedBeginAudition(0); }, [](SampleStore& s) { s.hostedEndAudition(); },
         500},
        {"waveform window", [](SampleStore& s) { s.startWaveformAudition(); },
         [](SampleStore& s) { s.stopWaveformAudition(); }, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.begin(store());
        play(1);
        const Heard audition = listen(kMainBus);
        EXPECT_GT(audition.peak, 0.1f);
        EXPECT_NEAR(hertz(audition), c.hertz, 60);
        EXPECT_EQ(listen(kSlotBus, 1).peak, 0.0f) << "no note of the slot";
        c.end(store());
        play(1);
        EXPECT_EQ(listen(kMainBus, 2).peak, 0.0f) << "stopped";
    }
}

// Holding a slot's REC pad records the plug-in's input from the press to the release; the
// recording comes back from the engine as the slot's new sample.
TEST_F(StoreHooksThroughAProcessor, ACaptureRecordsTheInputFromItsBeginToItsEnd) {
    // The INPUT knob at its middle, where the input is taken as it comes.
    store().setRecInputMode(1);
    store().setRecInputGain(50);
    loop.runPending();
    auto feed = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) {
            for (int channel = 0; channel < 2; ++channel) {
                float* input = plugin->processData().channel(vst3::kInput, 0, channel);
                for (int32_t i = 0; i < kBlock; ++i) input[i] = 0.25f;
            }
            ASSERT_EQ(plugin->processBlock(kBlock), vst3::kResultOk);
        }
    };
    const SampleSlot before = store().preset().slots[2];
    store().beginSlotCapture(2);
    feed(75);  // 0.4 s
    loop.advance(vst3::KepVst3EditorHolder::kPollInterval);
    EXPECT_EQ(store().preset().slots[2], before) << "still recording";
    store().endSlotCapture(2);
    feed(1);
    loop.advance(vst3::KepVst3EditorHolder::kPollInterval);

    const SampleSlot& slot = store().preset().slots[2];
    ASSERT_TRUE(slot.sampleData);
    EXPECT_EQ(slot.sourceFolderID, "recordings");
    // 0.4 s of input at the capture's 32 kHz, and what was played in.
    EXPECT_NEAR(static_cast<double>(slot.sampleLengthSmpl), 0.4 * kSampleRate, 0.02 * kSampleRate);
    const auto wav = decodeWAV(slot.sampleData->span());
    ASSERT_TRUE(wav);
    ASSERT_FALSE(wav->samples.empty());
    EXPECT_NEAR(wav->samples[wav->samples.size() / 2] / 32768.0, 0.25, 0.02);
}

// A pitch bend from the host bends the slot's notes until a preset is loaded, which resets it.
TEST_F(StoreHooksThroughAProcessor, LoadingAPresetResetsTheHostsPitchBend) {
    store().beginSlotPreview(0);
    play(1);
    EXPECT_NEAR(hertz(listen(kSlotBus)), 1000, 60);
    // The hidden parameter of MIDI channel 1's pitch bend, all the way up: seven semitones.
    plugin->processData().inputChanges().addPoint(1000 + 129, 0, 1.0);
    play(1);
    const double bent = 1000 * std::exp2(7.0 / 12.0);
    EXPECT_NEAR(hertz(listen(kSlotBus)), bent, 80);
    // It holds for the next press of the pad.
    store().endSlotPreview(0);
    play(1);
    store().beginSlotPreview(0);
    play(1);
    EXPECT_NEAR(hertz(listen(kSlotBus)), bent, 80);

    ASSERT_TRUE(store().loadDocument(encodeSamplePreset(twoTonePreset()), false, true).isSuccess());
    loop.runPending();
    play(1);
    store().beginSlotPreview(0);
    play(1);
    EXPECT_NEAR(hertz(listen(kSlotBus)), 1000, 60) << "back at the slot's own pitch";
}

} // namespace
} // namespace kep::testing
