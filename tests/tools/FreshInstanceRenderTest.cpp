// A new instance of the instrument, as a user inserts it in a host: kep-host renders it with no
// state restored and no editor opened, with a home folder of its own. Notes on slot 1's channel
// and key sound at once; with a "Default" preset in the user's library, that preset plays.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/WavCodec.h"
#include "TestFolder.h"
#include "tests/support/TestPaths.h"
#include "tools/WavFile.h"

namespace {

constexpr int kRate = 48000;
constexpr double kNoteStart[] = {0.0, 0.5, 1.0, 1.5};
constexpr double kNoteLength = 0.3;

// Four notes on a MIDI channel (1..16) and key.
std::string fourNotes(int channel, int key) {
    std::string score = "length 2.2\n";
    for (const double start : kNoteStart) {
        score += "note " + std::to_string(start) + " " + std::to_string(kNoteLength) + " " + std::to_string(key) +
                 " 0.8 " + std::to_string(channel - 1) + "\n";
    }
    return score;
}

struct Render {
    int code = -1;
    std::string transcript;
    std::vector<float> left;
};

// kep-host render of a fresh instance, everything the plug-in keeps under home.
Render renderFresh(const TestFolder& home, const std::string& score) {
    const std::string scoreFile = home.write("four.score", score);
    const std::string out = home.file("four.wav");
    ChildProcess host({kep::test::hostTool(), "render", kep::test::sampleBundle(), "--score", scoreFile, "--out", out},
                      {"HOME=" + home.file(""), "XDG_DATA_HOME=" + home.file(".local/share"),
                       "XDG_CONFIG_HOME=" + home.file(".config")});
    Render render;
    render.code = host.finish();
    render.transcript = host.transcript();
    if (render.code == 0) render.left = kep::readFloatWav(out).channels.at(0);
    return render;
}

float peakBetween(const std::vector<float>& samples, double from, double to) {
    float peak = 0;
    const size_t end = std::min(samples.size(), static_cast<size_t>(to * kRate));
    for (size_t i = static_cast<size_t>(from * kRate); i < end; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// Every one of the four notes sounds.
void expectFourNotes(const Render& render) {
    ASSERT_EQ(render.code, 0) << render.transcript;
    for (const double start : kNoteStart) {
        EXPECT_GT(peakBetween(render.left, start, start + kNoteLength), 0.05f) << "the note at " << start << " s is silent";
    }
}

// Frequency from rising zero crossings.
double frequencyBetween(const std::vector<float>& samples, double from, double to) {
    size_t first = 0, last = 0;
    int crossings = 0;
    for (size_t i = static_cast<size_t>(from * kRate) + 1; i < static_cast<size_t>(to * kRate); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * static_cast<double>(kRate) / static_cast<double>(last - first);
}

TEST(FreshInstance, PlaysSlotOneAtOnceWithoutStateOrEditor) {
    TestFolder home;
    const Render render = renderFresh(home, fourNotes(1, 60));
    expectFourNotes(render);
}

TEST(FreshInstance, PlaysTheUsersDefaultPreset) {
    // A "Default" preset whose slot 1 listens on channel 3, key 50, and plays a 1 kHz square wave.
    std::vector<int16_t> square(32000);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 16) % 2 == 0 ? 16000 : -16000;
    kep::SamplePreset preset = kep::makeDefaultSamplePreset();
    preset.presetName = "Default";
    kep::SampleSlot& slot = preset.slots[0];
    slot.sampleData = kep::SampleBytes(*kep::encodeWAV(square, 32000));
    slot.sampleID = "SQUARE";
    slot.sampleLengthSmpl = static_cast<int64_t>(square.size());
    slot.sampleEndSmpl = slot.sampleLengthSmpl;
    slot.channel = 3;
    slot.key = 50;
    slot.rootKey = 50;

    TestFolder home;
    // Without it, those notes reach no slot.
    const Render without = renderFresh(home, fourNotes(3, 50));
    ASSERT_EQ(without.code, 0) << without.transcript;
    EXPECT_EQ(peakBetween(without.left, 0, 2.2), 0.0f);

    const std::filesystem::path presets = home.file(".local/share/Kep Music/Kep Sample/PresetStorage/Presets");
    std::filesystem::create_directories(presets);
    std::ofstream(presets / "Default.json", std::ios::binary) << kep::encodeSamplePreset(preset);
    const Render with = renderFresh(home, fourNotes(3, 50));
    expectFourNotes(with);
    EXPECT_NEAR(frequencyBetween(with.left, 0.05, 0.25), 1000.0, 10.0) << "slot 1 plays the preset's sample";
}

TEST(FreshInstance, AStateTheInstrumentRefusesIsReportedAndFailsTheRun) {
    TestFolder home;
    const std::vector<std::string> env{"HOME=" + home.file(""), "XDG_DATA_HOME=" + home.file(".local/share"),
                                       "XDG_CONFIG_HOME=" + home.file(".config")};
    const std::string saved = home.file("fresh.state");
    ChildProcess save({kep::test::hostTool(), "state", kep::test::sampleBundle(), "--state-out", saved}, env);
    ASSERT_EQ(save.finish(), 0) << save.transcript();

    // The blob no longer begins a JSON document.
    std::vector<char> bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 12u);
    bytes[12] = static_cast<char>(0xFF);
    const std::string damaged = home.file("damaged.state");
    std::ofstream(damaged, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    for (const std::string& command : {std::string("state"), std::string("render")}) {
        std::vector<std::string> args{kep::test::hostTool(), command, kep::test::sampleBundle(), "--state-in", damaged};
        if (command == "render") {
            args.insert(args.end(), {"--score", home.write("one.score", "note 0 0.1 60\n"), "--out", home.file("x.wav")});
        }
        ChildProcess run(args, env);
        EXPECT_EQ(run.finish(), 1) << run.transcript();
        EXPECT_NE(run.transcript().find("the plug-in refused the state of " + std::to_string(bytes.size()) + " bytes"),
                  std::string::npos)
            << run.transcript();
        EXPECT_EQ(run.transcript().find("round trip: identical"), std::string::npos) << run.transcript();
    }
}

} // namespace
