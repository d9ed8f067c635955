// A host state the processor refused: it keeps the bytes so that the project saves them back
// unchanged, and the editor tells the user, who may let the current document replace them.

#include "Shared/SampleStore/PreservedStateNotice.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace kep::vst3 {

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

void KepSampleEditorViewWin::ShowRefusedStateNotice() {
    AskChoice(kPreservedStateNoticeTitle, preservedStateNoticeMessage(false), kPreservedStateReplaceLabel,
              kPreservedStateKeepLabel, [this] { ReplaceRefusedState(); });
}

void KepSampleEditorViewWin::ReplaceRefusedState() {
    model.PushPresetBlobToEngine();
    const KepVst3EngineHooks& h = model.hooks;
    if (h.discardRefusedState != nullptr) h.discardRefusedState(h.engine);
    refusedStateNumber = 0;
}

} // namespace kep::vst3
