// The drawn editor's alerts, confirmations and prompts: one modal dialog and the text field laid
// over it for prompts. Every continuation puts the field away before it runs.

#include <memory>
#include <utility>

#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/TextEdit.h"

namespace kep::vst3 {

using namespace winui;

namespace {
} // namespace

void KepSampleEditorViewWin::BuildModalDialog() {
    if (frame_ == nullptr) return;
    modalDialog = frame_->add(std::make_unique<ModalDialog>(CRect(0, 0, kContentWidth, kContentHeightWithSequencer)));
    fullFrameDialogs.push_back(modalDialog);
    // Added after the dialog, so it lies above it.
    promptField = frame_->add(std::make_unique<TextEdit>(CRect(0, 0, 1, 1), this, kEditorPromptFieldTag));
    promptField->setVisible(false);
    promptField->setMouseEnabled(false);
}

void KepSampleEditorViewWin::ShowAlert(const std::string& title, const std::string& message) {
    if (modalDialog == nullptr) return;
    promptRequiresText = false;
    if (!modalDialog->okEnabled) {
        modalDialog->okEnabled = true;
        modalDialog->invalid();
    }
    modalDialog->onAccept = [this](std::string) { LayoutModalPromptField(); };
    modalDialog->onDismiss = [this] { LayoutModalPromptField(); };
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
    modalDialog->onAccept = [this, onConfirm = std::move(onConfirm)](std::string) {
        LayoutModalPromptField();
        if (onConfirm) onConfirm();
    };
    modalDialog->onDismiss = [this] { LayoutModalPromptField(); };
    modalDialog->Configure(ModalDialog::Confirm, title, message, confirmLabel, cancelLabel);
    LayoutModalPromptField();
}

void KepSampleEditorViewWin::AskPrompt(const std::string& title, const std::string& message,
                                       const std::string& buttonLabel, const std::string& initialText,
                                       std::function<void(const std::string&)> onOk, bool requireText) {
    if (modalDialog == nullptr || promptField == nullptr) return;
    promptRequiresText = requireText;
    promptField->setText(initialText);
    modalDialog->text = initialText;
    const bool okEnabled = !requireText || !initialText.empty();
    if (modalDialog->okEnabled != okEnabled) {
        modalDialog->okEnabled = okEnabled;
        modalDialog->invalid();
    }
    modalDialog->onAccept = [this, onOk = std::move(onOk)](std::string text) {
        LayoutModalPromptField();
        if (onOk) onOk(text);
    };
    modalDialog->onDismiss = [this] { LayoutModalPromptField(); };
    modalDialog->Configure(ModalDialog::Prompt, title, message, buttonLabel, "Cancel");
    LayoutModalPromptField();
    promptField->takeFocus();
}

void KepSampleEditorViewWin::LayoutModalPromptField() {
    if (promptField == nullptr || modalDialog == nullptr) return;
    if (modalDialog->shown && modalDialog->kind == ModalDialog::Prompt) {
        promptField->showAt(modalDialog->ComputeLayout().textField);
    } else {
        promptField->hideField();
    }
}

} // namespace kep::vst3
