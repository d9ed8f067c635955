/*
 * Checks SampleUndoHistory, which keeps undo and redo stacks of whole SamplePreset snapshots. It
 * folds edits that come close together into one step, holds at most fifty undo steps, and trims
 * steps whose samples the current preset no longer uses. The fixture gives the history a clock
 * that reads the member now, so each test moves time by hand to land inside or outside the merge
 * gap. edit() follows the order a store action uses, recording before changing, so each step holds
 * the preset as it was before that edit.
 */
#include <gtest/gtest.h>

#include <string>

#include "Shared/SampleUndoHistory.h"

namespace kep {
namespace {

class SampleUndoHistoryTest : public ::testing::Test {
protected:
    // Seconds on the fake clock. The lambda reads this member on every call, so tests can move
    // time without rebuilding the history.
    double now = 1000.0;
    SampleUndoHistory history{[this] { return now; }};
    SamplePreset preset = makeDefaultSamplePreset();

    // One edit as a store action makes it: record, then change the preset.
    void edit(int64_t masterDb) {
        // Recording first means the pushed step is the pre-edit preset, which is what undo must
        // give back.
        history.recordUndoStep(preset);
        preset.masterOutputDb = masterDb;
    }

    static SampleBytes bytesOfSize(size_t size, uint8_t fill) { return SampleBytes(std::vector<uint8_t>(size, fill)); }
};

TEST_F(SampleUndoHistoryTest, EditsWithinTheMergeWindowMakeOneStep) {
    edit(1);
    now += 0.3;
    edit(2);
    ASSERT_EQ(history.undoStack().size(), 1u);
    EXPECT_EQ(history.undoStack()[0].masterOutputDb, 0);  // the preset before the first edit
    // Each gap is measured from the previous edit, not from the first one in the step: 0.7 after
    // edit 2 starts a new step, while 0.59 after edit 3 merges.
    now += 0.7;
    edit(3);
    ASSERT_EQ(history.undoStack().size(), 2u);
    // The second step holds 2 because edit 2 was folded into the first step, so the preset already
    // held 2 when edit 3 recorded it.
    EXPECT_EQ(history.undoStack()[1].masterOutputDb, 2);
    now += 0.59;
    edit(4);
    EXPECT_EQ(history.undoStack().size(), 2u);
}

TEST_F(SampleUndoHistoryTest, SteadyEditsKeepMergingAndAlwaysClearRedo) {
    edit(1);
    // Ten edits half a second apart span five seconds, yet every single gap is short, so all of
    // them fold into the first step.
    for (int i = 2; i < 12; ++i) {
        now += 0.5;
        edit(i);
    }
    EXPECT_EQ(history.undoStack().size(), 1u);

    auto restored = history.undo(preset);
    ASSERT_TRUE(restored);
    preset = *restored;
    EXPECT_EQ(history.redoStack().size(), 1u);
    // After undo the next edit always records, and any edit empties the redo stack.
    now += 0.1;
    // Undo resets the edit time to the distant past, so a record only 0.1 seconds later still
    // pushes a step.
    EXPECT_TRUE(history.recordUndoStep(preset));
    EXPECT_TRUE(history.redoStack().empty());
    now += 0.1;
    history.setRedoStack({preset});
    // Here the gap is short, so nothing is pushed and the call returns false. The redo stack is
    // still emptied and the edit time still moves to now.
    EXPECT_FALSE(history.recordUndoStep(preset));
    EXPECT_TRUE(history.redoStack().empty());
    EXPECT_EQ(history.lastEditDate(), now);
}

TEST_F(SampleUndoHistoryTest, DepthIsFifty) {
    int pushes = 0;
    // The push callback runs on every push, including the last one, which drops the oldest step to
    // stay at fifty.
    history.didPushUndoStep = [&] { ++pushes; };
    for (int i = 1; i <= 51; ++i) {
        now += 1.0;
        edit(i);
        EXPECT_LE(history.undoStack().size(), 50u);
    }
    EXPECT_EQ(pushes, 51);
    ASSERT_EQ(history.undoStack().size(), 50u);
    EXPECT_EQ(history.undoStack().front().masterOutputDb, 1);  // the step holding 0 was dropped
    // The newest step was recorded before edit 51, when the preset held 50.
    EXPECT_EQ(history.undoStack().back().masterOutputDb, 50);
}

TEST_F(SampleUndoHistoryTest, UndoAndRedoKeepInputSettingsAndTheme) {
    preset.presetName = "Before";
    edit(-6);
    preset.presetName = "After";
    preset.recInputGain = 70;
    preset.recInputMode = 2;
    preset.recMonitorLevel = 40;
    preset.themeId = "theme-b";

    // Undo returns the older snapshot, whose name and output level win, but it carries over the
    // current recording input settings and theme.
    auto undone = history.undo(preset);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->presetName, "Before");
    EXPECT_EQ(undone->masterOutputDb, 0);
    EXPECT_EQ(undone->recInputGain, 70);
    EXPECT_EQ(undone->recInputMode, 2);
    EXPECT_EQ(undone->recMonitorLevel, 40);
    EXPECT_EQ(undone->themeId, "theme-b");
    EXPECT_EQ(history.lastEditDate(), SampleUndoHistory::kDistantPast);
    ASSERT_EQ(history.redoStack().size(), 1u);
    // The redo stack receives the current preset exactly as it was passed in, input settings
    // included.
    EXPECT_EQ(history.redoStack()[0], preset);

    const SamplePreset afterUndo = *undone;
    // Redo is handed the undone preset and gives back the saved one. The undone state returns to
    // the undo stack, so that stack stays at one step.
    auto redone = history.redo(afterUndo);
    ASSERT_TRUE(redone);
    EXPECT_EQ(*redone, preset);
    EXPECT_EQ(history.undoStack().size(), 1u);
    EXPECT_TRUE(history.redoStack().empty());
}

TEST_F(SampleUndoHistoryTest, UndoOnEmptyStackChangesNothing) {
    history.setRedoStack({preset});
    int changes = 0;
    auto subscription = history.stacksChanged.subscribe([&] { ++changes; });
    // With nothing to undo, the call returns an empty result, leaves the redo stack alone and
    // sends no change notice.
    EXPECT_FALSE(history.undo(preset));
    EXPECT_EQ(history.redoStack().size(), 1u);
    EXPECT_EQ(changes, 0);
}

TEST_F(SampleUndoHistoryTest, ClearHistoryEmptiesAndTells) {
    int cleared = 0;
    history.didClearHistory = [&] { ++cleared; };
    edit(1);
    now += 1;
    edit(2);
    history.undo(preset);
    // Clearing after an undo empties both stacks and calls didClearHistory exactly once.
    history.clearHistory();
    EXPECT_TRUE(history.undoStack().empty());
    EXPECT_TRUE(history.redoStack().empty());
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(history.recordUndoStep(preset));  // the edit time was reset
}

TEST_F(SampleUndoHistoryTest, SampleBytesCountOnlyWhatTheHistoryAloneHolds) {
    // Worked count: A (100 bytes) is in the current preset, so it costs nothing. B (300) sits in
    // two slots and in two snapshots but counts once. C (50) is held only by the redo snapshot.
    // Total: 300 + 50 = 350.
    SamplePreset current = preset;
    current.slots[0].sampleData = bytesOfSize(100, 1);
    current.slots[0].sampleID = "A";
    SamplePreset older = current;
    older.slots[1].sampleData = bytesOfSize(300, 2);
    older.slots[1].sampleID = "B";
    older.slots[2].sampleData = bytesOfSize(300, 2);
    older.slots[2].sampleID = "B";  // same id: counted once
    older.slots[3].sampleData = SampleBytes();
    older.slots[3].sampleID = "";   // empty data counts nothing
    SamplePreset newer = current;
    newer.slots[4].sampleData = bytesOfSize(50, 3);
    newer.slots[4].sampleID = "C";
    history.setUndoStack({older});
    history.setRedoStack({newer, older});
    EXPECT_EQ(history.historySampleBytes(current), 350);
}

TEST_F(SampleUndoHistoryTest, TrimDropsOldestStepsAboveTheLimit) {
    constexpr size_t kFiveMillion = 5'000'000;
    for (int i = 0; i < 6; ++i) {
        preset.slots[i].sampleData = bytesOfSize(kFiveMillion, static_cast<uint8_t>(i));
        preset.slots[i].sampleID = "base-" + std::to_string(i);
    }
    // Each pass records a step, then swaps one slot for a fresh 5,000,000-byte sample. So every
    // step leaves one more sample that only the history holds.
    for (int step = 0; step < 20; ++step) {
        now += 1.0;
        history.recordUndoStep(preset);
        // The bound must hold straight after every record, not only at the end of the loop.
        EXPECT_LE(history.historySampleBytes(preset), SampleUndoHistory::kSampleByteLimit);
        SampleSlot& slot = preset.slots[step % 6];
        slot.sampleData = bytesOfSize(kFiveMillion, static_cast<uint8_t>(100 + step));
        slot.sampleID = "step-" + std::to_string(step);
    }
    // Trimming happens before each edit: the newest step still shares its samples with the preset
    // being edited, and the six before it hold 30,000,000 bytes of replaced samples.
    EXPECT_EQ(history.undoStack().size(), 7u);
    EXPECT_EQ(history.historySampleBytes(preset), 35'000'000);
    // Step 19 replaced slot 1, and the newest step was recorded just before that. So the newest
    // step's slot 1 still names the sample set at step 13.
    EXPECT_EQ(history.undoStack().back().slots[19 % 6].sampleID, "step-13");
}

TEST_F(SampleUndoHistoryTest, TrimKeepsTheOnlyStepEvenWhenItIsTooLarge) {
    SamplePreset big = preset;
    big.slots[0].sampleData = bytesOfSize(33'000'000, 7);
    big.slots[0].sampleID = "big";
    // The current preset lacks this sample, so all 33,000,000 bytes count against the history.
    history.recordUndoStep(big);  // the big sample is now only in the history
    ASSERT_EQ(history.undoStack().size(), 1u);
    EXPECT_GT(history.historySampleBytes(preset), SampleUndoHistory::kSampleByteLimit);
    // A lone undo step is kept even though it is above the limit.
    history.trimHistory(preset);
    EXPECT_EQ(history.undoStack().size(), 1u);

    // With a redo step beside it, the redo step goes first.
    SamplePreset other = preset;
    other.slots[1].sampleData = bytesOfSize(10, 1);
    other.slots[1].sampleID = "small";
    history.setRedoStack({other});
    history.setUndoStack({big});
    // The redo step is dropped although it holds only 10 bytes, and the oversized undo step stays
    // as the only step left.
    history.trimHistory(preset);
    EXPECT_EQ(history.undoStack().size(), 1u);
    EXPECT_TRUE(history.redoStack().empty());
}

} // namespace
} // namespace kep
