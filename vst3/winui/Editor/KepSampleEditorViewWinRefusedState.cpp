// A host state the processor refused, or a restored preset this editor cannot load: the engine
// keeps the bytes so that the project saves them back unchanged, and the editor tells the user,
// who may let the current document replace them.

#include "Shared/SampleStore/PreservedStateNotice.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace kep::vst3 {

void KepSampleEditorViewWin::KeepUnloadedBlob(const PresetLoadOutcome& outcome) {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.keepPresetBlob == nullptr) return;
    // Stale (0) when the host restored another state meanwhile; the timer loads that one next.
    const uint64_t number = h.keepPresetBlob(h.engine, model.restoredBlobGeneration);
    if (number == 0) return;
    keptBlobNumber = number;
    keptBlobNewerVersion = outcome.kind == PresetLoadOutcome::Kind::unsupportedVersion;
}

void KepSampleEditorViewWin::FollowRefusedState() {
    const KepVst3EngineHooks& h = model.hooks;
    const uint64_t number = h.refusedStateNumber != nullptr ? h.refusedStateNumber(h.engine) : 0;
    if (number == refusedStateNumber) return;
    refusedStateNumber = number;
    if (number != 0) {
        ShowRefusedStateNotice();
    } else if (modalDialog != nullptr && modalDialog->shown && modalDialog->title == kPreservedStateNoticeTitle) {
        // A state taken since ended the keeping: there is nothing left to keep or replace.
        modalDialog->Dismiss();
    }
}

void KepSampleEditorViewWin::RemindOfKeptState() {
    FollowRefusedState();
    if (refusedStateNumber != 0) ShowRefusedStateNotice();
}

void KepSampleEditorViewWin::ShowRefusedStateNotice() {
    const bool newerVersion = refusedStateNumber == keptBlobNumber && keptBlobNewerVersion;
    AskChoice(kPreservedStateNoticeTitle, preservedStateNoticeMessage(newerVersion), kPreservedStateReplaceLabel,
              kPreservedStateKeepLabel, [this] { ReplaceRefusedState(); });
}

void KepSampleEditorViewWin::ReplaceRefusedState() {
    const KepVst3EngineHooks& h = model.hooks;
    // The engine takes the editor's document only once it no longer keeps the host's bytes.
    if (h.discardRefusedState != nullptr) h.discardRefusedState(h.engine);
    model.PushPresetBlobToEngine();
    refusedStateNumber = 0;
}

} // namespace kep::vst3
