/*
 * Shows one StepsDialogRequest inside a ModalPanel, stacked as: a header with a labelled close, an
 * optional wrapped message, a field for prompts only, and the button row. text_ holds the current
 * answer, and textChanged updates it and re-enables confirm through acceptsConfirmation. confirm
 * and cancel both end the dialog by clearing the store's request, and confirm then runs onConfirm
 * with the text. attachedToRoot posts focus to the field on a later turn of the run loop.
 */
#include "KepSampleEditor/Sequencer/StepsStandardDialog.h"

#include "KepSampleEditor/Sequencer/SequencerAccents.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepsModalActionButtonLabeled.h"
#include "KepSampleEditor/Sequencer/StepsModalHeader.h"
#include "KepSampleEditor/Sequencer/StepsPromptField.h"
#include "KepSampleEditor/Window/ModalPanel.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/RunLoop.h"
#include "ui/Label.h"

namespace kep {

StepsStandardDialog::StepsStandardDialog(SequencerStore& store, StepsDialogRequest request)
    : store_(store), request_(std::move(request)) {
  setIdentifier("steps-standard-dialog");
  // The request's own accent applies only if it has one; otherwise the host's accent is inherited.
  if (auto accent = dialogRequestAccent(request_)) setEnvironment(KepAccentKey, *accent);
  panel_ = add(std::make_unique<ModalPanel>(kWidth, ui::Color::fromRGB24(0x141518), ui::Color::fromRGB24(0x232323)));

  StepsModalHeader::Config header;
  header.title = request_.title;
  header.inlineActionColor = ui::Color::fromRGB24(0x6B6B70);
  header.inlineActionFontSize = 11;
  header.closeShowsLabel = true;
  // The header's close does the same as the cancel button.
  header.onClose = [this] { cancel(); };
  header_ = panel_->add(std::make_unique<StepsModalHeader>(std::move(header)));

  if (request_.message) {
    auto message = std::make_unique<ui::Label>(*request_.message,
                                               ui::TextStyle{ui::Font::system(13), ui::Color::fromRGB24(0x6B6B70)});
    message->setLineBreak(ui::LineBreak::wrap);
    message->setAlignment(ui::Alignment::topLeading());
    message->setIdentifier("dialog-message");
    panel_->add(std::move(message));
  }
  // Only prompts get a field. Other kinds still confirm with text_, which keeps initialText.
  if (request_.kind == StepsDialogRequest::Kind::prompt) {
    field_ = panel_->add(std::make_unique<StepsPromptField>(
        StepsPromptField::Style{}, request_.placeholder, [this](const std::string& text) { textChanged(text); },
        [this] { confirm(); }));
  }

  auto buttons = std::make_unique<ui::StackView>(ui::Axis::horizontal, 16);
  buttons->setPadding({4, 0, 0, 0});
  // The leading spacer pushes the buttons to the trailing edge.
  buttons->add(std::make_unique<ui::Spacer>());
  // Alerts show the confirm button alone. Cancel is enabled, unaccented and highlights while
  // pressed.
  if (request_.kind != StepsDialogRequest::Kind::alert) {
    cancel_ = buttons->add(std::make_unique<StepsModalActionButtonLabeled>(
        StepsModalActionButtonLabeled::Config{request_.cancelLabel, false, true, true, [this] { cancel(); }}));
  }
  confirm_ = buttons->add(std::make_unique<StepsModalActionButtonLabeled>(
      StepsModalActionButtonLabeled::Config{request_.confirmLabel, true, true, false, [this] { confirm(); }}));
  panel_->add(std::move(buttons));

  // The dialog starts with the request's text; only a prompt shows it in a field.
  text_ = request_.initialText;
  if (field_) field_->setText(request_.initialText);
  // Sets the confirm button's enabled state before the first tap, so initial text that
  // acceptsConfirmation rejects starts disabled.
  textChanged(text_);
}

bool StepsStandardDialog::canConfirm() const { return request_.acceptsConfirmation(text_); }

void StepsStandardDialog::textChanged(const std::string& text) {
  text_ = text;
  // confirm_ is null until the button row exists.
  if (!confirm_) return;
  auto config = confirm_->config();
  // Only enabled changes, and setConfig rebuilds the tap action and hit testing to match.
  config.enabled = canConfirm();
  confirm_->setConfig(std::move(config));
}

void StepsStandardDialog::confirm() {
  // Return in the field calls confirm directly, bypassing the button, so the check is repeated
  // here.
  if (!canConfirm()) return;
  // Cleared first, so that a follow-up request raised by onConfirm stays pending.
  auto onConfirm = request_.onConfirm;
  const std::string text = text_;
  store_.dialog.set(std::nullopt);
  if (onConfirm) onConfirm(text);
}

void StepsStandardDialog::cancel() { store_.dialog.set(std::nullopt); }

void StepsStandardDialog::attachedToRoot() {
  // One focus request per dialog, even if it is attached again.
  if (!field_ || focusRequested_) return;
  focusRequested_ = true;
  // Focus goes to the field once it is in the window, on the next turn of the loop.
  if (platform::RunLoop* loop = runLoop()) {
    // The posted task holds a ViewRef and checks it before use instead of keeping the raw field
    // pointer.
    ui::ViewRef ref(field_);
    loop->post([ref] {
      if (auto* field = static_cast<StepsPromptField*>(ref.get())) field->focusField();
    });
  }
}

ui::Size StepsStandardDialog::sizeThatFits(const ui::ProposedSize&) {
  // The natural panel size; the host centres the dialog at this size.
  return panel_->measure(ui::ProposedSize::unspecified());
}

void StepsStandardDialog::layout() { panel_->setFrame(bounds()); }

}  // namespace kep
