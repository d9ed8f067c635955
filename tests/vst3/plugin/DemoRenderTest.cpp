// The demo of scripts/run, rendered in-process from the built bundle: a restored state with a
// factory kit and a sequencer pattern plays on the host's transport without any editor, and the
// notes start on the pattern's steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/vst3/plugin/PluginTestSupport.h"
#include "tools/demo-state/DemoState.h"
#include "tests/support/TestPaths.h"

using namespace kep;
using namespace kep::vst3;

namespace {

constexpr double kRate = 48000.0;
constexpr int32 kBlock = 256;
constexpr double kStepSeconds = 0.125;  // a sixteenth at 120 BPM

std::string kitPath() { return kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json"; }

// The main output of the restored demo with the transport running from beat 0, rendered in
// blocks of blockSize(i) frames. The tempo changes at frames that divide by every fixed size.
std::vector<float> renderDemo(PluginModule& module, const std::vector<uint8_t>& state,
                              const std::function<int32(int)>& blockSize) {
    struct TempoChange {
        int64_t frame;
        double bpm;
    };
    static const std::vector<TempoChange> tempi = {{0, 120.0}, {98304, 150.0}, {122880, 90.0}};
    constexpr int64_t kFrames = 172032;
    std::vector<float> audio(2 * kFrames); // the left channel, then the right
    PluginInstance plugin(module);
    plugin.setState(state);
    plugin.startProcessing(kRate, 8192, 1 /* offline */);
    HostProcessData& process = plugin.processData();
    process.setPlaying(true);
    int64_t frame = 0;
    size_t tempo = 0;
    for (int i = 0; frame < kFrames; ++i) {
        if (tempo < tempi.size() && tempi[tempo].frame == frame) process.setTempo(tempi[tempo++].bpm);
        int64_t n = std::min<int64_t>(blockSize(i), kFrames - frame);
        if (tempo < tempi.size()) n = std::min(n, tempi[tempo].frame - frame);
        if (plugin.processBlock(static_cast<int32>(n)) != kResultOk) ADD_FAILURE() << "block " << i << " failed";
        for (int c = 0; c < 2; ++c) {
            const float* channel = process.channel(kOutput, 0, c);
            std::copy(channel, channel + n, audio.begin() + c * kFrames + frame);
        }
        frame += n;
    }
    plugin.stopProcessing();
    EXPECT_TRUE(plugin.shutdown().empty());
    return audio;
}

TEST(DemoRender, RestoredKitPlaysOnThePatternSteps) {
    PluginModule module(kep::test::sampleBundle());
    {
        PluginInstance plugin(module);
        plugin.setState(demo::makeDemoState(kitPath()));
        plugin.startProcessing(kRate, kBlock, 1 /* offline */);
        HostProcessData& process = plugin.processData();
        process.setTempo(120);
        process.setPlaying(true);

        // Two bars of the main output, both channels summed.
        const int blocks = static_cast<int>(4.0 * kRate / kBlock);
        std::vector<float> audio;
        for (int b = 0; b < blocks; ++b) {
            ASSERT_EQ(plugin.processBlock(kBlock), kResultOk);
            const float* left = process.channel(kOutput, 0, 0);
            const float* right = process.channel(kOutput, 0, 1);
            for (int32 i = 0; i < kBlock; ++i) audio.push_back(std::abs(left[i]) + std::abs(right[i]));
        }
        plugin.stopProcessing();

        const float peak = *std::max_element(audio.begin(), audio.end());
        ASSERT_GT(peak, 0.01f) << "the render is silent";

        // Onsets: 2 ms windows whose peak jumps well above the window before.
        const size_t window = static_cast<size_t>(kRate * 0.002);
        std::vector<double> onsets;
        float previous = 0;
        for (size_t start = 0; start + window <= audio.size(); start += window) {
            const float level = *std::max_element(audio.begin() + static_cast<long>(start),
                                                  audio.begin() + static_cast<long>(start + window));
            if (level > 0.05f * peak && level > 3.0f * previous) onsets.push_back(static_cast<double>(start) / kRate);
            previous = level;
        }
        std::string found;
        for (const double t : onsets) found += std::to_string(t) + " ";
        SCOPED_TRACE("onsets: " + found);
        ASSERT_GE(onsets.size(), 8u) << "the pattern plays eight onsets a bar";
        for (const double t : onsets) {
            const double offset = std::fmod(t, kStepSeconds);
            EXPECT_TRUE(offset < 0.006 || offset > kStepSeconds - 0.006) << "an onset off the steps at " << t << " s";
            const int step = static_cast<int>(std::lround(t / kStepSeconds)) % 16;
            const auto steps = demo::demoOnsetSteps();
            EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << "no note on step " << step;
        }
        // Every step of the pattern sounds in both bars, the first step of the first bar included.
        for (const int bar : {0, 1}) {
            for (const int step : demo::demoOnsetSteps()) {
                const bool found = std::any_of(onsets.begin(), onsets.end(), [&](double t) {
                    return std::abs(t - (16 * bar + step) * kStepSeconds) < 0.006;
                });
                EXPECT_TRUE(found) << "step " << step << " of bar " << bar + 1 << " is silent";
            }
        }
        EXPECT_TRUE(plugin.shutdown().empty());
    }
    EXPECT_TRUE(module.unload().empty());
}

TEST(DemoRender, EveryBlockSizeRendersTheSameSamples) {
    PluginModule module(kep::test::sampleBundle());
    const std::vector<uint8_t> state = demo::makeDemoState(kitPath());
    const std::vector<float> reference = renderDemo(module, state, [](int) { return 8192; });
    ASSERT_GT(*std::max_element(reference.begin(), reference.end()), 0.01f) << "the render is silent";
    // The kit is silent again before beat 1, whose step starts on its nearest frame, 24000.
    EXPECT_EQ(reference[23999], 0.0f);
    EXPECT_NE(reference[24000], 0.0f);
    const std::vector<int32> varying = {1, 700, 3, 4096, 64, 2, 8192, 333, 512, 5, 1000, 256};
    for (const int32 size : {1, 2, 3, 64, 256, 512, 4096, 0}) {
        SCOPED_TRACE(size > 0 ? "block " + std::to_string(size) : std::string("varying blocks"));
        const std::vector<float> audio =
            renderDemo(module, state, [&](int i) { return size > 0 ? size : varying[static_cast<size_t>(i) % varying.size()]; });
        ASSERT_EQ(audio.size(), reference.size());
        const auto [differs, expected] = std::mismatch(audio.begin(), audio.end(), reference.begin());
        EXPECT_TRUE(differs == audio.end()) << "sample " << (differs - audio.begin()) << " is " << *differs
                                            << ", the largest blocks give " << *expected;
    }
    EXPECT_TRUE(module.unload().empty());
}

} // namespace
