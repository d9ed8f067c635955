/*
 * Drives EditorModel's undo history through a fixture whose clock moves only when a test advances
 * it, so the gaps between commits are exact. edit() moves the clock, sets the master level as a
 * marker value and commits through SamplerParamsChanged. The tests check step merging, the
 * dropping of redo steps and the undo and redo button notifications. They also check the count and
 * memory trims, audio buffers shared between snapshots and the fields a restore leaves alone. The
 * last tests cover the memory text and level shown for the history.
 */
#include <gtest/gtest.h>

#include "vst3/winui/Document/EditorModel.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui {
namespace {

// A model on a hand-driven clock, after the editor's opening reset.
struct UndoFixture : ::testing::Test {
    EditorModel model;
    // The model's only time source; edit() advances it, so each test sets the gap that the merge
    // rule sees.
    double clock = 10'000;
    // Every dim callback in order, 'u' for undo and 'r' for redo, with the dimmed state; the
    // resets in SetUp already add one of each.
    std::vector<std::pair<char, bool>> buttonChanges;

    void SetUp() override {
        model.nowMs = [this] { return clock; };
        model.delegate.setUndoButtonDimmed = [this](bool dim) { buttonChanges.push_back({'u', dim}); };
        model.delegate.setRedoButtonDimmed = [this](bool dim) { buttonChanges.push_back({'r', dim}); };
        // After the resets the history has one entry, the reset document with master level 0,
        // which later Undo calls can return to.
        model.ResetDocument();
        model.ResetUndoHistory();
    }

    // The clock moves by afterMs before the commit, so afterMs is the gap since the previous
    // commit.
    void edit(int32_t level, double afterMs) {
        clock += afterMs;
        model.document.master_output_db = level;
        model.SamplerParamsChanged();
    }

    // Puts a WAV of the samples in a slot without committing; the next edit() records it.
    void setAudio(int slot, std::vector<int16_t> samples, std::string id) {
        model.document.slots[slot].sample_data = SampleBytes(test::makeWav(samples));
        model.document.slots[slot].sample_id = std::move(id);
    }
};

// The edit 300 ms after the first one merges into its step, so there are still 2 entries and that
// step now holds -2. The edit 700 ms later opens a new step. Undo then goes -3, -2, then the reset
// state 0.
TEST_F(UndoFixture, EditsWithin600MsMergeIntoOneStep) {
    edit(-1, 1000);
    edit(-2, 300);
    EXPECT_EQ(model.undo.entries().size(), 2u);
    edit(-3, 700);
    EXPECT_EQ(model.undo.entries().size(), 3u);
    model.Undo();
    EXPECT_EQ(model.document.master_output_db, -2);
    model.Undo();
    EXPECT_EQ(model.document.master_output_db, 0);
    EXPECT_TRUE(model.undoButtonDimmed());
    model.Redo();
    model.Redo();
    EXPECT_EQ(model.document.master_output_db, -3);
    EXPECT_TRUE(model.redoButtonDimmed());
}

// Though only 1 ms after the reset, the commit still opens entry 1, so the reset state stays
// reachable.
TEST_F(UndoFixture, FirstCommitAfterResetNeverMergesIntoEntryZero) {
    edit(-1, 1);
    EXPECT_EQ(model.undo.entries().size(), 2u);
    model.Undo();
    EXPECT_EQ(model.document.master_output_db, 0);
}

// By time alone, the edit 10 ms after the Undo would merge. Instead it replaces the undone -2
// step, leaving entries 0, -1 and -5 with the index on -5.
TEST_F(UndoFixture, EditAfterUndoStartsANewStepAndDropsRedo) {
    edit(-1, 1000);
    edit(-2, 1000);
    model.Undo();
    EXPECT_FALSE(model.redoButtonDimmed());
    edit(-5, 10);
    EXPECT_EQ(model.undo.entries().size(), 3u);
    EXPECT_EQ(model.undo.index(), 2u);
    EXPECT_TRUE(model.redoButtonDimmed());
    model.Undo();
    EXPECT_EQ(model.document.master_output_db, -1);
}

// The first edit lights only the undo button. The second edit changes neither button, so one call
// is added in all.
TEST_F(UndoFixture, ButtonsAreToldOnlyOfChanges) {
    ASSERT_EQ(buttonChanges, (std::vector<std::pair<char, bool>>{{'u', true}, {'r', true}}));
    edit(-1, 1000);
    edit(-2, 1000);
    EXPECT_EQ(buttonChanges.size(), 3u);
    EXPECT_EQ(buttonChanges.back(), (std::pair<char, bool>{'u', false}));
}

// Edits 1 to 51 plus the reset would make 52 entries, and the cap of 51 drops the reset state. The
// 52nd edit then drops edit 1. The first Undo lands on edit 51, -(51 % 40) = -11.
TEST_F(UndoFixture, CountTrimKeepsTheReachableStates) {
    for (int i = 1; i <= 51; ++i) edit(-(i % 40), 1000);
    EXPECT_EQ(model.undo.entries().size(), 51u);
    EXPECT_EQ(model.undo.index(), 50u);
    edit(-45, 1000);
    EXPECT_EQ(model.undo.entries().size(), 51u);
    EXPECT_EQ(model.undo.index(), 50u);
    model.Undo();
    EXPECT_EQ(model.document.master_output_db, -(51 % 40));
    while (model.undo.canUndo()) model.Undo();
    // The oldest state left is the second edit's.
    EXPECT_EQ(model.document.master_output_db, -2);
}

// Entries 1 and 2 hold audio A with different start points; the snapshot documents carry no sample
// bytes, the audio is kept beside them.
TEST_F(UndoFixture, SharedAudioBetweenSnapshots) {
    setAudio(0, std::vector<int16_t>(1000, 5), "A");
    edit(-1, 1000);
    // Only the start point changes: the same buffer is reused.
    model.document.slots[0].sample_start_smpl = 10;
    edit(-1, 1000);
    const auto& entries = model.undo.entries();
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_TRUE(entries[1].audio[0] && entries[2].audio[0]);
    EXPECT_TRUE(entries[1].audio[0]->sharesBufferWith(*entries[2].audio[0]));
    EXPECT_TRUE(entries[2].document.slots[0].sample_data.empty());
    EXPECT_FALSE(model.document.slots[0].sample_data.empty());
    // The cache holds the current audio, so the history alone holds nothing yet.
    EXPECT_EQ(model.UndoMemoryBytes(), 0u);
    setAudio(0, std::vector<int16_t>(1000, 9), "B");
    edit(-1, 1000);
    EXPECT_FALSE(entries[3].audio[0]->sharesBufferWith(*entries[2].audio[0]));
    // Once B replaces A, A's WAV is held by the history alone: 1000 samples of two bytes plus 44,
    // 2044 bytes.
    EXPECT_EQ(model.UndoMemoryBytes(), 2044u);
}

// With the fake engine's hooks, undoing from -2 to -1 restores the same audio A, so only
// configuration is sent. After B is recorded, undoing back sends A's three samples to slot 1 as
// the one sample message.
TEST_F(UndoFixture, RestoreSendsAudioOnlyWhenItChanged) {
    test::FakeEngine engine;
    const KepVst3EngineHooks table = engine.hooks();
    model.hooks = table;
    setAudio(1, {1, 2, 3}, "A");
    edit(-1, 1000);
    edit(-2, 1000);
    engine.samples.clear();
    model.Undo();
    EXPECT_TRUE(engine.samples.empty());
    EXPECT_FALSE(engine.configs.empty());
    setAudio(1, {4, 5}, "B");
    edit(-3, 1000);
    model.Undo();
    ASSERT_EQ(engine.samples.size(), 1u);
    EXPECT_EQ(engine.samples[0].slot, 1);
    EXPECT_EQ(engine.samples[0].samples.size(), 3u);
    EXPECT_EQ(model.document.slots[1].sample_id, "A");
}

// The recording input fields stay as the model has them. The undo restores -1 but keeps mode 1,
// set after the last commit, and gain 80, which entry 1 never held.
TEST_F(UndoFixture, UndoKeepsTheRecordingInput) {
    edit(-1, 1000);
    model.document.rec_input_mode = 2;
    model.document.rec_input_gain = 80;
    edit(-2, 1000);
    model.document.rec_input_mode = 1;
    model.Undo();
    EXPECT_EQ(model.document.master_output_db, -1);
    EXPECT_EQ(model.document.rec_input_mode, 1);
    EXPECT_EQ(model.document.rec_input_gain, 80);
}

// While the counter is above zero, the commit leaves the single reset entry as the whole history.
TEST_F(UndoFixture, SuppressedCommitsRecordNothing) {
    ++model.undo.suppression;
    edit(-1, 1000);
    --model.undo.suppression;
    EXPECT_EQ(model.undo.entries().size(), 1u);
}

// Each edit leaves the newest sample current, so once the small one is current, all nine big ones
// count and 9 × 4,000,044 is over the limit. Dropping the oldest entries stops at seven samples,
// 28,000,308 bytes, in eight entries. So the limit lies between seven and eight such samples, and
// that total is level 1.
TEST_F(UndoFixture, MemoryTrimDropsOldestUntilWithinLimit) {
    // Nine samples of 4,000,044 bytes each held only by the history: 36 MB.
    for (int i = 0; i < 9; ++i) {
        setAudio(0, std::vector<int16_t>(2'000'000, static_cast<int16_t>(i)), "S" + std::to_string(i));
        edit(-i, 1000);
    }
    setAudio(0, {1}, "small");
    edit(-20, 1000);
    EXPECT_LE(model.UndoMemoryBytes(), UndoHistory::kMaxAudioBytes);
    EXPECT_EQ(model.UndoMemoryBytes(), 7u * 4'000'044u);
    EXPECT_EQ(model.undo.entries().size(), 8u);
    EXPECT_EQ(model.UndoMemoryLevel(), 1);
}

// Below 1,000,000 bytes the text gives rounded KB, so 999,999 shows 1000 KB. From there it gives
// MB with one decimal, and 31,960,000 rounds to 32.0. The levels step at 16,000,000 and at
// 28,800,000 bytes.
TEST(UndoMemory, TextsAndLevels) {
    EXPECT_EQ(formatUndoMemory(0), "undo/redo 0 KB");
    EXPECT_EQ(formatUndoMemory(999'999), "undo/redo 1000 KB");
    EXPECT_EQ(formatUndoMemory(1'000'000), "undo/redo 1.0 MB");
    EXPECT_EQ(formatUndoMemory(31'960'000), "undo/redo 32.0 MB");
    EXPECT_EQ(undoMemoryLevel(15'999'999), 0);
    EXPECT_EQ(undoMemoryLevel(16'000'000), 1);
    EXPECT_EQ(undoMemoryLevel(28'799'999), 1);
    EXPECT_EQ(undoMemoryLevel(28'800'000), 2);
}

// Records 1000 ms apart never merge. Of 60 records the cap of 51 keeps the last ones, so the
// oldest left holds 60 - 51 = 9.
TEST(UndoHistoryAlone, CountLimitDropsTheOldest) {
    UndoHistory history;
    UndoAudioCache cache;
    for (int i = 0; i < 60; ++i) {
        EditorDocument d;
        d.master_output_db = i;
        history.record(UndoSnapshot(d, {}, {}, {}, false, cache), 1000.0 * (i + 1));
    }
    EXPECT_EQ(history.entries().size(), 51u);
    EXPECT_EQ(history.entries().front().document.master_output_db, 9);
}

} // namespace
} // namespace kep::vst3::winui
