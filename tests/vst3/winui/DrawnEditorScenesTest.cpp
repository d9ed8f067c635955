// Patterns and scenes in the drawn editor: switching now or on the transport's grid, the pending
// launches carried out by the timer, Copy and Swap modes, the scene editor and undo.

#include <gtest/gtest.h>

#include <string>

#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/SceneEditorDialog.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Widgets/Chip.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

using test::DrawnEditor;

// While the transport is moving, a scene press is scheduled for the next grid line strictly after
// the beat. The spacing is 4 beats divided by sceneLaunchResolution. Resolution 1 gives 4 beats,
// so 10.3 → 12 and 12.0 → 16. Resolution 4 gives 1 beat, so 10.3 → 11. Resolution 16 gives 0.25,
// so 10.3 → 10.5, because 10.25 has already passed.
TEST(DrawnEditorScenes, LaunchBeatsOnTheTransportGrid) {
    struct Case {
        double beat;
        int32_t resolution;
        double launch;
    };
    const Case cases[] = {
        {10.3, 1, 12.0}, {10.3, 4, 11.0}, {10.3, 8, 10.5}, {10.3, 16, 10.5}, {11.75, 1, 12.0}, {12.0, 1, 16.0},
    };
    for (const Case& c : cases) {
        DrawnEditor e;
        e.transport.moving = true;
        e.transport.beat = c.beat;
        e.model().sequencer.sceneLaunchResolution = c.resolution;
        e.press(e.editor().sceneChips[2]);
        ASSERT_EQ(e.transport.launches.size(), 1u) << c.beat;
        EXPECT_DOUBLE_EQ(e.transport.launches[0].beat, c.launch) << c.beat << " " << c.resolution;
        // The fake's scheduleSceneLaunch hook records scene launches with track -1. Count is the
        // count argument the hook received.
        EXPECT_EQ(e.transport.launches[0].track, -1);
        EXPECT_EQ(e.transport.launches[0].count, kConfigBufferSize);
        // The launch is kept in pendingSceneLaunch until UpdatePendingLaunches carries it out.
        EXPECT_TRUE(e.editor().pendingSceneLaunch.present);
        // Until it is carried out the scene chip shows the pending scene.
        EXPECT_EQ(e.editor().sceneChips[2]->getValue(), 1);
    }
}

// A pattern press at beat 10.3 is scheduled for 10.5 on track 0. This is a different grid from the
// bar-wide scene default tested below.
TEST(DrawnEditorScenes, APatternLaunchWaitsForItsStepThenSwitchesWithoutAnUndoStep) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    e.transport.moving = true;
    e.transport.beat = 10.3;
    const size_t before = e.undoEntries();
    e.press(v.patternChips[3]);
    ASSERT_EQ(e.transport.launches.size(), 1u);
    EXPECT_DOUBLE_EQ(e.transport.launches[0].beat, 10.5);
    EXPECT_EQ(e.transport.launches[0].track, 0);
    // Before the launch runs, playOptions still plays pattern 0. Chip 3 already lights as the
    // pending choice and chip 0 goes dark.
    EXPECT_EQ(e.model().playOptions.patternIndices[0], 0);
    EXPECT_EQ(v.patternChips[3]->getValue(), 1);
    EXPECT_EQ(v.patternChips[0]->getValue(), 0);

    // UpdatePendingLaunches is the timer's poll. At 10.3 it keeps the launch pending; once the
    // beat reaches 10.5 it applies the launch and clears it.
    v.UpdatePendingLaunches();
    EXPECT_TRUE(v.pendingPatternLaunch.present);
    e.transport.beat = 10.5;
    v.UpdatePendingLaunches();
    EXPECT_FALSE(v.pendingPatternLaunch.present);
    EXPECT_EQ(e.model().playOptions.patternIndices[0], 3);
    // Scene pattern slots count from 1 while patternIndices count from 0, so index 3 is stored as
    // 4 in the current scene 0.
    EXPECT_EQ(e.model().sequencer.chordPresets[0].patternSlots[0], 4);
    // Carrying out a launch adds no undo entry.
    EXPECT_EQ(e.undoEntries(), before);
}

TEST(DrawnEditorScenes, PendingLaunchesFireOnAJumpBackOrWhenTheTransportStops) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    e.transport.moving = true;
    e.transport.beat = 10.3;
    // The launch is scheduled for beat 12. Moving back to beat 2.0 before it counts as a jump, and
    // the poll fires the launch at once instead of waiting.
    e.press(v.sceneChips[1]);  // at beat 12
    v.UpdatePendingLaunches();
    e.transport.beat = 2.0;  // the host loops back before the launch
    v.UpdatePendingLaunches();
    EXPECT_FALSE(v.pendingSceneLaunch.present);
    EXPECT_EQ(e.model().sequencer.currentSceneIndex, 1);

    e.press(v.patternChips[5]);
    // Stopping the transport while a launch is pending makes the next poll apply it immediately.
    e.transport.moving = false;
    v.UpdatePendingLaunches();
    EXPECT_FALSE(v.pendingPatternLaunch.present);
    EXPECT_EQ(e.model().playOptions.patternIndices[0], 5);
}

// A stopped transport schedules nothing and applies the scene on the press itself. Slot value 3
// (counted from 1) becomes pattern index 2.
TEST(DrawnEditorScenes, StoppedTransportSwitchesAtOnce) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    auto& scene = e.model().sequencer.chordPresets[4];
    scene.patternSlots[0] = 3;
    scene.slotSet[0] = true;
    const size_t before = e.undoEntries();
    e.press(v.sceneChips[4]);
    EXPECT_TRUE(e.transport.launches.empty());
    EXPECT_EQ(e.model().playOptions.patternIndices[0], 2);
    // Tracks without a pattern in the scene play their first and the scene records it.
    EXPECT_EQ(e.model().playOptions.patternIndices[3], 0);
    // A track whose slotSet is false plays index 0. The scene is then written back with slotSet
    // true and slot 1.
    EXPECT_TRUE(scene.slotSet[3]);
    EXPECT_EQ(scene.patternSlots[3], 1);
    EXPECT_EQ(e.undoEntries(), before);
    EXPECT_EQ(v.sceneChips[4]->getValue(), 1);

    // Time is moved on 1000 ms so this press is not taken as part of a double click, which closes
    // at 350 ms.
    e.nowMs += 1000;
    e.press(v.patternChips[6]);
    EXPECT_EQ(e.model().playOptions.patternIndices[0], 6);
    // Choosing pattern 6 while stopped also stores 7 in the current scene's slot for track 0,
    // still without an undo entry.
    EXPECT_EQ(scene.patternSlots[0], 7);
    EXPECT_EQ(e.undoEntries(), before);
}

// A second press on the same scene chip opens the editor only within 350 ms: a 349 ms gap opens
// it, 350 ms does not. Pressing a different scene, or arming Copy between the presses, also keeps
// it closed.
TEST(DrawnEditorScenes, DoubleClicksOpenTheSceneEditor) {
    struct Case {
        double gapMs;
        bool sameScene;
        bool copyArmed;
        bool opens;
    };
    for (const Case c : {Case{349, true, false, true}, Case{350, true, false, false}, Case{100, false, false, false},
                         Case{100, true, true, false}}) {
        DrawnEditor e;
        KepSampleEditorViewWin& v = e.editor();
        e.press(v.sceneChips[1]);
        if (c.copyArmed) e.press(v.sceneCopyChip);
        e.nowMs += c.gapMs;
        e.press(v.sceneChips[c.sameScene ? 1 : 2]);
        EXPECT_EQ(v.sceneEditorDialog->shown, c.opens) << c.gapMs;
        // editingScene holds -1 whenever no scene editor is open.
        EXPECT_EQ(v.editingScene, c.opens ? 1 : -1);
        EXPECT_EQ(v.sceneNameField->isVisible(), c.opens);
    }
}

// ConfirmSceneEditor closes the dialog and hides the name field in every case. A name of only
// spaces is stored empty, and 40 characters are cut to 30. One undo entry is added only when the
// name or the pattern actually changed.
TEST(DrawnEditorScenes, SceneEditorConfirmation) {
    struct Case {
        std::string typed;
        int pattern;
        std::string name;
        bool commits;
    };
    const Case cases[] = {
        {"   ", 0, "", true},
        {std::string(40, 'a'), 0, std::string(30, 'a'), true},
        {"Verse", 0, "Verse", false},  // unchanged
        {"Verse", 3, "Verse", true},
    };
    for (const Case& c : cases) {
        DrawnEditor e;
        KepSampleEditorViewWin& v = e.editor();
        e.model().sequencer.chordPresets[0].name = "Verse";
        v.OpenSceneEditor(0);
        v.sceneNameField->setText(c.typed);
        // A table pattern of 0 passes 9 instead. The "Verse" row shows that this leaves the
        // document unchanged and adds no undo entry.
        v.SelectSceneEditorPattern(c.pattern == 0 ? 9 : c.pattern);
        const size_t before = e.undoEntries();
        e.nowMs += 1000;
        v.ConfirmSceneEditor();
        EXPECT_FALSE(v.sceneEditorDialog->shown);
        EXPECT_FALSE(v.sceneNameField->isVisible());
        EXPECT_EQ(e.model().sequencer.chordPresets[0].name, c.name) << c.typed;
        EXPECT_EQ(e.undoEntries(), before + (c.commits ? 1 : 0)) << c.typed;
        if (c.pattern != 0) {
            // The chosen pattern is stored in patternSlots[5]. Because scene 0 is current,
            // playOptions follows at once, counting from 0.
            EXPECT_EQ(e.model().sequencer.chordPresets[0].patternSlots[5], c.pattern);
            // The edited scene is the current one, so its patterns play at once.
            EXPECT_EQ(e.model().playOptions.patternIndices[5], c.pattern - 1);
        }
    }

    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // Choosing the same pattern twice clears the choice back to 0 in both the view and the dialog.
    // Choosing 0 keeps it at 0.
    v.OpenSceneEditor(1);
    v.SelectSceneEditorPattern(3);
    v.SelectSceneEditorPattern(3);
    EXPECT_EQ(v.scenePatternChoice, 0);
    EXPECT_EQ(v.sceneEditorDialog->chosenPattern, 0);
    v.SelectSceneEditorPattern(0);
    EXPECT_EQ(v.scenePatternChoice, 0);
}

TEST(DrawnEditorScenes, CopyPasteAndSwap) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    auto& scenes = e.model().sequencer.chordPresets;
    scenes[0].name = "A";
    scenes[3].name = "D";

    // Scene Copy remembers the current scene; a scene press pastes it there and launches it.
    e.press(v.sceneCopyChip);
    // Copy and Swap exclude each other: arming Swap disarms Copy, and the next Copy press arms
    // Copy again.
    EXPECT_TRUE(v.sceneCopyMode);
    e.press(v.sceneSwapChip);
    EXPECT_FALSE(v.sceneCopyMode);
    EXPECT_TRUE(v.sceneSwapMode);
    e.press(v.sceneCopyChip);
    const size_t before = e.undoEntries();
    e.nowMs += 1000;
    // The paste copies scene 0 into scene 5, disarms Copy, makes 5 current and records one undo
    // entry.
    e.press(v.sceneChips[5]);
    EXPECT_EQ(scenes[5].name, "A");
    EXPECT_FALSE(v.sceneCopyMode);
    EXPECT_EQ(e.model().sequencer.currentSceneIndex, 5);
    EXPECT_EQ(e.undoEntries(), before + 1);

    // Swap exchanges the current scene (5) with the pressed one; the current index stays.
    e.press(v.sceneSwapChip);
    e.nowMs += 1000;
    // The names trade places between scenes 3 and 5.
    e.press(v.sceneChips[3]);
    EXPECT_EQ(scenes[3].name, "A");
    EXPECT_EQ(scenes[5].name, "D");

    // Pattern Copy and paste: the pasted pattern becomes current at once.
    e.editor().CurrentPattern()->lanes[kLaneVelocity].steps[0] = 7;
    e.press(v.patternCopyChip);
    e.nowMs += 1000;
    e.press(v.patternChips[6]);
    EXPECT_EQ(e.model().sequencer.tracks[0].patterns[6].lanes[kLaneVelocity].steps[0], 7);
    EXPECT_EQ(e.model().playOptions.patternIndices[0], 6);
    EXPECT_FALSE(v.patternCopyMode);
}

TEST(DrawnEditorScenes, LaunchResolutionMenu) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    e.press(v.launchResolutionChip);
    // The menu offers four resolutions, starting with "1/16". Item 3 is checked for a new
    // document.
    ASSERT_TRUE(v.dropdownList->open);
    ASSERT_EQ(v.dropdownList->items.size(), 4u);
    EXPECT_EQ(v.dropdownList->items[0].label, "1/16");
    EXPECT_TRUE(v.dropdownList->items[3].checked);  // a new document launches by the bar
    const size_t before = e.undoEntries();
    // Choosing the item that is already checked adds no undo entry. Choosing item 1 stores 8,
    // relabels the chip "1/8" and adds exactly one entry.
    v.OnMenuChoice(3);
    EXPECT_EQ(e.undoEntries(), before);
    e.press(v.launchResolutionChip);
    v.OnMenuChoice(1);
    EXPECT_EQ(e.model().sequencer.sceneLaunchResolution, 8);
    EXPECT_EQ(v.launchResolutionChip->label, "1/8");
    EXPECT_EQ(e.undoEntries(), before + 1);
}

} // namespace
} // namespace kep::vst3::winui
