/*
 * Gives each store test a SampleStore built on a manual run loop and a UserDefaults with an empty
 * path, plus helpers for WAV data, file reading and a private temporary folder. installHostedFakes
 * and installDrumsFakes replace the store's host and sequencer closures with lambdas that append a
 * text form of each call to calls, so tests check order and arguments by comparing strings.
 * adopted also keeps every preset handed to hostedAdoptPreset. Tests install fakes in SetUp before
 * acting on the store, and time moves only when a test calls pause.
 */
#pragma once
// A sample store on a manual run loop with in-memory settings, every closure installed as a fake
// that records its calls, and small WAV samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/WavCodec.h"

namespace kep::testing {

// Returns the bytes encodeWAV produces for these frames at this rate.
inline std::vector<uint8_t> wavOf(const std::vector<int16_t>& frames, int64_t rate) { return *encodeWAV(frames, rate); }

// Frames 0, 16, 32, ... (multiples of 16, so 12-bit processing keeps them exact).
inline std::vector<int16_t> rampFrames(size_t count, int16_t step = 16) {
    // Each frame is its index times step: a count of 4 with the default step gives 0, 16, 32, 48.
    std::vector<int16_t> frames(count);
    for (size_t i = 0; i < count; ++i) frames[i] = static_cast<int16_t>(static_cast<int>(i) * step);
    return frames;
}

// Reads the whole file as raw bytes; a file that can't be opened yields an empty vector.
inline std::vector<uint8_t> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points TMPDIR at a fresh folder for the test's lifetime, so temporary files can be looked at.
class ScopedTemporaryDirectory {
public:
    // The folder name takes a new UUID string, so each fixture gets its own folder.
    // temp_directory_path is read before TMPDIR is changed, so the folder sits in the previous
    // temporary location.
    ScopedTemporaryDirectory()
        : folder_(std::filesystem::temp_directory_path() / ("kep-store-test-" + platform::newUuidString())) {
        std::filesystem::create_directories(folder_);
        // The previous TMPDIR, if any, is kept so the destructor can put it back; without one, the
        // destructor unsets it.
        if (const char* old = std::getenv("TMPDIR")) saved_ = old;
        setenv("TMPDIR", folder_.c_str(), 1);
    }
    // Restores TMPDIR before deleting the folder; removal errors are swallowed through the
    // error_code so teardown doesn't throw.
    ~ScopedTemporaryDirectory() {
        if (saved_)
            setenv("TMPDIR", saved_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& path() const { return folder_; }
    // The names of what the folder holds.
    std::vector<std::string> entries() const {
        // Sorted, so comparisons don't depend on iteration order.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path folder_;
    std::optional<std::string> saved_;
};

class SampleStoreTestBase : public ::testing::Test {
protected:
    // Declared before store, so they are constructed before it and destroyed after it; store takes
    // both in its constructor.
    platform::ManualRunLoop loop;
    platform::UserDefaults defaults{std::filesystem::path()};
    SampleStore store{loop, &defaults};

    std::vector<std::string> calls;     // every closure call, in order, as "name(args)"
    std::vector<SamplePreset> adopted;  // presets passed to hostedAdoptPreset

    void installHostedFakes() {
        store.hostedAdoptPreset = [this](const SamplePreset& p) {
            adopted.push_back(p);
            calls.push_back("adopt");
        };
        store.hostedBeginSlotPreview = [this](int s, int n) { log("beginPreview", s, n); };
        store.hostedEndSlotPreview = [this](int s, int n) { log("endPreview", s, n); };
        store.hostedSetInputCaptureConfig = [this](int m, int64_t g, int64_t l) { log("inputConfig", m, g, l); };
        store.hostedBeginSlotCapture = [this](int s) { log("beginCapture", s); };
        store.hostedEndSlotCapture = [this](int s) { log("endCapture", s); };
        store.hostedBeginAudition = [this](int s) { log("beginAudition", s); };
        store.hostedEndAudition = [this] { calls.push_back("endAudition"); };
        store.hostedBeginWaveformAudition = [this](int s, int64_t a, int64_t b, int64_t g) {
            log("beginWaveformAudition", s, a, b, g);
        };
        store.hostedEndWaveformAudition = [this] { calls.push_back("endWaveformAudition"); };
        store.hostedSetBypassIndividualOutputs = [this](bool b) { log("bypass", b); };
        store.hostedResetPitchBend = [this] { calls.push_back("resetPitchBend"); };
        store.hostedPreservedStateOverwriteConfirmed = [this] { calls.push_back("overwriteConfirmed"); };
    }

    void installDrumsFakes() {
        store.drumsDidPushUndoStep = [this] { calls.push_back("drumsDidPushUndoStep"); };
        store.drumsDidClearHistory = [this] { calls.push_back("drumsDidClearHistory"); };
        store.drumsDidReplaceDocument = [this] { calls.push_back("drumsDidReplaceDocument"); };
        store.drumsSetSequencerEnabled = [this](bool on) { log("drumsSetSequencerEnabled", on); };
        store.drumsCopySlotTrack = [this](int a, int b) { log("drumsCopySlotTrack", a, b); };
        store.drumsClearSlotTrack = [this](int s) { log("drumsClearSlotTrack", s); };
        store.drumsDidBeginSlotPreview = [this](int s, int n, int c) { log("drumsDidBeginSlotPreview", s, n, c); };
    }

    // Appends "name(a,b,...)" to calls, converting each argument with std::to_string. The fold
    // writes a comma before every argument but the first, so log("beginPreview", 2, 60) records
    // "beginPreview(2,60)", and a bool records as 1 or 0.
    template <class... Args>
    void log(const std::string& name, Args... args) {
        std::string text = name + "(";
        bool first = true;
        ((text += (first ? "" : ",") + std::to_string(args), first = false), ...);
        calls.push_back(text + ")");
    }

    size_t countCalls(const std::string& call) const {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }

    // Puts a sample into a slot directly, as if it had been loaded earlier.
    void putSample(int slot, const std::vector<int16_t>& frames, int64_t rate, const std::string& id = "sample") {
        SamplePreset p = store.preset();
        SampleSlot& s = p.slots[slot];
        s.sampleData = SampleBytes(wavOf(frames, rate));
        // The ID is id followed by the slot number, for example "sample3" for slot 3; start and
        // end cover all frames.
        s.sampleID = id + std::to_string(slot);
        s.sampleLengthSmpl = static_cast<int64_t>(frames.size());
        s.sampleStartSmpl = 0;
        s.sampleEndSmpl = static_cast<int64_t>(frames.size());
        store.preset.set(p);
    }

    const SampleSlot& slot(int index) const { return store.preset().slots[index]; }

    // Decodes a slot's sample bytes back into PCM so tests can compare frames.
    WavPcm16 decodedSlot(int index) const { return *decodeWAV(slot(index).sampleData->span()); }

    // The store's recorded steps are merged within 0.6 s; tests move the clock between edits.
    void pause(double seconds = 1.0) { loop.advance(seconds); }
};

} // namespace kep::testing
