// The drawn editor's sequencer panel in an opened editor: its place in the view tree, the value
// captions, the content marks, and what the lanes and chips show of the play configuration.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vst3/winui/Dialogs/AboutDialog.h"
#include "vst3/winui/Dialogs/MidiLearnOverlay.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Widgets/BarLane.h"
#include "vst3/winui/Widgets/Caption.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/ToggleLane.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

using test::DrawnEditor;

// Returns the pattern the editor is currently showing for the selected track.
SequencerPattern& currentPattern(DrawnEditor& e) { return *e.editor().CurrentPattern(); }

// Tests edit the sequencer document directly, so this tells the model about the change and then
// resyncs the panel. Without it, the lanes and captions would still show the old values.
void commit(DrawnEditor& e) {
    e.model().SequencerDocumentChanged();
    e.editor().SyncSequencerPanel();
}

TEST(DrawnEditorSequencerPanel, ViewTreeOrderAndTheSequencerViewList) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    const auto& children = v.frame()->children();
    ASSERT_GE(children.size(), 3u);
    // The frame's last three children are expected in this order: the About dialog, the modal
    // dialog, then the prompt field.
    EXPECT_EQ(children[children.size() - 3].get(), v.aboutDialog);
    EXPECT_EQ(children[children.size() - 2].get(), v.modalDialog);
    EXPECT_EQ(children[children.size() - 1].get(), v.promptField);

    // Exactly the panel's views: from the resync chip up to the chord-memory chip.
    ASSERT_FALSE(v.sequencerViews.empty());
    EXPECT_EQ(v.sequencerViews.front(), v.resyncChip);
    EXPECT_EQ(v.sequencerViews.back(), v.chordMemoryChip);
    // The scene learn overlay must not be listed in sequencerViews.
    EXPECT_EQ(std::count(v.sequencerViews.begin(), v.sequencerViews.end(), v.sceneLearnOverlay), 0);

    // Grid columns of the PAGES and PATTERNS rows, and the scene learn areas around the scene chips.
    EXPECT_NEAR(v.lastAllChip->getViewSize().left, 400.95, 1e-9);
    EXPECT_NEAR(v.lastAllChip->getViewSize().right, 453.9, 1e-9);
    EXPECT_NEAR(v.patternCopyChip->getViewSize().left, 675.7, 1e-9);
    // Lane-kind chips are tagged 3100 plus their kind index.
    EXPECT_EQ(v.laneKindChips[6]->getTag(), 3106);
    EXPECT_NEAR(v.laneKindChips[6]->getViewSize().bottom, 649.8, 1e-6);
    ASSERT_EQ(v.sceneLearnOverlay->areas.size(), 8u);
    EXPECT_EQ(v.sceneLearnOverlay->areas[2].id, 20);
    EXPECT_NEAR(v.sceneLearnOverlay->areas[0].rect.left, 154.2, 1e-9);
    // The scene overlay has 8 learn areas and the sampler overlay 19.
    EXPECT_EQ(v.samplerLearnOverlay->areas.size(), 19u);
}

// Each page shows 16 steps starting at 16 × page. lastStep 40 leaves steps 0..39. So page 0 shows
// 16 captions, page 2 shows steps 32..39 (8 captions), and page 3 shows none.
TEST(DrawnEditorSequencerPanel, ValueCaptionsFollowThePageAndTheLastStep) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    v.selectedLaneKind = kLaneProbability;
    SequencerLane& lane = currentPattern(e).lanes[kLaneProbability];
    lane.steps.assign(64, 0);
    lane.lastStep = 40;
    lane.steps[32] = 3;
    lane.steps[33] = 6;
    commit(e);

    struct Case {
        int page;
        int shown;
    };
    for (const Case c : {Case{0, 16}, Case{2, 8}, Case{3, 0}}) {
        v.SelectPage(c.page);
        int shown = 0;
        for (Caption* caption : v.valueCaptions) shown += caption->text.empty() ? 0 : 1;
        EXPECT_EQ(shown, c.shown) << "page " << c.page;
    }
    v.SelectPage(2);
    // Captions 0..2 on page 2 are steps 32, 33 and 34, holding the values 3, 6 and 0.
    EXPECT_EQ(v.valueCaptions[0]->text, "1/4");
    EXPECT_EQ(v.valueCaptions[1]->text, "4/4");
    EXPECT_EQ(v.valueCaptions[2]->text, "1/1");

    // Velocity shows plain numbers.
    v.SelectLaneKind(kLaneVelocity);
    v.SelectPage(0);
    // A fresh velocity lane shows "100" on its first step.
    EXPECT_EQ(v.valueCaptions[0]->text, "100");
}

// With controlTargetA at 0, the CC A lane reads as all zeros and its chip shows "OFF". Once a
// target is set, the bar lane shows the stored values from -100 to 100 on a bipolar scale, and the
// chip names the target.
TEST(DrawnEditorSequencerPanel, ControllerLanesShowTheirCentreAndTheTarget) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    SequencerLane& lane = currentPattern(e).lanes[kLaneCcA];
    lane.steps.assign(64, 0);
    lane.steps[0] = -100;
    lane.steps[1] = 0;
    lane.steps[2] = 100;
    lane.steps[3] = 40;
    v.selectedLaneKind = kLaneCcA;
    commit(e);
    // Target OFF: every controller step plays nothing and shows 0.
    EXPECT_EQ(v.barLane->values[0], 0);
    EXPECT_EQ(v.barLane->values[2], 0);
    EXPECT_EQ(v.valueCaptions[0]->text, "0");
    EXPECT_EQ(v.laneKindChips[5]->secondaryText, "OFF");

    e.model().sequencer.tracks[0].controlTargetA = 5;
    commit(e);
    EXPECT_EQ(v.barLane->values[0], -100);
    EXPECT_EQ(v.barLane->values[1], 0);
    EXPECT_EQ(v.barLane->values[2], 100);
    EXPECT_EQ(v.barLane->values[3], 40);
    EXPECT_TRUE(v.barLane->bipolar);
    EXPECT_EQ(v.barLane->minValue, -100);
    EXPECT_EQ(v.laneKindChips[5]->secondaryText, "LPF");
}

TEST(DrawnEditorSequencerPanel, ContentMarksOfPagesPatternsAndScenes) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    // A chip counts as empty when its bottom accent equals this colour.
    const ui::Color none = ui::Color::fromRGBA32(0xFFFFFF00);
    SequencerTrack& track = e.model().sequencer.tracks[0];

    // Pattern 2 only has a positive CTL B step, pattern 3 only a negative one.
    track.patterns[1].lanes[kLaneCcB].steps.assign(64, 0);
    track.patterns[1].lanes[kLaneCcB].steps[3] = 25;
    track.patterns[2].lanes[kLaneCcB].steps.assign(64, 0);
    track.patterns[2].lanes[kLaneCcB].steps[3] = -25;
    // Scene 1 points track 1 at pattern 4, which has a gate; scene 2 at pattern 9.
    track.patterns[3].lanes[kLaneGate].steps.assign(64, 0);
    track.patterns[3].lanes[kLaneGate].steps[5] = 1;
    auto& scenes = e.model().sequencer.chordPresets;
    scenes[0].patternSlots[0] = 4;
    scenes[0].slotSet[0] = true;
    scenes[1].patternSlots[0] = 9;
    scenes[1].slotSet[0] = true;
    currentPattern(e).lanes[kLaneVelocity].lastStep = 33;
    commit(e);

    // Patterns 2 and 4 are marked but pattern 3 is not, so only a positive CTL B value counts as
    // content. Scene 1 is marked through the gate in pattern 4, while scene 2 points at the empty
    // pattern 9. With lastStep 33, page 2 is marked but page 3 is not.
    EXPECT_NE(v.patternChips[1]->bottomAccentColor, none);
    EXPECT_EQ(v.patternChips[2]->bottomAccentColor, none);
    EXPECT_NE(v.patternChips[3]->bottomAccentColor, none);
    EXPECT_NE(v.sceneChips[0]->bottomAccentColor, none);
    EXPECT_EQ(v.sceneChips[1]->bottomAccentColor, none);
    EXPECT_NE(v.pageChips[2]->bottomAccentColor, none);
    EXPECT_EQ(v.pageChips[3]->bottomAccentColor, none);
}

// Page 2 covers steps 32..47 with lastStep 40, so the gate lane shows 8 steps. Its value 1 is step
// 33.
TEST(DrawnEditorSequencerPanel, LanesShowTheConfigurationOfTheCurrentPage) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    SequencerPattern& pattern = currentPattern(e);
    pattern.lanes[kLaneGate].steps.assign(64, 0);
    pattern.lanes[kLaneGate].steps[33] = 1;
    pattern.lanes[kLaneGate].lastStep = 40;
    pattern.lanes[kLaneTie].steps.assign(64, 0);
    pattern.lanes[kLaneTie].steps[32] = 2;
    pattern.lanes[kLaneTie].lastStep = 40;
    pattern.resolution = 116;
    pattern.direction = 2;
    commit(e);
    v.SelectPage(2);
    EXPECT_EQ(v.gateLane->visibleSteps, 8);
    EXPECT_EQ(v.gateLane->values[1], 1);
    EXPECT_EQ(v.tieLane->values[0], 2);
    // The resolution chip shows the label for code 116, and direction 2 shows the two-way arrow
    // glyph.
    EXPECT_EQ(v.resolutionChip->label, "1/16D");
    EXPECT_EQ(v.playModeChip->label, "\u27F7");
    v.SelectPage(3);
    EXPECT_EQ(v.gateLane->visibleSteps, 0);
}

TEST(DrawnEditorSequencerPanel, LabelsOfScenesAndResolutions) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    auto& scenes = e.model().sequencer.chordPresets;
    scenes[0].name = "Abcdefghijk";
    scenes[1].name = "Abcdefghij";
    // A name longer than 10 characters is cut to 9 plus an ellipsis; one of exactly 10 is kept
    // whole. A scene whose name is not set here falls back to "Scene" and its number counted from
    // 1.
    EXPECT_EQ(v.SceneLabel(0), "Abcdefghi\u2026");
    EXPECT_EQ(v.SceneLabel(1), "Abcdefghij");
    EXPECT_EQ(v.SceneLabel(2), "Scene 3");

    struct Case {
        int32_t code;
        const char* label;
    };
    // Codes not in the label table, such as 3 and 300, both give the "1/16" label.
    for (const Case c : {Case{116, "1/16D"}, Case{232, "1/32T"}, Case{3, "1/16"}, Case{300, "1/16"}, Case{1, "1/1"},
                         Case{204, "1/4T"}})
        EXPECT_EQ(resolutionLabelText(c.code), c.label) << c.code;
}

TEST(DrawnEditorSequencerPanel, LaneCallbacksEditTheCurrentPage) {
    DrawnEditor e;
    KepSampleEditorViewWin& v = e.editor();
    v.SelectPage(1);
    // Page 1 starts at step 16, so lane step 2 writes step 18.
    v.gateLane->onChange(2, 1);
    EXPECT_EQ(currentPattern(e).lanes[kLaneGate].steps[18], 1);

    struct Case {
        int kind;
        int32_t reset;
    };
    for (const Case c : {Case{kLaneVelocity, 100}, Case{kLaneLength, 75}, Case{kLaneNotes, 0}, Case{kLaneOctave, 0}}) {
        v.SelectLaneKind(c.kind);
        // The step is first set away from its default, to 10 or 2, so the double click's reset to
        // the per-kind default can be seen on step 20 (page 1, step 4).
        v.barLane->onChange(4, c.reset == 0 ? 2 : 10);
        v.barLane->onDoubleClick(4);
        EXPECT_EQ(currentPattern(e).lanes[static_cast<size_t>(c.kind)].steps[20], c.reset) << c.kind;
    }
}

} // namespace
} // namespace kep::vst3::winui
