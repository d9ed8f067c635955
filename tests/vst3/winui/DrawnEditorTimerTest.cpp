// The drawn editor's UI timer against a real engine: controller changes, scene notices, the mode
// time-out, the playhead and the last-changed label; then MIDI learn, the editor menu and step
// recording, which the timer feeds.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/MidiLearnOverlay.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/MidiMappingsFile.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/Knob.h"
#include "vst3/winui/Widgets/LastChangedLabel.h"
#include "vst3/winui/Widgets/PadButton.h"
#include "vst3/winui/Widgets/ToggleLane.h"
#include "vst3/winui/Widgets/TopBarChip.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

using test::DrawnEditor;

// The controller hook below captures nothing, so it reaches the test's queue through this
// file-scope pointer; the test sets it before polling and puts it back to null at its end.
std::vector<int32_t>* controllerQueue = nullptr;

// Packs one controller event: slot times 2^17, kind times 2^12, and the value offset by 2048 in
// the low 12 bits, so values from -2048 to 2047 fit. For example, packed(0, 5, 42) = 5*4096 + 2090
// = 22570, and packed(1, 10, 0) = 131072 + 40960 + 2048 = 174080.
int32_t packed(int slot, int kind, int value) { return slot * (1 << 17) + kind * (1 << 12) + (value + 2048); }

TEST(DrawnEditorTimer, ControllerChangesFromTheEngine) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    std::vector<int32_t> queue;
    controllerQueue = &queue;
    // Hands out the queued events front first and reports each one as not set by the host. It
    // returns -1 once the queue is empty.
    e.model().hooks.popSlotSettingChange = [](void*, int32_t* setByHost) -> int32_t {
        if (controllerQueue->empty()) return -1;
        *setByHost = 0;
        const int32_t event = controllerQueue->front();
        controllerQueue->erase(controllerQueue->begin());
        return event;
    };
    EditorDocument& doc = e.model().document;
    // Slot 1 starts muted, so the MUTE OFF event for it changes something and is shown.
    doc.slots[0].mute = true;
    struct Case {
        int32_t event;
        std::string name, value;
    };
    // Each event is queued and polled on its own. An event that changes nothing leaves the label
    // as the previous case set it, which is why the no-op rows repeat MUTE OFF.
    const Case cases[] = {
        {packed(0, 5, 42), "LPF", "42"},
        {packed(0, 10, 0), "MUTE", "OFF"},
        {packed(1, 10, 0), "MUTE", "OFF"},  // slot 2 is not muted: nothing shown
        {packed(6, 5, 10), "MUTE", "OFF"},  // slot 7 does not exist
        {packed(2, 27, 10), "MUTE", "OFF"},
        {packed(3, 26, 1), "SOLO", "ON"},
    };
    for (const Case& c : cases) {
        queue.push_back(c.event);
        v.PollControllerChanges();
        EXPECT_EQ(v.lastChangedLabel->name, c.name) << c.event;
        EXPECT_EQ(v.lastChangedLabel->value, c.value) << c.event;
    }
    // The LPF change reaches both the document and the knob that shows it, which is
    // samplerKnobs[8].
    EXPECT_EQ(doc.slots[0].filter_lpf, 42);
    EXPECT_EQ(v.samplerKnobs[8]->getValue(), 42);
    EXPECT_FALSE(doc.slots[0].mute);
    EXPECT_TRUE(doc.slots[3].solo);
    controllerQueue = nullptr;
}

TEST(DrawnEditorTimer, SceneNoticesArmOrApplyTheLaunch) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // These are statics because the notice hook captures nothing. std::exchange resets the scene
    // to -1, so each notice is handed out once and later polls see none.
    static double noticeBeat;
    static int noticeScene;
    static int noticeByHost;
    e.model().hooks.popSceneLaunchNoticeFrom = [](void*, double* beat, int32_t* setByHost) -> int32_t {
        const int32_t scene = std::exchange(noticeScene, -1);
        if (scene >= 0 && beat != nullptr) *beat = noticeBeat;
        if (scene >= 0 && setByHost != nullptr) *setByHost = noticeByHost;
        return scene;
    };
    noticeByHost = 0;
    // The figures fit four steps per beat: beat 8.5 gives target step 34. A span of 4 steps (one
    // beat) ending there starts at beat 7.5, so beat 8.0 below is halfway, giving progress 0.5.
    e.model().sequencer.sceneLaunchResolution = 4;
    noticeScene = 2;
    noticeBeat = 8.5;
    v.PollSceneLaunchNotices();
    EXPECT_TRUE(v.pendingSceneLaunch.present);
    EXPECT_EQ(v.pendingSceneLaunch.targetStep, 34);
    EXPECT_EQ(v.pendingSceneLaunch.span, 4);

    // With the transport moving, the pending scene button shows its progress.
    e.transport.moving = true;
    e.transport.beat = 8.0;
    v.SyncLaunchProgress();
    // A scene chip with no pending launch reports progress -1.
    EXPECT_DOUBLE_EQ(v.sceneChips[2]->progress, 0.5);
    EXPECT_DOUBLE_EQ(v.sceneChips[1]->progress, -1);

    // With the transport stopped it fires on the next tick.
    e.transport.moving = false;
    // OnUiTimer applies the armed launch at once while the transport is stopped, instead of
    // waiting for the target step.
    v.OnUiTimer();
    EXPECT_FALSE(v.pendingSceneLaunch.present);
    EXPECT_EQ(e.model().sequencer.currentSceneIndex, 2);
    // The host hears of the scene on the tick after (the report runs before the launches).
    v.OnUiTimer();
    EXPECT_EQ(e.transport.sceneEdits, (std::vector<int32_t>{2}));

    // A NaN beat makes the poll apply the scene at once, with nothing armed. The next tick then
    // reports it.
    noticeScene = 5;
    noticeBeat = std::nan("");
    v.PollSceneLaunchNotices();
    EXPECT_EQ(e.model().sequencer.currentSceneIndex, 5);
    v.OnUiTimer();
    EXPECT_EQ(e.transport.sceneEdits, (std::vector<int32_t>{2, 5}));

    // A scene the host's own parameter launched is the host's already: the editor shows it and
    // tells the host nothing.
    noticeScene = 6;
    // The tick polls the notice itself. noticeBeat is still NaN, so the first tick applies scene
    // 6, and the second tick would be the one to report it.
    noticeByHost = 1;
    v.OnUiTimer();
    v.OnUiTimer();
    EXPECT_EQ(e.model().sequencer.currentSceneIndex, 6);
    EXPECT_EQ(e.transport.sceneEdits, (std::vector<int32_t>{2, 5}));
}

TEST(DrawnEditorTimer, CopyModeTimesOutAndThePadsBlink) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // Pressing the copy chip makes the selected slot, slot 1, the copy source.
    e.press(v.copyChip);
    int blinks = 0;
    bool dimmed = v.slotPads[0]->dimmed;
    // Copy mode must last all 303 ticks. The ASSERT stops the test at the first tick where it
    // ended early.
    for (int tick = 0; tick < 303; ++tick) {
        v.OnUiTimer();
        if (v.slotPads[0]->dimmed != dimmed) ++blinks;
        dimmed = v.slotPads[0]->dimmed;
        ASSERT_EQ(v.copySourceSlot, 0) << tick;
    }
    EXPECT_GE(blinks, 19);  // a change every 15 ticks
    // The 304th tick ends copy mode: no source, the chip released, and the pad left undimmed
    // whatever its blink phase was.
    v.OnUiTimer();
    EXPECT_EQ(v.copySourceSlot, -1);
    EXPECT_EQ(v.copyChip->getValue(), 0);
    EXPECT_FALSE(v.slotPads[0]->dimmed);
}

TEST(DrawnEditorTimer, LastChangedLabelHidesAfterThreeSeconds) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // The label's hide time is measured on the editor's settable clock. At 2999 ms it still shows;
    // at exactly 3000 ms it is cleared.
    v.ShowLastChanged("LPF", "40");
    e.nowMs += 2999;
    v.OnUiTimer();
    EXPECT_EQ(v.lastChangedLabel->name, "LPF");
    e.nowMs += 1;
    v.OnUiTimer();
    EXPECT_EQ(v.lastChangedLabel->name, "");
}

TEST(DrawnEditorTimer, PlayheadFollowsTheTrackStep) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    e.transport.moving = true;
    struct Case {
        int64_t step;
        int page;
        int column;
    };
    // Step 19 puts the playhead on column 3 of page 0, just as step 3 does. With page 1 selected,
    // step 5 gives no column (-1).
    for (const Case c : {Case{3, 0, 3}, Case{19, 0, 3}, Case{5, 1, -1}}) {
        e.transport.step = c.step;
        v.SelectPage(c.page);
        v.SyncPlayhead();
        EXPECT_EQ(v.gateLane->playhead, c.column) << c.step;
    }
    // The page chip's top accent differs from this colour while the transport moves, and takes it
    // once the transport stops.
    EXPECT_NE(v.pageChips[0]->topAccentColor, ui::Color::fromRGBA32(0xFFFFFF00));
    e.transport.moving = false;
    v.SyncPlayhead();
    EXPECT_EQ(v.gateLane->playhead, -1);
    EXPECT_EQ(v.pageChips[0]->topAccentColor, ui::Color::fromRGBA32(0xFFFFFF00));
}

TEST(DrawnEditorMidiLearn, AssignClearAndSave) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // Opening the context menu alone does not enter learn mode.
    v.ShowContextMenu();
    EXPECT_FALSE(v.samplerLearnOverlay->shown);
    v.ToggleMidiLearn();
    EXPECT_TRUE(v.samplerLearnOverlay->shown);
    EXPECT_TRUE(v.sceneLearnOverlay->shown);
    EXPECT_TRUE(v.midiLearnExitChip->isVisible());

    // Controller 0 never assigns; a target must be chosen first.
    v.AssignMidiLearnController(74);
    v.samplerLearnOverlay->onSelectTarget(5);
    // Controller 0 leaves target 5 unmapped even after a target is chosen.
    v.AssignMidiLearnController(0);
    EXPECT_EQ(v.midiMappings[5], 0);
    // One assignment updates the in-memory table, the label and the overlay's copy.
    // loadMidiMappings also sees it, so it was written to the private storage folder.
    v.AssignMidiLearnController(74);
    EXPECT_EQ(v.midiMappings[5], 74);
    EXPECT_EQ(v.lastChangedLabel->name, "MIDI LEARN");
    EXPECT_EQ(v.lastChangedLabel->value, "LPF = CC 74");
    EXPECT_EQ(loadMidiMappings()[5], 74);
    EXPECT_EQ(v.samplerLearnOverlay->mappings[5], 74);

    // Target 20 is labelled as scene 3. Clearing it zeroes both the table and the saved file.
    v.sceneLearnOverlay->onSelectTarget(20);
    v.AssignMidiLearnController(20);
    v.sceneLearnOverlay->onClearTarget(20);
    EXPECT_EQ(v.midiMappings[20], 0);
    EXPECT_EQ(v.lastChangedLabel->value, "SCENE 3 CLEARED");
    EXPECT_EQ(loadMidiMappings()[20], 0);
    // The label is emptied first so it can be seen that clearing an unmapped target shows nothing.
    v.ShowLastChanged("", "");
    v.sceneLearnOverlay->onClearTarget(20);  // nothing mapped: nothing shown
    EXPECT_EQ(v.lastChangedLabel->value, "");

    // The engine's last controller reaches learn through the timer.
    static int32_t seen;
    e.model().hooks.lastCCSeen = [](void*) { return seen; };
    v.SelectMidiLearnTarget(1);
    // Only the low part, controller 11, becomes the mapping. The value shifted into bits 16 and up
    // is not stored.
    seen = 11 + (3 << 16);
    v.PollLastControllerSeen();
    EXPECT_EQ(v.midiMappings[1], 11);

    // Hiding the sequencer hides the scene overlay; the exit chip leaves learn mode.
    v.setUseSequencer(false);
    v.SyncMidiLearnViews();
    EXPECT_FALSE(v.sceneLearnOverlay->shown);
    e.press(v.midiLearnExitChip);
    EXPECT_FALSE(v.midiLearnActive);
    EXPECT_FALSE(v.samplerLearnOverlay->shown);
}

TEST(DrawnEditorMenus, EditorMenuRows) {
    // Each case opens a fresh editor with its own storage folder, so no clipboard file exists and
    // every Paste row must be disabled. Routing any slot to output 2 (routedSlot) is what adds the
    // bypass row. Slot numbers in the labels are 1-based.
    struct Case {
        bool sequencer;
        int slot;
        int routedSlot;  // -1: every slot on master
        std::vector<std::string> firstRows;
        bool bypassRow;
    };
    const Case cases[] = {
        {false, 0, -1, {"Initialize", "", "Copy slot 1", "Paste into slot 1"}, false},
        {true, 2, -1, {"Initialize", "Initialize sequencer", "", "Copy slot 3", "Paste into slot 3"}, false},
        {true, 0, 4, {"Initialize", "Initialize sequencer"}, true},
    };
    for (const Case& c : cases) {
        DrawnEditor e(c.sequencer);
        KepSampleEditorViewWin& v = e.editor();
        v.SelectSlot(c.slot);
        if (c.routedSlot >= 0) e.model().document.slots[static_cast<size_t>(c.routedSlot)].output = 2;
        v.ShowContextMenu();
        const auto& items = v.dropdownList->items;
        ASSERT_GE(items.size(), c.firstRows.size());
        for (size_t i = 0; i < c.firstRows.size(); ++i) EXPECT_EQ(items[i].label, c.firstRows[i]) << i;
        bool bypass = false;
        for (const auto& item : items) bypass = bypass || item.label == "Bypass individual outputs";
        EXPECT_EQ(bypass, c.bypassRow);
        // No clipboard file yet: the paste row is disabled.
        for (const auto& item : items) {
            // rfind with position 0 only matches at the start, so this is a prefix test for
            // "Paste".
            if (item.label.rfind("Paste", 0) == 0) {
                EXPECT_FALSE(item.enabled);
            }
        }
        // The Export/Import row stays open when chosen, since it leads to a submenu.
        EXPECT_EQ(items[static_cast<size_t>(v.exportImportRow)].label, "Export/Import  >");
        EXPECT_TRUE(items[static_cast<size_t>(v.exportImportRow)].keepOpen);
        EXPECT_EQ(items.back().label, "About");
    }
}

TEST(DrawnEditorMenus, MenuActionsAndZoom) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // Opens the menu and picks the row whose label matches. A label not found is recorded as a
    // failure and nothing is chosen.
    auto choose = [&](const std::string& label) {
        v.ShowContextMenu();
        const auto& items = v.dropdownList->items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].label == label) return v.OnMenuChoice(static_cast<int>(i));
        ADD_FAILURE() << label;
    };
    choose("MIDI Learn");
    EXPECT_TRUE(v.midiLearnActive);
    v.ShowContextMenu();
    // With learn active, row 6 of the menu shows a check.
    EXPECT_TRUE(v.dropdownList->items[6].checked);
    choose("Exit MIDI Learn");
    EXPECT_FALSE(v.midiLearnActive);

    // Routing slot 1 to output 1 is what makes the bypass row present in the menu.
    e.model().document.slots[0].output = 1;
    choose("Bypass individual outputs");
    EXPECT_TRUE(v.bypassIndividualOutputs);
    EXPECT_EQ(v.lastChangedLabel->value, "ON");

    // Copying writes the clipboard file. With the sequencer shown, the Paste row sits at index 4
    // (Initialize, Initialize sequencer, separator, Copy, Paste) and is now enabled.
    choose("Copy slot 1");
    EXPECT_TRUE(std::filesystem::exists(slotClipboardPath()));
    v.ShowContextMenu();
    EXPECT_EQ(v.dropdownList->items[4].label, "Paste into slot 1");
    EXPECT_TRUE(v.dropdownList->items[4].enabled);

    choose("Settings");
    EXPECT_TRUE(v.settingsDialog->shown);

    // Row 4 of the settings menu is 200%. With the sequencer shown, the zoom this gives is
    // 1.953125; without it, the pick applies as 2.0.
    v.ShowSettingsMenu();
    v.OnMenuChoice(4);
    EXPECT_DOUBLE_EQ(v.zoom, 1.953125);
    v.setUseSequencer(false);
    v.ShowSettingsMenu();
    v.OnMenuChoice(4);
    EXPECT_DOUBLE_EQ(v.zoom, 2.0);
}

TEST(DrawnEditorStepRecord, NotesLandOnTheNearestStep) {
    struct Case {
        double beat;
        int note;
        int step;
        int semitone;
        int octave;
    };
    // The expected steps show four steps per beat. Beats 4.12 and 4.13 fall either side of 4.125,
    // halfway between steps 0 and 1. Note 48 is one octave below 60; note 0 stores octave -3
    // rather than -5.
    const Case cases[] = {
        {4.12, 60, 0, 0, 0}, {4.13, 61, 1, 1, 0}, {4.12, 48, 0, 0, -1}, {4.12, 0, 0, 0, -3},
    };
    for (const Case& c : cases) {
        DrawnEditor e;
        KepSampleEditorViewWin& v = e.editor();
        e.transport.moving = true;
        e.transport.beat = 5.0;
        e.press(v.stepRecordChip);
        EXPECT_TRUE(v.stepRecordChip->on);
        // The arguments are note, velocity, channel and beat. Velocity 90 lands in the velocity
        // lane of the chosen step.
        v.StepRecordNote(c.note, 90, 1, c.beat);
        const SequencerPattern& p = *v.CurrentPattern();
        EXPECT_EQ(p.lanes[kLaneGate].steps[static_cast<size_t>(c.step)], 1) << c.beat;
        EXPECT_EQ(p.lanes[kLaneNotes].steps[static_cast<size_t>(c.step)], c.semitone) << c.note;
        EXPECT_EQ(p.lanes[kLaneOctave].steps[static_cast<size_t>(c.step)], c.octave) << c.note;
        EXPECT_EQ(p.lanes[kLaneVelocity].steps[static_cast<size_t>(c.step)], 90);
    }
}

TEST(DrawnEditorStepRecord, WaitingTransportChannelsAndNotesAhead) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    v.ToggleStepRecord();
    // With the transport stopped, the note is not written anywhere and the label says so.
    v.StepRecordNote(60, 100, 1, 1.0);
    EXPECT_EQ(v.lastChangedLabel->value, "WAIT FOR TRANSPORT");

    e.transport.moving = true;
    e.transport.beat = 1.0;
    v.StepRecordNote(62, 100, 2, 1.0);  // track 1 plays on channel 1
    EXPECT_EQ(v.CurrentPattern()->lanes[kLaneGate].steps[4], 0);

    // A note ahead of the playhead waits until the playhead reaches its beat.
    v.StepRecordNote(62, 100, 1, 1.2);
    EXPECT_EQ(v.pendingStepNotes.size(), 1u);
    EXPECT_EQ(v.CurrentPattern()->lanes[kLaneGate].steps[5], 0);
    // Beat 1.2 rounds to step 5 (beat 1.25). The note stays pending at 1.24 and is written once
    // the transport reaches 1.25. Note 62 stores semitone 2.
    e.transport.beat = 1.24;
    v.FlushPendingStepNotes(false);
    EXPECT_EQ(v.pendingStepNotes.size(), 1u);
    e.transport.beat = 1.25;
    v.FlushPendingStepNotes(false);
    EXPECT_TRUE(v.pendingStepNotes.empty());
    EXPECT_EQ(v.CurrentPattern()->lanes[kLaneGate].steps[5], 1);
    EXPECT_EQ(v.CurrentPattern()->lanes[kLaneNotes].steps[5], 2);

    // Switching recording off writes what still waits.
    v.StepRecordNote(64, 100, 1, 2.0);
    EXPECT_EQ(v.pendingStepNotes.size(), 1u);
    v.ToggleStepRecord();
    EXPECT_TRUE(v.pendingStepNotes.empty());
    EXPECT_EQ(v.CurrentPattern()->lanes[kLaneGate].steps[8], 1);
}

} // namespace
} // namespace kep::vst3::winui
