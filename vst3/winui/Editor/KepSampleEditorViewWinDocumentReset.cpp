// The drawn editor's two resets, each done only after the user confirms: the whole document with
// the engine, or the sequencer half alone. Both leave one undo step of the new state.

#include "vst3/winui/Document/SequencerDocumentJson.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace kep::vst3 {

using namespace winui;

namespace {
constexpr int kTrackCount = 6;
} // namespace

void KepSampleEditorViewWin::InitializeDocument() {
    AskConfirm("Initialize", "Reset the whole document ?", "Initialize", [this] {
        CloseWaveformDialog();
        CloseLoadSampleDialog();
        model.ResetDocument();
        WithdrawNotice();
        // After a full reset the sequencer is off and its panel hidden.
        model.useSequencer = false;
        presetSizeKey.clear();
        if (model.delegate.invalidatePresetSizeText) model.delegate.invalidatePresetSizeText();
        model.waveformAudioKey.clear();
        model.PushAllSlotAudio();
        model.SetSequencerEnabled(false);
        model.PushEngineConfig();
        if (model.delegate.reportParameterEdits) model.delegate.reportParameterEdits(false);
        model.CommitUndoSnapshot();
        model.PushInputCaptureConfig();
        if (model.sequencerPresent) {
            model.RebuildSequencerConfig();
            model.PushSequencerConfig();
            model.CommitUndoSnapshot();
        }
        ApplySequencerVisibility();
        const EditorModelDelegate& d = model.delegate;
        if (d.syncTopBar) d.syncTopBar();
        if (d.syncSamplerPanel) d.syncSamplerPanel();
        if (d.syncSequencerPanel) d.syncSequencerPanel();
        if (d.syncPlayhead) d.syncPlayhead();
        RemindOfKeptState();
    });
}

void KepSampleEditorViewWin::InitializeSequencerDocument() {
    AskConfirm("Initialize sequencer", "Reset every pattern and scene ?", "Initialize", [this] {
        model.sequencer = makeDefaultSequencerDocument(kTrackCount);
        model.playOptions = SequencerConfigOptions{};
        model.playOptions.unsetSlotsPlayPattern0 = true;
        model.sequencerPresent = true;
        model.rawSequencerJson.reset();
        model.RebuildSequencerConfig();
        model.PushSequencerConfig();
        model.CommitUndoSnapshot();
        if (model.delegate.syncSequencerPanel) model.delegate.syncSequencerPanel();
    });
}

} // namespace kep::vst3
