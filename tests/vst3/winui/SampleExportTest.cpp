// Opening the waveform dialog and saving a slot's sample or its selection as WAV.
#include <gtest/gtest.h>

#include <filesystem>

#include "FilesTestSupport.h"
#include "platform/ManualRunLoop.h"
#include "ui/ScriptedFileChooser.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/SampleExport.h"
#include "vst3/winui/Files/SlotAudio.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;

// Reads the file as text and copies each char into a byte, so a written WAV can be compared byte
// for byte with a slot's stored sample_data.
std::vector<uint8_t> readBytes(const fs::path& file) {
    const std::string text = test::readTextFile(file);
    return {text.begin(), text.end()};
}

// Members are built in declaration order, and the initialisers rely on it: table is taken from
// engine before model stores its address, chooser is built on loop, and audio exists before
// exporter takes it by reference.
struct ExportFixture : ::testing::Test {
    test::ScopedStorageHome home;
    test::FilesEngine engine;
    KepVst3EngineHooks table = engine.hooks();
    EditorModel model{&table};
    test::FakeWaveformView waveform;
    platform::ManualRunLoop loop;
    ui::ScriptedFileChooser chooser{loop};
    // The audition host's callback clears the fake waveform's play cursor; SlotAudio gets no
    // dialogs here.
    SlotAudio audio{model, nullptr, SlotAudioHost{[this] { waveform.ClearPlayCursor(); }}};
    test::FakeDialogs dialogs;
    SampleExport exporter{model, audio, &waveform, &chooser, &dialogs, SampleExportHost{[] { return true; }}};

    void SetUp() override {
        model.ResetDocument();
        model.ResetUndoHistory();
        // Slot index 2 is the one every test edits; with no display name its proposed file name
        // reads "slot 3.wav".
        model.currentSlotIndex = 2;
    }
    // Stores the samples as a 16-bit mono WAV in the current slot and selects all of it, start 0
    // to end equal to the length, with the given gain in dB.
    void setSample(const std::vector<int16_t>& samples, int32_t rate, int32_t gain = 0) {
        EditorSlot& slot = model.CurrentSlot();
        slot.sample_data = SampleBytes(encodeWav16Mono(samples, rate));
        slot.sample_length_smpl = static_cast<int32_t>(samples.size());
        slot.sample_start_smpl = 0;
        slot.sample_end_smpl = slot.sample_length_smpl;
        slot.sample_gain_db = gain;
    }
    std::optional<WavPcm16> saveSlot() {
        const fs::path file = home.home() / "slot.wav";
        // The answer is queued before the export asks for a file; runPending then lets the chooser
        // deliver it, so the file exists before it is read back.
        chooser.answer({file});
        exporter.SaveSlotSampleAsWav();
        loop.runPending();
        return decodeWavPcm16(readBytes(file));
    }
};

// Toggling with no audio leaves the dialog closed; closing it while an audition runs also stops
// the audition, seen as one engine stop.
TEST_F(ExportFixture, WaveformDialogOpensOnAudioAndTogglesClosed) {
    exporter.ToggleWaveformDialog();
    EXPECT_FALSE(waveform.shown);  // no audio
    setSample({1, 2, 3}, 32000);
    exporter.ToggleWaveformDialog();
    EXPECT_TRUE(waveform.shown);
    audio.StartAudition();
    exporter.ToggleWaveformDialog();
    EXPECT_FALSE(waveform.shown);
    EXPECT_FALSE(audio.auditionRunning);
    EXPECT_EQ(engine.stops, 1);
}

// One second at 32000 Hz, 32000 frames, comes out at 44100 Hz as 44100 frames.
TEST_F(ExportFixture, SlotSampleIsRaisedToCdRateWithItsGain) {
    std::vector<int16_t> samples(32000, 1000);
    setSample(samples, 32000);
    auto saved = saveSlot();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sampleRate, 44100);
    EXPECT_EQ(saved->samples.size(), 44100u);
    EXPECT_EQ(chooser.requests()[0].title, "Save slot sample as WAV");
    EXPECT_EQ(chooser.requests()[0].proposedName, "slot 3.wav");
    EXPECT_EQ(chooser.requests()[0].filters[0].name, "WAV audio");
    EXPECT_EQ(chooser.requests()[0].filters[0].patterns, std::vector<std::string>{"*.wav"});

    setSample({100, -200, 300}, 48000);
    model.CurrentSlot().display_file_name = "Snare";
    saved = saveSlot();
    // At 48000 Hz with gain 0 the stored bytes are written unchanged, and the display name takes
    // the place of "slot 3" in the proposed name.
    EXPECT_EQ(readBytes(home.home() / "slot.wav"), model.CurrentSlot().sample_data.bytes());
    EXPECT_EQ(chooser.requests()[1].proposedName, "Snare.wav");

    setSample({100, -200, 300}, 48000, 6);
    saved = saveSlot();
    // A gain of 6 dB scales by 10^(6/20) ≈ 1.995: 100 gives 199.5, -200 gives -399.05 and 300
    // gives 598.6, written as the nearest whole values 200, -399 and 599.
    EXPECT_EQ(saved->samples, (std::vector<int16_t>{200, -399, 599}));

    // A rate too low to raise is kept.
    setSample({7, 8}, 500);
    saved = saveSlot();
    EXPECT_EQ(saved->sampleRate, 500);
    EXPECT_EQ(saved->samples, (std::vector<int16_t>{7, 8}));

    // Bytes that are no slot WAV are written as they were stored.
    model.CurrentSlot().sample_data = SampleBytes(std::vector<uint8_t>{1, 2, 3});
    saveSlot();
    EXPECT_EQ(readBytes(home.home() / "slot.wav"), (std::vector<uint8_t>{1, 2, 3}));
}

// Start 3 after end 1 still saves one sample, the one at the start marker (40); the export stops a
// running audition at once, before the loop delivers the file.
TEST_F(ExportFixture, SelectionHoldsAtLeastOneSample) {
    setSample({10, 20, 30, 40, 50}, 48000);
    model.CurrentSlot().sample_start_smpl = 3;
    model.CurrentSlot().sample_end_smpl = 1;
    audio.StartAudition();
    const fs::path file = home.home() / "selection.wav";
    chooser.answer({file});
    exporter.SaveSelectionAsWav();
    EXPECT_FALSE(audio.auditionRunning);
    loop.runPending();
    auto saved = decodeWavPcm16(readBytes(file));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->samples, std::vector<int16_t>{40});
    EXPECT_EQ(chooser.requests()[0].title, "Save selection as WAV");

    model.CurrentSlot().sample_start_smpl = 1;
    model.CurrentSlot().sample_end_smpl = 9;  // beyond the end: cut to the sample
    chooser.answer({file});
    exporter.SaveSelectionAsWav();
    loop.runPending();
    saved = decodeWavPcm16(readBytes(file));
    // Indices 1 to 4 of the five samples remain.
    EXPECT_EQ(saved->samples, (std::vector<int16_t>{20, 30, 40, 50}));

    model.CurrentSlot().sample_data = SampleBytes(std::vector<uint8_t>{1, 2, 3});
    exporter.SaveSelectionAsWav();  // nothing to save: no chooser
    EXPECT_EQ(chooser.requests().size(), 2u);
}

} // namespace
} // namespace kep::vst3::winui
