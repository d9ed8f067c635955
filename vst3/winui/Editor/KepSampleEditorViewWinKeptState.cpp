// A project the engine keeps, a host state the processor refused or a restored preset this editor
// cannot load: saves return it as the host gave it, and the editor tells the user, who may let the
// current document replace it.

#include "Shared/SampleStore/PreservedStateNotice.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/KepVst3EditorBridge.h"

namespace kep::vst3 {

void KepSampleEditorViewWin::FollowKeptState() {
    const KepVst3EngineHooks& h = model.hooks;
    int32_t refused = 0;
    const uint64_t number = h.keptStateNumber != nullptr ? h.keptStateNumber(h.engine, &refused) : 0;
    if (number == keptStateNumber) return;
    keptStateNumber = number;
    keptStateRefused = refused != 0;
    if (number != 0) {
        ShowKeptStateNotice();
    } else if (modalDialog != nullptr && modalDialog->shown && modalDialog->title == kPreservedStateNoticeTitle) {
        // A state taken since ended the keeping: there is nothing left to keep or replace.
        modalDialog->Dismiss();
    }
}

void KepSampleEditorViewWin::RemindOfKeptState() {
    FollowKeptState();
    if (keptStateNumber != 0) ShowKeptStateNotice();
}

void KepSampleEditorViewWin::ShowKeptStateNotice() {
    // The text tells of what a save holds: a state the processor refused was never this document.
    const bool newerVersion =
        !keptStateRefused && lastLoadOutcome.kind == PresetLoadOutcome::Kind::unsupportedVersion;
    AskChoice(kPreservedStateNoticeTitle, preservedStateNoticeMessage(newerVersion), kPreservedStateReplaceLabel,
              kPreservedStateKeepLabel, [this] { ReplaceKeptState(); });
}

void KepSampleEditorViewWin::ReplaceKeptState() {
    // The engine takes the whole document, as it would take it restored, then the pattern it plays.
    const std::string document = model.SerializePresetJson(true);
    const bool replaced =
        document.size() <= static_cast<size_t>(INT32_MAX) &&
        KepVst3ReplaceKeptState(&model.hooks, keptStateNumber, reinterpret_cast<const uint8_t*>(document.data()),
                                static_cast<int32_t>(document.size())) != 0;
    if (!replaced) {
        ShowAlert(kKeptStateNotReplacedTitle, kKeptStateNotReplacedMessage);
        return;
    }
    keptStateNumber = 0;
    keptStateRefused = false;
    // The host's parameters took the document's values and scene with it.
    RecordReportedParameters();
    TakeShownSceneAsReported();
    model.SetSequencerEnabled(model.useSequencer);
    if (model.sequencerPresent) model.PushSequencerConfig();
}

} // namespace kep::vst3
