// The demo of scripts/run, rendered in-process from the built bundle: a restored state with a
// factory kit and a sequencer pattern plays on the host's transport without any editor, and the
// notes start on the pattern's steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

TEST(DemoRender, RestoredKitPlaysOnThePatternSteps) {
    PluginModule module(kep::test::sampleBundle());
    {
        PluginInstance plugin(module);
        plugin.setState(demo::makeDemoState(kep::test::sampleBundle() +
                                            "/Contents/Resources/Presets/Drums/Kit 1.json"));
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

} // namespace
