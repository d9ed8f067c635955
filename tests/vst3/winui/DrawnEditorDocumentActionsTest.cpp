// The drawn editor's document reset and chord memory in an opened editor with a live engine: both
// resets after their confirmations, and the chord memory panel reading and writing the current
// track's output chord.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "vst3/winui/Files/LoadSampleDialogModel.h"
#include "DrawnEditorActionsSupport.h"

namespace kep::vst3::winui {
namespace {

using test::ActionEditor;

// The model clock is fixed at 10000 ms, so the test controls the time of every commit.
struct DocumentEditor : ActionEditor {
    double clock = 10000;
    DocumentEditor() { view->model.nowMs = [this] { return clock; }; }
    // A document that differs from the reset one in both halves.
    void edit() {
        // The ramp is 800 frames at the default rate of 32000. Each field set here differs from
        // its reset value, in both the sampler half and the sequencer half.
        loadRamp(800);
        view->model.document.preset_name = "Kit";
        view->model.sequencer.swingPercent = 62;
        view->model.sequencer.tracks[0].outputChord = {3, 7};
        view->setUseSequencer(true);
        view->model.SetSequencerEnabled(true);
        view->model.SequencerDocumentChanged();
        // Advanced so that commits made after edit() carry a later time than its own.
        clock += 1000;
    }
};

TEST(DrawnEditorDocumentReset, CancellingEitherResetChangesNothing) {
    // Each reset is cancelled in a fresh editor: the name, swing, sequencer switch and undo count
    // stay unchanged.
    for (int which = 0; which < 2; ++which) {
        DocumentEditor editor;
        editor.edit();
        const size_t entries = editor.view->model.undo.entries().size();
        if (which == 0) editor.view->InitializeDocument();
        else editor.view->InitializeSequencerDocument();
        EXPECT_EQ(editor.dialog().okLabel, "Initialize");
        editor.dismiss();
        EXPECT_EQ(editor.view->model.document.preset_name, "Kit");
        EXPECT_EQ(editor.view->model.sequencer.swingPercent, 62);
        EXPECT_TRUE(editor.view->useSequencer());
        EXPECT_EQ(editor.view->model.undo.entries().size(), entries);
    }
}

TEST(DrawnEditorDocumentReset, TheFullResetClearsBothHalvesAndSwitchesTheSequencerOff) {
    DocumentEditor editor;
    editor.edit();
    // The waveform dialog is opened and the selection is played so the test can check that the
    // reset closes the dialog and stops the audition once. The "kept" key detects a new size
    // measurement.
    editor.view->ToggleWaveformDialog();
    editor.view->PlaySelection(true);
    editor.view->presetSizeKey = "kept";
    const size_t entries = editor.view->model.undo.entries().size();

    editor.view->InitializeDocument();
    EXPECT_EQ(editor.dialog().title, "Initialize");
    EXPECT_EQ(editor.dialog().message, "Reset the whole document ?");
    editor.accept();
    EXPECT_EQ(editor.view->model.document.preset_name, "New Preset");
    EXPECT_TRUE(editor.view->model.CurrentSlot().sample_data.empty());
    EXPECT_EQ(editor.view->model.sequencer.swingPercent, 50);
    EXPECT_TRUE(editor.view->model.sequencer.tracks[0].outputChord.empty());
    EXPECT_FALSE(editor.view->useSequencer());
    EXPECT_FALSE(editor.engine.sequencer().isEnabled());
    // 335 is the height with the sequencer panel hidden.
    EXPECT_EQ(editor.view->ContentHeight(), 335);  // the sampler panel alone
    EXPECT_FALSE(editor.view->waveformDialog->IsShown());
    EXPECT_EQ(editor.audition.stops, 1);
    // The size text was measured again (the top bar's refresh stores the new key).
    EXPECT_NE(editor.view->presetSizeKey, "kept");
    // One undo step (its two commits merge), and undo brings the edited document back.
    EXPECT_EQ(editor.view->model.undo.entries().size(), entries + 1);
    editor.view->Undo();
    EXPECT_EQ(editor.view->model.document.preset_name, "Kit");
    EXPECT_EQ(editor.view->model.sequencer.swingPercent, 62);
}

TEST(DrawnEditorDocumentReset, TheSequencerResetKeepsTheSamplerHalf) {
    DocumentEditor editor;
    editor.edit();
    // A raw sequencer text is set so the test can check that the reset drops it.
    editor.view->model.rawSequencerJson = "{}";
    editor.view->InitializeSequencerDocument();
    EXPECT_EQ(editor.dialog().title, "Initialize sequencer");
    EXPECT_EQ(editor.dialog().message, "Reset every pattern and scene ?");
    editor.accept();
    EXPECT_EQ(editor.view->model.sequencer.swingPercent, 50);
    // The sequencer half returns to six empty tracks, while the slot's name and 800-frame sample
    // remain.
    EXPECT_EQ(editor.view->model.sequencer.tracks.size(), 6u);
    EXPECT_TRUE(editor.view->model.sequencer.tracks[0].outputChord.empty());
    EXPECT_FALSE(editor.view->model.rawSequencerJson.has_value());
    EXPECT_TRUE(editor.view->model.playOptions.unsetSlotsPlayPattern0);
    EXPECT_EQ(editor.view->model.document.preset_name, "Kit");
    EXPECT_EQ(editor.view->model.CurrentSlot().sample_length_smpl, 800);
    EXPECT_TRUE(editor.view->useSequencer());
    EXPECT_TRUE(editor.engine.sequencer().isEnabled());
}

TEST(DrawnEditorChordMemory, ThePanelShowsFourOffsetsAndKeepsTheRest) {
    struct Case {
        std::array<int, 4> edited;
        std::vector<int32_t> chord;
    };
    const Case cases[] = {
        {{4, 7, 11, 12}, {4, 7, 11, 12, 17}},
        {{0, 0, 0, 0}, {17}},
        {{0, 5, 0, -3}, {5, -3, 17}},
    };
    for (const Case& c : cases) {
        DocumentEditor editor;
        // The panel shows the first four notes (4, 7, 11, 14) and keeps 17 aside as an extra note.
        editor.view->model.sequencer.tracks[0].outputChord = {4, 7, 11, 14, 17};
        editor.view->ToggleChordMemoryPanel();
        ChordMemoryPanel& panel = *editor.view->chordMemoryPanel;
        ASSERT_TRUE(panel.shown);
        EXPECT_EQ(panel.offsets, (std::array<int, 4>{4, 7, 11, 14}));
        EXPECT_EQ(editor.view->chordExtraNotes, std::vector<int32_t>{17});
        const size_t entries = editor.view->model.undo.entries().size();
        // Zero offsets are dropped and the extra notes are appended. So {0, 5, 0, -3} gives {5,
        // -3, 17}, and all zeros gives {17}. Each apply commits one undo step.
        editor.view->ApplyChordMemory(c.edited);
        EXPECT_EQ(editor.view->model.sequencer.tracks[0].outputChord, c.chord);
        EXPECT_EQ(editor.view->model.undo.entries().size(), entries + 1);
    }
}

TEST(DrawnEditorChordMemory, AnUnchangedChordCommitsNothingAndTheChipToggles) {
    DocumentEditor editor;
    editor.view->model.sequencer.tracks[0].outputChord = {4, 7};
    editor.view->ToggleChordMemoryPanel();
    ChordMemoryPanel& panel = *editor.view->chordMemoryPanel;
    // A chord shorter than four is padded with zeros.
    EXPECT_EQ(panel.offsets, (std::array<int, 4>{4, 7, 0, 0}));
    const size_t entries = editor.view->model.undo.entries().size();
    // {4, 0, 7, 0} reduces to {4, 7}, which equals the current chord, so nothing is committed.
    editor.view->ApplyChordMemory({4, 0, 7, 0});
    EXPECT_EQ(editor.view->model.undo.entries().size(), entries);

    editor.view->ToggleChordMemoryPanel();
    EXPECT_FALSE(panel.shown);
    EXPECT_FALSE(panel.isVisible());
    // Reopened on the chord the track holds now.
    editor.view->model.sequencer.tracks[0].outputChord = {-5};
    // Reopening reads the track's current chord again, and there are no extras left over.
    editor.view->ToggleChordMemoryPanel();
    EXPECT_EQ(panel.offsets, (std::array<int, 4>{-5, 0, 0, 0}));
    EXPECT_TRUE(editor.view->chordExtraNotes.empty());
    // The box sits above the chip, pulled left to end 16 x scale inside the view.
    const double s = panel.scale;
    // At a scale of 0.8, the right edge is 1011.2, the width is 228 and the bottom is 709.8.
    EXPECT_DOUBLE_EQ(panel.boxRect.right, 1024 - 16 * s);
    EXPECT_DOUBLE_EQ(panel.boxRect.getWidth(), 285 * s);
    EXPECT_DOUBLE_EQ(panel.boxRect.bottom, 714.6 - 6 * s);
}

} // namespace
} // namespace kep::vst3::winui
