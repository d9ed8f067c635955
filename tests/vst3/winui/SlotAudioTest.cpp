// Recordings, sample import and audition of the drawn editor's slots.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "FilesTestSupport.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/SampleImport.h"
#include "vst3/winui/Files/SlotAudio.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// A 16-bit PCM WAV with any channel count.
std::vector<uint8_t> pcmWav(int channels, uint32_t rate, const std::vector<int16_t>& interleaved) {
    std::vector<uint8_t> out;
    // Appends v least significant byte first, the byte order WAV fields use.
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts the 36 header bytes after this field plus the data: 4 mono samples give
    // 36 + 8 = 44.
    put(uint32_t(36 + interleaved.size() * 2), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    // Format tag 1 is integer PCM; then come channels, rate, byte rate (rate × channels × 2) and
    // block align (channels × 2) for 16-bit samples.
    put(1, 2);
    put(uint32_t(channels), 2);
    put(rate, 4);
    put(rate * uint32_t(channels) * 2, 4);
    put(uint32_t(channels) * 2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(uint32_t(interleaved.size() * 2), 4);
    for (int16_t v : interleaved) put(uint16_t(v), 2);
    return out;
}

// clock stands in for the model's millisecond clock, cursorClears counts the audition host's
// cursor-clear calls and labels records each name and value the model reports as last changed.
struct SlotAudioFixture : ::testing::Test {
    test::ScopedStorageHome home;
    test::FilesEngine engine;
    KepVst3EngineHooks table = engine.hooks();
    EditorModel model{&table};
    test::FakeDialogs dialogs;
    int cursorClears = 0;
    SlotAudio audio{model, &dialogs, SlotAudioHost{[this] { ++cursorClears; }}};
    std::vector<std::pair<std::string, std::string>> labels;
    double clock = 50'000;

    void SetUp() override {
        model.nowMs = [this] { return clock; };
        model.delegate.showLastChanged = [this](std::string_view n, std::string_view v) { labels.emplace_back(n, v); };
        model.ResetDocument();
        model.ResetUndoHistory();
    }
};

// Display names drop the folder after either slash, only the last extension and surrounding
// spaces; a leading dot is not an extension, and a path ending in a slash gives an empty name.
TEST(SampleNames, DisplayNamesAndRecordingNames) {
    const std::pair<std::string, std::string> names[] = {
        {"C:\\Samples\\Kick 01.wav", "Kick 01"}, {".hidden", ".hidden"}, {"a.b.c", "a.b"},
        {"  x.wav  ", "x"},                       {"/a/b/", ""},          {"", ""},
        {"dir/ snare .wav", "snare"},             {std::string(100, 'n') + ".wav", std::string(80, 'n')},
        {std::string(79, 'n') + "ü.wav", std::string(79, 'n')},
    };
    // The cap is 80 bytes cut on a character boundary: 79 'n' and the two-byte ü are 80 characters
    // but 81 bytes, so ü is dropped.
    for (const auto& [in, out] : names) EXPECT_EQ(displayNameFromPath(in), out) << in;

    // tm_mon counts from 0, so 2 is the third month, written 03; slot index 2 is named S3 and the
    // last argument 7 appears as the three digits 007.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(recordingFileName(2, t, 7), "REC S3 20260303-140509-007.wav");
    EXPECT_EQ(displayNameFromPath(recordingFileName(2, t, 7)), "REC S3 20260303-140509-007");
}

TEST_F(SlotAudioFixture, RecordingBecomesTheSlotAndAFile) {
    // With TZ set to UTC the wall-clock instant is formatted with the same hour and minute
    // wherever the test runs.
    test::ScopedEnv tz("TZ", "UTC0");
    tzset();
    audio.wallClock = [] { return sys_days{year{2026} / 3 / 3} + 14h + 5min + 9s + 7ms; };
    model.document.slots[2].filter_lpf = 40;
    model.document.slots[2].source_folder_id = "folder";
    model.document.slots[2].sample_gain_db = 5;
    // Counts taken before the store, so the checks below see exactly one new engine configuration
    // and one new undo entry.
    const size_t configs = engine.configs.size();
    const size_t entries = model.undo.entries().size();
    const std::vector<int16_t> samples = {1, -2, 3, 4};

    audio.StoreFinishedRecording(2, samples, false);
    tzset();

    const fs::path file = RecordingsFolder() / "REC S3 20260303-140509-007.wav";
    ASSERT_TRUE(fs::exists(file));
    const EditorSlot& slot = model.document.slots[2];
    EXPECT_EQ(slot.sample_data.bytes(), encodeWav16Mono(samples, 32000));
    EXPECT_EQ(test::readTextFile(file), std::string(slot.sample_data.bytes().begin(), slot.sample_data.bytes().end()));
    EXPECT_EQ(slot.source_file_name, "REC S3 20260303-140509-007.wav");
    EXPECT_EQ(slot.display_file_name, "REC S3 20260303-140509-007");
    EXPECT_EQ(slot.sample_path, "");
    EXPECT_EQ(slot.sample_id.size(), 36u);
    EXPECT_EQ(slot.sample_length_smpl, 4);
    EXPECT_EQ(slot.sample_end_smpl, 4);
    EXPECT_EQ(slot.sample_end_pm, 1000);
    // A recording resets gain to 0 but keeps the slot's filter_lpf and source_folder_id;
    // sample_path stays empty and the file is named only in source_file_name.
    EXPECT_EQ(slot.sample_gain_db, 0);
    EXPECT_EQ(slot.filter_lpf, 40);
    EXPECT_EQ(slot.source_folder_id, "folder");
    EXPECT_EQ(engine.configs.size(), configs + 1);
    EXPECT_TRUE(engine.samples.empty());  // the engine holds the capture already
    EXPECT_EQ(model.undo.entries().size(), entries + 1);
    EXPECT_EQ(labels.back(), (std::pair<std::string, std::string>{"REC SLOT 3", "REC S3 20260303-140509-007"}));
    EXPECT_TRUE(dialogs.requests.empty());

    // A second recording right after is its own undo step; at the limit the user is told.
    clock += 10;
    // Though only 10 ms later, the second store adds its own undo entry; true as the last argument
    // brings up the 30-second alert.
    audio.StoreFinishedRecording(0, samples, true);
    EXPECT_EQ(model.undo.entries().size(), entries + 2);
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    EXPECT_EQ(dialogs.alerts()[0].title, "Recording stopped");
    EXPECT_EQ(dialogs.alerts()[0].message, "Slots are limited to 30 seconds each.");

    // Nothing for a slot beyond 5 or an empty capture.
    audio.StoreFinishedRecording(6, samples, false);
    audio.StoreFinishedRecording(1, {}, false);
    EXPECT_FALSE(model.document.slots[1].hasAudio());
}

// With HOME and XDG_DATA_HOME unset the store still fills the slot with both frames.
TEST_F(SlotAudioFixture, RecordingWithoutStorageStillFillsTheSlot) {
    test::ScopedEnv noHome("HOME", std::nullopt);
    test::ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    audio.StoreFinishedRecording(0, std::vector<int16_t>{5, 6}, false);
    EXPECT_EQ(model.document.slots[0].sample_length_smpl, 2);
}

TEST(SampleImport, CutsConvertsAndQuantises) {
    // 60 s of 44100 Hz stereo, the right channel a ramp: 30 s of it at 32000 Hz.
    const size_t frames = 60 * 44100;
    std::vector<int16_t> interleaved(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = 1000;
        interleaved[2 * i + 1] = int16_t((i % 2000) * 16 - 16000);
    }
    // 30 s at 32000 Hz is 960000 frames, and the 60 s source is marked truncated.
    auto imported = importAudioFile(pcmWav(2, 44100, interleaved), 2, 30, 32000);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(imported->truncated);
    EXPECT_EQ(imported->frameCount, 960000);
    auto wav = decodeWavPcm16(imported->wavBytes);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 32000);
    EXPECT_EQ(wav->samples.size(), 960000u);
    EXPECT_EQ(wav->samples[0], -16000);  // the right channel, not the left

    // 10 s at 32000 Hz mono: no conversion, 12-bit steps, the extremes held.
    std::vector<int16_t> mono(320000);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = int16_t(i * 7);
    mono[0] = 32767;
    mono[1] = -32768;
    mono[2] = 23;  // 23 / 16 = 1.44: 16
    mono[3] = -24;  // -1.5: -32
    imported = importAudioFile(pcmWav(1, 32000, mono), 1, 30, 32000);
    ASSERT_TRUE(imported);
    EXPECT_FALSE(imported->truncated);
    wav = decodeWavPcm16(imported->wavBytes);
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->samples.size(), 320000u);
    // 32767 / 16 rounds to 2048, which does not fit in 16 bits, so it is held at 2047 × 16 =
    // 32752; -32768 is already a multiple of 16.
    EXPECT_EQ(wav->samples[0], 32752);
    EXPECT_EQ(wav->samples[1], -32768);
    EXPECT_EQ(wav->samples[2], 16);
    EXPECT_EQ(wav->samples[3], -32);
    for (int16_t v : wav->samples) ASSERT_EQ(v % 16, 0);

    // Exactly 30 s is not a cut; a low rate is raised.
    imported = importAudioFile(pcmWav(1, 100, std::vector<int16_t>(3000, 800)), 0, 30, 32000);
    ASSERT_TRUE(imported);
    EXPECT_FALSE(imported->truncated);
    EXPECT_EQ(imported->frameCount, 960000);

    const std::string text = "this is not audio, whatever its name says, and it is long enough";
    // Bytes in no readable audio format yield no result.
    EXPECT_FALSE(importAudioFile(std::vector<uint8_t>(text.begin(), text.end()), 1, 30, 32000));
}

// Four frames at 16000 Hz become 8 frames at 32000 Hz; unlike a recording, an import keeps the
// slot's start point and gain and stores the full path.
TEST_F(SlotAudioFixture, ImportIntoTheCurrentSlot) {
    model.currentSlotIndex = 4;
    model.document.slots[4].sample_start_pm = 250;
    model.document.slots[4].sample_gain_db = -3;
    const fs::path file = home.home() / "Snare 2.wav";
    test::writeTextFile(file, std::string(reinterpret_cast<const char*>(pcmWav(1, 16000, {100, 200, 300, 400}).data()),
                                          pcmWav(1, 16000, {100, 200, 300, 400}).size()));
    const auto outcome = audio.ImportSampleFile(file, 0);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->fileName, "Snare 2.wav");
    EXPECT_FALSE(outcome->truncated);
    const EditorSlot& slot = model.document.slots[4];
    EXPECT_EQ(slot.sample_length_smpl, 8);
    EXPECT_EQ(slot.sample_end_smpl, 8);
    EXPECT_EQ(slot.sample_path, file.string());
    EXPECT_EQ(slot.source_file_name, "Snare 2.wav");
    EXPECT_EQ(slot.display_file_name, "Snare 2");
    EXPECT_EQ(slot.sample_start_pm, 250);
    EXPECT_EQ(slot.sample_gain_db, -3);
    // The imported audio is sent to the engine as a sample for slot 4 at 32000 Hz.
    ASSERT_EQ(engine.samples.size(), 1u);
    EXPECT_EQ(engine.samples[0].slot, 4);
    EXPECT_EQ(engine.samples[0].rate, 32000);

    // Not audio: "Load failed" naming the file; a missing file: nothing at all.
    test::writeTextFile(home.home() / "notes.wav", std::string(100, 'x'));
    EXPECT_FALSE(audio.ImportSampleFile(home.home() / "notes.wav", 1));
    ASSERT_EQ(dialogs.alerts().size(), 1u);
    EXPECT_EQ(dialogs.alerts()[0].title, "Load failed");
    EXPECT_EQ(dialogs.alerts()[0].message, "Could not read \"notes.wav\".");
    EXPECT_FALSE(audio.ImportSampleFile(home.home() / "missing.wav", 1));
    EXPECT_EQ(dialogs.alerts().size(), 1u);
    // Neither failure changes slot 4.
    EXPECT_EQ(model.document.slots[4].sample_length_smpl, 8);
}

// Start 900 after end 100 is auditioned as the single frame 900 to 901 with the slot's gain 4, and
// starting also sends the monitor level 71.
TEST_F(SlotAudioFixture, AuditionRangeMonitorAndHold) {
    EditorSlot& slot = model.document.slots[1];
    model.currentSlotIndex = 1;
    slot.sample_data = SampleBytes(encodeWav16Mono(std::vector<int16_t>(1000, 1), 22050));
    slot.sample_length_smpl = 1000;
    slot.sample_start_smpl = 900;
    slot.sample_end_smpl = 100;
    slot.sample_gain_db = 4;

    audio.StartAudition();
    ASSERT_EQ(engine.auditions.size(), 1u);
    EXPECT_EQ(engine.auditions[0], (test::FilesEngine::Audition{1, 900, 901, 4}));
    EXPECT_EQ(engine.monitorLevels, std::vector<int32_t>{71});
    EXPECT_TRUE(audio.auditionRunning);
    EXPECT_EQ(audio.auditionSampleRate, 22050);
    EXPECT_EQ(audio.AuditionCursorFrame(clock + 1000), 901.0);  // held at the end marker

    slot.sample_start_smpl = 0;
    slot.sample_end_smpl = 1000;
    // Restart stops the running audition first, one engine stop, then starts the new range 0 to
    // 1000.
    audio.RestartAudition();
    EXPECT_EQ(engine.stops, 1);
    EXPECT_EQ(engine.auditions.back(), (test::FilesEngine::Audition{1, 0, 1000, 4}));
    // 10 ms at 22050 Hz is 220.5 frames past start 0.
    EXPECT_DOUBLE_EQ(*audio.AuditionCursorFrame(clock + 10), 220.5);

    audio.StopAudition();
    EXPECT_FALSE(audio.auditionRunning);
    // Stopping keeps the monitor up for 3000 ms after the stop time.
    EXPECT_EQ(audio.auditionHoldUntilMs, clock + 3000);
    EXPECT_EQ(cursorClears, 2);  // the restart stopped once before
    EXPECT_FALSE(audio.AuditionCursorFrame(clock));
    audio.StopAudition();  // not running: nothing
    EXPECT_EQ(engine.stops, 2);
    EXPECT_TRUE(audio.AuditionMonitorShown(clock + 2999));
    // ExpireAuditionHold returns true once the hold time is reached and clears the hold to 0,
    // after which the monitor is hidden.
    EXPECT_FALSE(audio.ExpireAuditionHold(clock + 2999));
    EXPECT_TRUE(audio.ExpireAuditionHold(clock + 3000));
    EXPECT_EQ(audio.auditionHoldUntilMs, 0);
    EXPECT_FALSE(audio.AuditionMonitorShown(clock + 3000));

    // Levels are clamped to 0..100, and a level equal to the current one is not sent to the engine
    // again.
    audio.SetAuditionMonitorLevel(150);
    EXPECT_EQ(audio.auditionMonitorLevel, 100);
    EXPECT_EQ(engine.monitorLevels.back(), 100);
    const size_t levels = engine.monitorLevels.size();
    audio.SetAuditionMonitorLevel(100);
    EXPECT_EQ(engine.monitorLevels.size(), levels);
    audio.SetAuditionMonitorLevel(-5);
    EXPECT_EQ(engine.monitorLevels.back(), 0);

    // A slot without audio is not auditioned.
    model.currentSlotIndex = 3;
    audio.StartAudition();
    audio.RestartAudition();
    EXPECT_EQ(engine.auditions.size(), 2u);
}

} // namespace
} // namespace kep::vst3::winui
