// The drawn editor's alerts, confirmations and prompts: one modal dialog and the text field laid
// over it for prompts. Every continuation puts the field away before it runs; once it has run, a
// notice about the document that waits shows.

#include <memory>
#include <utility>

#include "Shared/SampleStore/UnreadSlotsNotice.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/TextEdit.h"

namespace kep::vst3 {

using namespace winui;

// Without a frame nothing is built, and every later request returns early on the null dialog. The
// dialog spans the content area including the sequencer and joins fullFrameDialogs. The prompt
// field stays hidden and ignores the mouse until a prompt places it.
void KepSampleEditorViewWin::BuildModalDialog() {
    if (frame_ == nullptr) return;
    modalDialog = frame_->add(std::make_unique<ModalDialog>(CRect(0, 0, kContentWidth, kContentHeightWithSequencer)));
    fullFrameDialogs.push_back(modalDialog);
    // Added after the dialog, so it lies above it.
    promptField = frame_->add(std::make_unique<TextEdit>(CRect(0, 0, 1, 1), this, kEditorPromptFieldTag));
    promptField->setVisible(false);
    promptField->setMouseEnabled(false);
}

// Alerts get no accept action. OK is forced back on because an earlier prompt may have left it
// disabled.
void KepSampleEditorViewWin::ShowAlert(const std::string& title, const std::string& message) {
    if (modalDialog == nullptr) return;
    promptRequiresText = false;
    if (!modalDialog->okEnabled) {
        modalDialog->okEnabled = true;
        modalDialog->invalid();
    }
    SetModalContinuations(nullptr);
    modalDialog->Configure(ModalDialog::Alert, title, message, "OK", "Cancel");
    LayoutModalPromptField();
}

void KepSampleEditorViewWin::AskConfirm(const std::string& title, const std::string& message,
                                        const std::string& buttonLabel, std::function<void()> onConfirm) {
    AskChoice(title, message, buttonLabel, "Cancel", std::move(onConfirm));
}

void KepSampleEditorViewWin::AskChoice(const std::string& title, const std::string& message,
                                       const std::string& confirmLabel, const std::string& cancelLabel,
                                       std::function<void()> onConfirm) {
    if (modalDialog == nullptr) return;
    promptRequiresText = false;
    if (!modalDialog->okEnabled) {
        modalDialog->okEnabled = true;
        modalDialog->invalid();
    }
    // The confirm action ignores the text that accept passes in.
    SetModalContinuations([onConfirm = std::move(onConfirm)](const std::string&) {
        if (onConfirm) onConfirm();
    });
    modalDialog->Configure(ModalDialog::Confirm, title, message, confirmLabel, cancelLabel);
    LayoutModalPromptField();
}

void KepSampleEditorViewWin::AskPrompt(const std::string& title, const std::string& message,
                                       const std::string& buttonLabel, const std::string& initialText,
                                       std::function<void(const std::string&)> onOk, bool requireText) {
    if (modalDialog == nullptr || promptField == nullptr) return;
    // With requireText, OK starts disabled when the initial text is empty. While typing, the
    // prompt field's case in valueChanged keeps it in step.
    promptRequiresText = requireText;
    promptField->setText(initialText);
    modalDialog->text = initialText;
    const bool okEnabled = !requireText || !initialText.empty();
    if (modalDialog->okEnabled != okEnabled) {
        modalDialog->okEnabled = okEnabled;
        modalDialog->invalid();
    }
    SetModalContinuations(std::move(onOk));
    modalDialog->Configure(ModalDialog::Prompt, title, message, buttonLabel, "Cancel");
    LayoutModalPromptField();
    promptField->takeFocus();
}

// Any notice on screen is put aside before the dialog is reused. Accept hands the dialog's text to
// onAccept. Both continuations end by showing the waiting notice, so a notice put aside here
// returns once the request closes.
void KepSampleEditorViewWin::SetModalContinuations(std::function<void(const std::string&)> onAccept) {
    PutNoticeAside();
    modalDialog->onAccept = [this, onAccept = std::move(onAccept)](std::string text) {
        LayoutModalPromptField();
        if (onAccept) onAccept(text);
        ShowWaitingNotice();
    };
    modalDialog->onDismiss = [this] {
        LayoutModalPromptField();
        ShowWaitingNotice();
    };
}

// The field sits at the dialog's computed text-field rectangle only for a shown prompt; in any
// other state it is hidden.
void KepSampleEditorViewWin::LayoutModalPromptField() {
    if (promptField == nullptr || modalDialog == nullptr) return;
    if (modalDialog->shown && modalDialog->kind == ModalDialog::Prompt) {
        promptField->showAt(modalDialog->ComputeLayout().textField);
    } else {
        promptField->hideField();
    }
}

// ---- Notices about the document ------------------------------------------------------------------

void KepSampleEditorViewWin::ShowNotice(const std::string& title, const std::string& message) {
    // The newest notice always replaces one still waiting.
    waitingNotice_ = Notice{title, message};
    // A notice on screen tells of an earlier document: the newer one takes its place.
    if (shownNotice_ && modalDialog != nullptr && modalDialog->shown) {
        shownNotice_.reset();
        modalDialog->Dismiss();  // which shows the waiting one
        return;
    }
    ShowWaitingNotice();
}

// Drops the waiting notice and, if the dialog is showing a notice, dismisses it. The dismiss
// continuation then finds nothing waiting.
void KepSampleEditorViewWin::WithdrawNotice() {
    waitingNotice_.reset();
    const bool shown = shownNotice_ && modalDialog != nullptr && modalDialog->shown;
    shownNotice_.reset();
    if (shown) modalDialog->Dismiss();
}

// An empty list means no slot was left unread, so any notice about it is withdrawn.
void KepSampleEditorViewWin::TellOfUnreadSlots(const std::vector<int>& positions) {
    if (positions.empty()) {
        WithdrawNotice();
    } else {
        ShowNotice(unreadSlotsNoticeTitle(positions), unreadSlotsNoticeMessage(positions));
    }
}

// When a request takes the dialog from a notice on screen, that notice becomes the waiting one and
// returns afterwards. shownNotice_ is cleared in every case, because the dialog no longer shows
// it.
void KepSampleEditorViewWin::PutNoticeAside() {
    // A newer notice already waiting wins over the one put aside.
    if (shownNotice_ && modalDialog != nullptr && modalDialog->shown && !waitingNotice_)
        waitingNotice_ = std::move(shownNotice_);
    shownNotice_.reset();
}

// shownNotice_ is set only after ShowAlert, because ShowAlert's SetModalContinuations calls
// PutNoticeAside, which resets shownNotice_. Setting it earlier would lose it.
void KepSampleEditorViewWin::ShowWaitingNotice() {
    // Before the window is built, or while another request is up, it waits.
    if (modalDialog == nullptr || modalDialog->shown) return;
    shownNotice_.reset();
    if (!waitingNotice_) return;
    Notice notice = std::move(*waitingNotice_);
    waitingNotice_.reset();
    ShowAlert(notice.title, notice.message);
    shownNotice_ = std::move(notice);
}

} // namespace kep::vst3
