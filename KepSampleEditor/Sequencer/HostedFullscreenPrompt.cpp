/*
 * Builds a centred vertical column from a StepsDialogRequest, with a title, an optional message, a
 * StepsPromptField and a row of buttons, and keeps the typed text in text_. Every text change
 * checks request_.acceptsConfirmation again and enables or disables the confirm button. Confirm
 * and cancel both clear the store's dialog, and confirm then calls onConfirm with the text. On the
 * first attachment to a root, it posts a deferred focus request to the field.
 */
#include "KepSampleEditor/Sequencer/HostedFullscreenPrompt.h"

#include "KepSampleEditor/Sequencer/StepsModalActionButtonLabeled.h"
#include "KepSampleEditor/Sequencer/StepsPromptField.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/StackView.h"

namespace kep {

HostedFullscreenPrompt::HostedFullscreenPrompt(SequencerStore& store, StepsDialogRequest request, double overlayOpacity,
                                               double topPadding)
    : store_(store), request_(std::move(request)), overlayOpacity_(overlayOpacity), topPadding_(topPadding) {
  setIdentifier("steps-fullscreen-prompt");
  auto column = std::make_unique<ui::StackView>(ui::Axis::vertical, 18, ui::StackAlignment::center);
  auto title = std::make_unique<ui::Label>(
      request_.title, ui::TextStyle{ui::Font::system(28, ui::FontWeight::semibold), ui::Color::fromRGB24(0xD0D0D3)});
  title->setIdentifier("prompt-title");
  column->add(std::move(title));
  if (request_.message) {
    auto message = std::make_unique<ui::Label>(*request_.message,
                                               ui::TextStyle{ui::Font::system(14), ui::Color::fromRGB24(0x6B6B70)});
    message->setIdentifier("prompt-message");
    column->add(std::move(message));
  }
  StepsPromptField::Style style;
  style.font = ui::Font::system(20, ui::FontWeight::medium);
  style.textColor = ui::Color::black();
  style.background = ui::Color::white();
  style.border.reset();
  style.cornerRadius = 6;
  style.leadingPadding = 14;
  style.trailingPadding = 48;
  style.height = 50;
  style.maxWidth = 560;
  style.clearDiameter = 26;
  style.clearInset = 10;
  // Both the field's second callback and the confirm button go through confirm(), so each of them
  // checks canConfirm.
  field_ = column->add(std::make_unique<StepsPromptField>(
      style, request_.placeholder, [this](const std::string& text) { textChanged(text); }, [this] { confirm(); }));

  auto buttons = std::make_unique<ui::StackView>(ui::Axis::horizontal, 16);
  // Alerts get only the confirm button, and cancel_ stays null.
  if (request_.kind != StepsDialogRequest::Kind::alert) {
    cancel_ = buttons->add(std::make_unique<StepsModalActionButtonLabeled>(
        StepsModalActionButtonLabeled::Config{request_.cancelLabel, false, true, false, [this] { cancel(); }}));
  }
  confirm_ = buttons->add(std::make_unique<StepsModalActionButtonLabeled>(
      StepsModalActionButtonLabeled::Config{request_.confirmLabel, true, true, false, [this] { confirm(); }}));
  column->add(std::move(buttons));
  column_ = addChild(std::move(column));

  // This runs after confirm_ exists, so the confirm button's enabled state matches the initial
  // text from the start.
  text_ = request_.initialText;
  field_->setText(request_.initialText);
  textChanged(text_);
}

bool HostedFullscreenPrompt::canConfirm() const { return request_.acceptsConfirmation(text_); }

void HostedFullscreenPrompt::textChanged(const std::string& text) {
  text_ = text;
  // Before the confirm button has been created, there is nothing to update.
  if (!confirm_) return;
  auto config = confirm_->config();
  config.enabled = canConfirm();
  confirm_->setConfig(std::move(config));
}

void HostedFullscreenPrompt::confirm() {
  if (!canConfirm()) return;
  // The callback and the text are copied out before the dialog is cleared, so the call reads no
  // member of this view after that.
  auto onConfirm = request_.onConfirm;
  const std::string text = text_;
  store_.dialog.set(std::nullopt);
  if (onConfirm) onConfirm(text);
}

void HostedFullscreenPrompt::cancel() { store_.dialog.set(std::nullopt); }

void HostedFullscreenPrompt::attachedToRoot() {
  // Focus is requested only once, even if the view is attached again.
  if (focusRequested_) return;
  focusRequested_ = true;
  if (platform::RunLoop* loop = runLoop()) {
    ui::ViewRef ref(field_);
    // The focus runs on a later turn of the loop; the ref is resolved when the task runs, and the
    // focus is skipped if it yields null.
    loop->post([ref] {
      if (auto* field = static_cast<StepsPromptField*>(ref.get())) field->focusField();
    });
  }
}

void HostedFullscreenPrompt::layout() {
  const ui::Rect b = bounds();
  // 22-point margins on each side, never below zero: a 600-point view gives a 556-point column at
  // x = 22.
  const double width = std::max(0.0, b.width - 44);
  // The column is measured for that width and starts at topPadding rather than being centred
  // vertically.
  const ui::Size s = column_->measure({width, std::nullopt});
  column_->setFrame({22, topPadding_, width, s.height});
}

void HostedFullscreenPrompt::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(overlayOpacity_)); }

}  // namespace kep
