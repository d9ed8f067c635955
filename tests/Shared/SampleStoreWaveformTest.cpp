// The waveform editor's operations on small samples with exact expected frames.

#include "Shared/SampleStore/SlotSampleProcessing.h"
#include "SampleStoreFixture.h"

namespace kep {
namespace {

using testing::rampFrames;
using testing::SampleStoreTestBase;

class SampleStoreWaveformTest : public SampleStoreTestBase {
protected:
    void SetUp() override {
        installHostedFakes();
        installDrumsFakes();
    }

    // Writes the window straight into the preset, bypassing the setters' clamping, so tests can
    // start from a reversed or out-of-range window.
    void setWindow(int index, int64_t start, int64_t end) {
        SamplePreset p = store.preset();
        p.slots[index].sampleStartSmpl = start;
        p.slots[index].sampleEndSmpl = end;
        store.preset.set(p);
    }

    // One edit as the history sees it: the call must leave exactly one new step and one adoption.
    template <class F>
    void expectOneStep(F&& action) {
        pause();
        const size_t steps = store.undoStack().size();
        adopted.clear();
        action();
        // Exactly one new undo step, and the single adopted preset must equal the store's current
        // one.
        EXPECT_EQ(store.undoStack().size(), steps + 1);
        ASSERT_EQ(adopted.size(), 1u);
        EXPECT_EQ(adopted[0], store.preset());
    }

    // Checks an alert's title and message and that every other field keeps its default: OK and
    // Cancel labels, empty texts, no accent or fullscreen preference.
    void expectAlert(const std::string& title, const std::string& message) {
        ASSERT_TRUE(store.dialog());
        EXPECT_EQ(store.dialog()->kind, DialogRequest::Kind::alert);
        EXPECT_EQ(store.dialog()->title, title);
        EXPECT_EQ(store.dialog()->message, message);
        EXPECT_EQ(store.dialog()->confirmLabel, "OK");
        EXPECT_EQ(store.dialog()->cancelLabel, "Cancel");
        EXPECT_EQ(store.dialog()->placeholder, "");
        EXPECT_EQ(store.dialog()->initialText, "");
        EXPECT_FALSE(store.dialog()->prefersGlobalAccent);
        EXPECT_FALSE(store.dialog()->prefersFullscreen);
        EXPECT_FALSE(store.dialog()->accentColorHexOverride);
    }
};

TEST_F(SampleStoreWaveformTest, SampleRangeIsNormalised) {
    struct Case {
        int64_t length, start, end;
        SampleRange expected;
    };
    // Each case gives length, start, end and the expected range. A length of 0 or less gives
    // {0,0,0}; a reversed 500..400 has its end raised to start + 1 (501); -5..50 in 20 frames
    // clamps to 0..20; 25..30 clamps start to length - 1 (19) and end to 20; an empty 4..4 becomes
    // 4..5.
    for (const Case& c : {Case{0, 5, 9, {0, 0, 0}}, Case{-3, 0, 1, {0, 0, 0}}, Case{1000, 500, 400, {1000, 500, 501}},
                          Case{20, -5, 50, {20, 0, 20}}, Case{20, 25, 30, {20, 19, 20}}, Case{20, 4, 4, {20, 4, 5}},
                          Case{20, 3, 9, {20, 3, 9}}}) {
        SampleSlot slot;
        slot.sampleLengthSmpl = c.length;
        slot.sampleStartSmpl = c.start;
        slot.sampleEndSmpl = c.end;
        EXPECT_EQ(sampleRange(slot), c.expected) << c.length << " " << c.start << " " << c.end;
    }
}

TEST_F(SampleStoreWaveformTest, AuditionPlaysTheNormalisedWindow) {
    // An empty slot starts nothing and makes no host call.
    store.startWaveformAudition();  // empty slot
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(store.waveformAuditionPlaying());

    putSample(0, rampFrames(1000), 32000);
    setWindow(0, 500, 400);
    store.setSelectedSlotGainDb(-4);
    calls.clear();
    loop.advance(2.5);
    store.startWaveformAudition();
    // The reversed window 500..400 is played as its normalised 500..501, with the slot's gain of
    // -4 dB.
    EXPECT_EQ(calls, std::vector<std::string>{"beginWaveformAudition(0,500,501,-4)"});
    EXPECT_TRUE(store.waveformAuditionPlaying());
    EXPECT_EQ(store.waveformAuditionStartedAt(), loop.now());

    store.stopWaveformAudition();
    // A second stop is ignored: one end call, and the start time is cleared.
    store.stopWaveformAudition();
    EXPECT_EQ(countCalls("endWaveformAudition"), 1u);
    EXPECT_FALSE(store.waveformAuditionStartedAt());
}

TEST_F(SampleStoreWaveformTest, WindowSettersKeepTheWindowInsideTheSample) {
    putSample(0, rampFrames(20), 8000);
    setWindow(0, 3, 20);
    store.setSelectedSlotSampleStart(-5);
    EXPECT_EQ(slot(0).sampleStartSmpl, 0);

    setWindow(0, 0, 10);
    expectOneStep([&] { store.setSelectedSlotSampleStart(50); });
    // The start cannot pass the end: 50 becomes end - 1 = 9 in the window 0..10, and the end stays
    // 10.
    EXPECT_EQ(slot(0).sampleStartSmpl, 9);
    EXPECT_EQ(slot(0).sampleEndSmpl, 10);

    setWindow(0, 9, 15);
    expectOneStep([&] { store.setSelectedSlotSampleEnd(0); });
    EXPECT_EQ(slot(0).sampleEndSmpl, 10);  // raised to start + 1
    store.setSelectedSlotSampleEnd(99);
    // 99 is clamped to the sample's 20 frames.
    EXPECT_EQ(slot(0).sampleEndSmpl, 20);

    // Unchanged values and empty slots record nothing.
    pause();
    const size_t steps = store.undoStack().size();
    store.setSelectedSlotSampleEnd(20);
    store.setSelectedSlotSampleStart(9);
    // Slot 3 holds no sample, so the setters after this do nothing; the two calls before it set
    // values already held.
    store.selectSlot(3);
    store.setSelectedSlotSampleStart(4);
    store.setSelectedSlotSampleEnd(4);
    EXPECT_EQ(store.undoStack().size(), steps);
}

TEST_F(SampleStoreWaveformTest, StartBeyondTheStoredEndPushesTheEnd) {
    putSample(0, rampFrames(20), 8000);
    setWindow(0, 2, 6);
    store.setSelectedSlotStartKeepingEnd(8, 20);
    EXPECT_EQ(slot(0).sampleStartSmpl, 8);
    // The stored end 6 is below the new start 8, so it is pushed to start + 1 = 9; with start 19
    // it is pushed to 20, the sample's length.
    EXPECT_EQ(slot(0).sampleEndSmpl, 9);
    store.setSelectedSlotStartKeepingEnd(19, 20);
    EXPECT_EQ(slot(0).sampleEndSmpl, 20);
}

TEST_F(SampleStoreWaveformTest, GainAndName) {
    putSample(0, rampFrames(20), 8000);
    expectOneStep([&] { store.setSelectedSlotSampleGain(30); });
    // Gain is clamped to ±12 dB; -13 clamps to the -12 already held, so no step is recorded.
    EXPECT_EQ(slot(0).sampleGainDb, 12);
    store.setSelectedSlotSampleGain(-30);
    EXPECT_EQ(slot(0).sampleGainDb, -12);
    pause();
    const size_t steps = store.undoStack().size();
    store.setSelectedSlotSampleGain(-13);
    EXPECT_EQ(store.undoStack().size(), steps);

    expectOneStep([&] { store.renameSelectedSlotSample("  C:\\Samples\\Snare 02.aif "); });
    // The folder path, the extension and the surrounding spaces are all dropped from the display
    // name.
    EXPECT_EQ(slot(0).displayFileName, "Snare 02");
    pause();
    store.renameSelectedSlotSample("Snare 02.wav");  // same display name
    // "Snare 02.wav" yields the display name already held, so the count stays one above the
    // earlier rename step.
    EXPECT_EQ(store.undoStack().size(), steps + 1);
    store.renameSelectedSlotSample("   ");
    EXPECT_EQ(slot(0).displayFileName, "");
}

TEST_F(SampleStoreWaveformTest, TrimKeepsTheWindowsFrames) {
    putSample(0, rampFrames(10), 8000);
    SamplePreset p = store.preset();
    p.slots[0].sampleStartSmpl = 3;
    p.slots[0].sampleEndSmpl = 7;
    p.slots[0].sampleStartPm = 120;
    p.slots[0].sampleLoopPm = 300;
    p.slots[0].sampleStartOffsetSmpl = 5;
    p.slots[0].sampleLoopOffsetSmpl = -2;
    p.slots[0].filterLpf = 40;
    store.preset.set(p);
    store.startWaveformAudition();
    calls.clear();

    // Trimming ends any running audition before changing the sample, and counts as one undo step.
    expectOneStep([&] { store.trimSelectedSlotSample(); });
    EXPECT_EQ(calls.front(), "endWaveformAudition");
    const WavPcm16 trimmed = decodedSlot(0);
    // rampFrames(10) holds i * 16 per frame, so the window 3..7 keeps 48, 64, 80, 96.
    EXPECT_EQ(trimmed.samples, (std::vector<int16_t>{48, 64, 80, 96}));
    EXPECT_EQ(trimmed.sampleRate, 8000);
    const SampleSlot& s = slot(0);
    // The trimmed sample gets a new id, and the window and sample offsets are reset to the new 4
    // frames, while pitch-modulation and filter settings are kept.
    EXPECT_NE(s.sampleID, "sample0");
    EXPECT_EQ(s.sampleLengthSmpl, 4);
    EXPECT_EQ(s.sampleStartSmpl, 0);
    EXPECT_EQ(s.sampleEndSmpl, 4);
    EXPECT_EQ(s.sampleStartOffsetSmpl, 0);
    EXPECT_EQ(s.sampleLoopOffsetSmpl, 0);
    EXPECT_EQ(s.sampleStartPm, 120);
    EXPECT_EQ(s.sampleLoopPm, 300);
    EXPECT_EQ(s.filterLpf, 40);

    store.undo();
    EXPECT_EQ(decodedSlot(0).samples, rampFrames(10));
}

TEST_F(SampleStoreWaveformTest, TrimOfAReversedWindowKeepsOneFrame) {
    putSample(0, rampFrames(1000), 8000);
    setWindow(0, 500, 400);
    store.trimSelectedSlotSample();
    // The reversed window normalises to 500..501, leaving the single frame 500 * 16.
    EXPECT_EQ(decodedSlot(0).samples, std::vector<int16_t>{500 * 16});
}

TEST_F(SampleStoreWaveformTest, TrimOfTheWholeSampleStillReplacesIt) {
    putSample(0, rampFrames(6), 8000);
    SamplePreset p = store.preset();
    p.slots[0].sampleEndOffsetSmpl = 9;
    store.preset.set(p);
    const SampleBytes before = *slot(0).sampleData;
    expectOneStep([&] { store.trimSelectedSlotSample(); });
    // Even a trim that keeps every frame stores a new buffer and id and resets the end offset, so
    // it is still a real edit.
    EXPECT_FALSE(slot(0).sampleData->sharesBufferWith(before));
    EXPECT_EQ(*slot(0).sampleData, before);
    EXPECT_NE(slot(0).sampleID, "sample0");
    EXPECT_EQ(slot(0).sampleEndOffsetSmpl, 0);
}

TEST_F(SampleStoreWaveformTest, ResampleHalvesTheRateAndScalesThePositions) {
    putSample(0, rampFrames(10), 32000);
    SamplePreset p = store.preset();
    p.slots[0].sampleStartSmpl = 2;
    p.slots[0].sampleEndSmpl = 8;
    p.slots[0].sampleStartOffsetSmpl = 3;
    p.slots[0].sampleEndOffsetSmpl = -3;
    p.slots[0].sampleLoopOffsetSmpl = 41;
    store.preset.set(p);

    expectOneStep([&] { store.resampleSelectedSlotSample(16000); });
    const WavPcm16 resampled = decodedSlot(0);
    EXPECT_EQ(resampled.sampleRate, 16000);
    // Halving the rate keeps every second frame: 10 frames become 5, and positions halve (2
    // becomes 1, 8 becomes 4).
    EXPECT_EQ(resampled.samples, (std::vector<int16_t>{0, 32, 64, 96, 128}));
    const SampleSlot& s = slot(0);
    EXPECT_EQ(s.sampleLengthSmpl, 5);
    EXPECT_EQ(s.sampleStartSmpl, 1);
    EXPECT_EQ(s.sampleEndSmpl, 4);
    EXPECT_EQ(s.sampleStartOffsetSmpl, 2);  // 1.5 rounds away from zero
    EXPECT_EQ(s.sampleEndOffsetSmpl, -2);
    EXPECT_EQ(s.sampleLoopOffsetSmpl, 21);  // 20.5
}

TEST_F(SampleStoreWaveformTest, ResampleUpInterpolatesOnTheTwelveBitGrid) {
    putSample(0, {0, 160, 320}, 32000);
    store.resampleSelectedSlotSample(48000);
    // 3 frames at 32000 Hz become 4 at 48000 Hz. Frame 1 reads position 2/3, 106.67, rounded to a
    // multiple of 16 as 112; frame 2 reads 4/3, 213.33, giving 208.
    EXPECT_EQ(decodedSlot(0).samples, (std::vector<int16_t>{0, 112, 208, 320}));
    EXPECT_EQ(decodedSlot(0).sampleRate, 48000);
}

TEST_F(SampleStoreWaveformTest, ResampleToTheSameRateOrNoRateDoesNothing) {
    putSample(0, rampFrames(10), 32000);
    pause();
    const SamplePreset before = store.preset();
    // The current rate, no rate, a negative rate and an unusable rate all leave the preset
    // untouched, with no alert and no undo step.
    for (int64_t rate : {int64_t{32000}, int64_t{0}, int64_t{-44100}, int64_t{5'000'000}}) {
        store.resampleSelectedSlotSample(rate);
        EXPECT_EQ(store.preset(), before) << rate;
    }
    EXPECT_FALSE(store.dialog());
    EXPECT_TRUE(store.undoStack().empty());
}

TEST_F(SampleStoreWaveformTest, ResampleRefusesResultsNoSampleCanHold) {
    // A damaged document's sample at 1 Hz would need billions of frames at 44100 Hz.
    putSample(0, rampFrames(400000, 0), 1);
    const SamplePreset before = store.preset();
    store.resampleSelectedSlotSample(44100);
    EXPECT_EQ(store.preset(), before);
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->title, "Process failed");
}

TEST_F(SampleStoreWaveformTest, ReductionLowersTheRateByAQuarterOctave) {
    putSample(0, rampFrames(10), 44100);
    expectOneStep([&] { store.reduceSelectedSlotSampleRate(); });
    const WavPcm16 reduced = decodedSlot(0);
    // 44100 * 2^(-1/4) is 37083.6, rounded to 37084; 10 frames shrink to 8.
    EXPECT_EQ(reduced.sampleRate, 37084);
    // Frames are read at positions i * 44100 / 37084: frame 3 reads 3.57, 57.1, and lands on the
    // 12-bit grid as 64.
    EXPECT_EQ(reduced.samples, (std::vector<int16_t>{0, 16, 32, 64, 80, 96, 112, 128}));
    EXPECT_EQ(slot(0).sampleLengthSmpl, 8);
    EXPECT_EQ(slot(0).sampleEndSmpl, 8);  // 10 * 0.8

    // Repeated presses walk down to the floor and then stop.
    std::vector<int> rates;
    for (int i = 0; i < 16; ++i) {
        store.reduceSelectedSlotSampleRate();
        rates.push_back(decodedSlot(0).sampleRate);
    }
    // Each press multiplies the rate by about 0.841; at 4636 the next would be 3898, under 4000,
    // so the rate stays put.
    EXPECT_EQ(rates, (std::vector<int>{31184, 26223, 22051, 18543, 15593, 13112, 11026, 9272, 7797, 6556, 5513, 4636,
                                       4636, 4636, 4636, 4636}));
}

TEST_F(SampleStoreWaveformTest, ReductionBelowFourThousandHertzDoesNothing) {
    // 4700 Hz would drop to about 3952 Hz, under 4000, so nothing changes and no alert appears.
    putSample(0, rampFrames(10), 4700);
    const SamplePreset before = store.preset();
    store.reduceSelectedSlotSampleRate();
    EXPECT_EQ(store.preset(), before);
    EXPECT_FALSE(store.dialog());
}

TEST_F(SampleStoreWaveformTest, SlotsWithoutUsableSamplesShowTheirAlert) {
    struct Case {
        std::string operation;
        std::function<void(SampleStore&)> run;
        std::string title;
        std::string message;
    };
    const std::vector<Case> cases{
        {"trim", [](SampleStore& s) { s.trimSelectedSlotSample(); }, "Trim failed",
         "Could not trim the selected sample."},
        {"resample", [](SampleStore& s) { s.resampleSelectedSlotSample(22050); }, "Process failed",
         "Could not process the selected sample."},
        {"reduce", [](SampleStore& s) { s.reduceSelectedSlotSampleRate(); }, "Process failed",
         "Could not process the selected sample."},
        {"save selection", [](SampleStore& s) { s.saveSelectionAsWAV(); }, "Save selection",
         "Could not read the selected sample."},
    };
    // No sample data with a length, and data that is not a mono 16-bit WAV.
    for (const bool withBytes : {false, true}) {
        SamplePreset p = makeDefaultSamplePreset();
        p.slots[0].sampleLengthSmpl = 100;
        p.slots[0].sampleEndSmpl = 100;
        // Six bytes starting with "RIFF" are far too short to decode as a WAV, so they count as
        // unusable data.
        if (withBytes) p.slots[0].sampleData = SampleBytes(std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0});
        for (const Case& c : cases) {
            store.preset.set(p);
            // Cleared before each operation so every alert is checked on its own.
            store.dialog.set(std::nullopt);
            c.run(store);
            SCOPED_TRACE(c.operation);
            expectAlert(c.title, c.message);
            EXPECT_EQ(store.preset(), p);
        }
    }
}

TEST_F(SampleStoreWaveformTest, EmptySlotsAreRefusedSilently) {
    const SamplePreset before = store.preset();
    store.trimSelectedSlotSample();
    store.saveSelectionAsWAV();
    store.setSelectedSlotSampleStart(3);
    // A slot with no sample gets no alert and no change; only slots claiming a length get the
    // alerts above.
    EXPECT_EQ(store.preset(), before);
    EXPECT_FALSE(store.dialog());
}

TEST_F(SampleStoreWaveformTest, SavedSelectionIsRaisedTo44100HertzWithItsGain) {
    testing::ScopedTemporaryDirectory temporary;
    putSample(0, {0, 1000, 2000, 3000, 4000, 20000, 6000, 7000}, 32000);
    SamplePreset p = store.preset();
    p.slots[0].sampleStartSmpl = 2;
    p.slots[0].sampleEndSmpl = 6;
    p.slots[0].sampleGainDb = 6;
    p.slots[0].displayFileName = "Hit";
    store.preset.set(p);
    const SamplePreset before = store.preset();

    store.saveSelectionAsWAV();
    ASSERT_TRUE(store.slotSampleSaveTempURL());
    EXPECT_TRUE(store.isSlotSampleSavePickerPresented());
    EXPECT_EQ(store.slotSampleSaveTempURL()->filename(), "Hit.wav");
    const auto saved = decodeWAV(testing::readFile(*store.slotSampleSaveTempURL()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sampleRate, 44100);
    // Frames 2000, 3000, 4000, 20000 at positions i * 32000 / 44100, times 10^(6/20), clipped.
    EXPECT_EQ(saved->samples, (std::vector<int16_t>{3991, 3991, 5986, 7981, 7981, 32767}));
    // Saving writes a temporary file and opens the save picker but leaves the preset as it was.
    EXPECT_EQ(store.preset(), before);
}

TEST_F(SampleStoreWaveformTest, SavedSelectionAboveTheExportRateKeepsItsRate) {
    testing::ScopedTemporaryDirectory temporary;
    putSample(0, {16, 32, 48, 64}, 48000);
    setWindow(0, 1, 3);
    store.saveSelectionAsWAV();
    ASSERT_TRUE(store.slotSampleSaveTempURL());
    const auto saved = decodeWAV(testing::readFile(*store.slotSampleSaveTempURL()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sampleRate, 48000);
    // 48000 Hz is above 44100, so the rate is kept and the window 1..3 is saved as it stands.
    EXPECT_EQ(saved->samples, (std::vector<int16_t>{32, 48}));
}

TEST_F(SampleStoreWaveformTest, ClearingTheHistoryAsksFirst) {
    pause();
    store.setMasterOutputDb(-1);
    store.confirmClearHistory();
    ASSERT_TRUE(store.dialog());
    const DialogRequest question = *store.dialog();
    EXPECT_EQ(question.kind, DialogRequest::Kind::confirm);
    EXPECT_EQ(question.title, "Undo history");
    EXPECT_EQ(question.message, "Delete undo / redo history ?");
    EXPECT_EQ(question.confirmLabel, "Delete");
    EXPECT_EQ(question.cancelLabel, "Cancel");
    // Until confirmed, the history keeps the one step from the gain change.
    EXPECT_EQ(store.undoStack().size(), 1u);

    calls.clear();
    store.dialog.set(std::nullopt);  // the dialog layer clears the request, then confirms
    question.onConfirm("");
    EXPECT_TRUE(store.undoStack().empty());
    // Confirming empties the history, resets the last edit date and tells the host exactly once.
    EXPECT_EQ(store.lastEditDate(), SampleStore::kDistantPast);
    EXPECT_EQ(calls, std::vector<std::string>{"drumsDidClearHistory"});
}

TEST_F(SampleStoreWaveformTest, ConfirmingTheHistoryQuestionAfterTheEditorClosedDoesNothing) {
    std::function<void(const std::string&)> confirm;
    {
        SampleStore closing(loop, &defaults);
        closing.confirmClearHistory();
        // The callback is copied out so it can outlive the store that made it.
        confirm = closing.dialog()->onConfirm;
    }
    confirm("");
    // Reaching this line without a crash is the whole check.
    SUCCEED();
}

TEST(SampleSizeTextTest, DecimalUnits) {
    struct Case {
        int64_t bytes;
        std::string text;
    };
    // Sizes under one million bytes are shown as whole KB, rounded (1500 gives 2, 999999 gives
    // 1000); from 1000000 bytes they are shown as MB with one decimal.
    for (const Case& c : {Case{0, "0 KB"}, Case{499, "0 KB"}, Case{1500, "2 KB"}, Case{999'999, "1000 KB"},
                          Case{1'000'000, "1.0 MB"}, Case{1'500'000, "1.5 MB"}, Case{15'488'400, "15.5 MB"}}) {
        EXPECT_EQ(sampleSizeText(c.bytes), c.text) << c.bytes;
    }
}

TEST(SlotSampleProcessingTest, ResampleLinearEdges) {
    const std::vector<int16_t> one{77};
    EXPECT_EQ(resampleLinear12Bit(one, 0.5), one);  // at most one frame: unchanged
    const std::vector<int16_t> frames{100, 200};
    EXPECT_EQ(resampleLinear12Bit(frames, 0.0), frames);
    EXPECT_EQ(resampleLinear12Bit(frames, -1.0), frames);
    // Values are quantised to 12 bits and clamped to the 12-bit range.
    EXPECT_EQ(resampleLinear12Bit(std::vector<int16_t>{32767, -32768}, 1.0), (std::vector<int16_t>{32752, -32768}));
    // 8 / 16 = 0.5 rounds away to 1 (16) and 24 / 16 = 1.5 to 2 (32); -8 likewise becomes -16.
    EXPECT_EQ(resampleLinear12Bit(std::vector<int16_t>{8, 24}, 1.0), (std::vector<int16_t>{16, 32}));  // halves away
    EXPECT_EQ(resampleLinear12Bit(std::vector<int16_t>{-8, 16}, 5.0), std::vector<int16_t>{-16});      // at least one
}

TEST(SlotSampleProcessingTest, ExportConversion) {
    const std::vector<int16_t> frames{100, 200, 300};
    const RateAndFrames same = resampleAndGain(frames, 44100, 0);
    EXPECT_EQ(same.frames, frames);
    EXPECT_EQ(same.sampleRate, 44100);
    EXPECT_EQ(resampleAndGain(frames, 0, 0).sampleRate, 0);
    const RateAndFrames raised = resampleAndGain(frames, 22050, 0);
    EXPECT_EQ(raised.sampleRate, 44100);
    // Raising 22050 Hz to 44100 Hz repeats each frame, since each output frame reads its position
    // rounded down.
    EXPECT_EQ(raised.frames, (std::vector<int16_t>{100, 100, 200, 200, 300, 300}));
    // -6 dB multiplies by 0.50119: -20000 gives -10023.7, rounded to -10024, and 1000 gives 501;
    // +12 dB overflows and clips to the int16 limits.
    EXPECT_EQ(resampleAndGain(std::vector<int16_t>{-20000, 1000}, 48000, -6).frames,
              (std::vector<int16_t>{-10024, 501}));
    EXPECT_EQ(resampleAndGain(std::vector<int16_t>{-20000, 20000}, 48000, 12).frames,
              (std::vector<int16_t>{-32768, 32767}));
}

TEST(SlotSampleProcessingTest, CutWindow) {
    struct Case {
        int64_t frames, start, end;
        std::optional<std::pair<int64_t, int64_t>> expected;
    };
    for (const Case& c :
         {Case{10, 3, 7, std::pair<int64_t, int64_t>{3, 7}}, Case{10, 12, 2, std::pair<int64_t, int64_t>{9, 10}},
          Case{10, -4, 0, std::pair<int64_t, int64_t>{0, 1}}, Case{10, 0, 99, std::pair<int64_t, int64_t>{0, 10}},
          Case{0, 0, 5, std::nullopt}}) {
        const auto cut = cutWindow(c.frames, c.start, c.end);
        ASSERT_EQ(cut.has_value(), c.expected.has_value());
        if (cut) {
            EXPECT_EQ(std::make_pair(cut->first, cut->last), *c.expected);
        }
    }
}

} // namespace
} // namespace kep
