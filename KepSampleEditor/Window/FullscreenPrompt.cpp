/*
 * Shows one dialog request over the whole window: a padded column of title, optional message, text
 * field and buttons on a dark fill. Every edit is stored in text_, which decides whether confirm
 * is enabled. Submit, confirm and cancel all end by clearing the store's dialog request. Once
 * attached, the field takes focus on the next run-loop turn.
 */
#include "KepSampleEditor/Window/FullscreenPrompt.h"

#include "KepSampleEditor/Window/ModalActionButtonLabeled.h"
#include "KepSampleEditor/Window/StandardDialog.h"
#include "Shared/SampleStore/SampleStore.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/TextField.h"

#include <algorithm>

namespace kep {
namespace {

constexpr ui::Color kFullscreenPromptAccent = ui::Color::fromRGB24(0x607594);

// The white field: at most 560 points wide, 50 high, rounded 6.
class PromptField : public ui::TextField {
public:
  PromptField() {
    setFrameSpec({std::nullopt, 50.0, 0, 560, 0, ui::kInfinity});
    setStyle({ui::Font::system(20, ui::FontWeight::medium), ui::Color::black()});
    setTextInsets({0, 14, 0, 14});
  }
  void layout() override {
    ui::TextField::layout();
    // The clip follows the bounds, so it is rebuilt on each layout after the field has its frame.
    setClipShape(ui::Path::roundedRect(bounds(), 6, ui::CornerStyle::continuous));
  }
  void draw(ui::Canvas& canvas) override {
    canvas.fillRect(bounds(), ui::Color::white());
    ui::TextField::draw(canvas);
  }
};

}  // namespace

FullscreenPrompt::FullscreenPrompt(SampleStore& store, DialogRequest request)
    : store_(store), request_(std::move(request)) {
  setIdentifier("FullscreenPrompt");
  // The text starts as the request's initial text when the prompt comes on screen.
  text_ = request_.initialText;
  column_ = emplace<ui::StackView>(ui::Axis::vertical, 18, ui::StackAlignment::center);
  column_->setPadding({28, 22, 0, 22});
  column_->setHitTestMode(ui::HitTestMode::passThrough);

  auto* title = column_->emplace<ui::Label>(
      request_.title, ui::TextStyle{ui::Font::system(28, ui::FontWeight::semibold), ui::Color::fromRGB24(0xD0D0D3)});
  title->setIdentifier("title");
  title->setLineBreak(ui::LineBreak::wrap);
  if (request_.message) {
    auto* message = column_->emplace<ui::Label>(
        *request_.message, ui::TextStyle{ui::Font::system(14), ui::Color::fromRGB24(0x6B6B70)});
    message->setIdentifier("message");
    message->setLineBreak(ui::LineBreak::wrap);
  }
  auto field = std::make_unique<PromptField>();
  field->setPlaceholder(request_.placeholder);
  field->setText(text_);
  field->setOnChange([this](const std::string& t) {
    text_ = t;
    textChanged();
  });
  field->setOnSubmit([this] { confirm(); });
  field_ = column_->add(std::move(field));

  auto* buttons = column_->emplace<ui::StackView>(ui::Axis::horizontal, 16, ui::StackAlignment::center);
  buttons->setHitTestMode(ui::HitTestMode::passThrough);
  // Alerts get only the confirm button; any other kind also gets a cancel button that dismisses
  // without calling onConfirm.
  if (request_.kind != DialogRequest::Kind::alert) {
    cancelButton_ = buttons->add(std::make_unique<ModalActionButtonLabeled>(
        ModalActionButtonLabeled::Config{request_.cancelLabel, kFullscreenPromptAccent, false, true, true, [this] { dismiss(); }}));
  }
  confirmButton_ = buttons->add(std::make_unique<ModalActionButtonLabeled>(ModalActionButtonLabeled::Config{
      request_.confirmLabel, kFullscreenPromptAccent, true, dialogConfirmEnabled(request_, text_), false, [this] { confirm(); }}));
}

void FullscreenPrompt::textChanged() {
  auto config = confirmButton_->config();
  config.enabled = dialogConfirmEnabled(request_, text_);
  confirmButton_->update(std::move(config));
}

void FullscreenPrompt::confirm() {
  // Submitting from the field also arrives here, so the enabled check is repeated rather than
  // relying on the button's state.
  if (!dialogConfirmEnabled(request_, text_)) return;
  // Only prompts pass on the typed text, exactly as entered; other kinds pass an empty string.
  const std::string value = request_.kind == DialogRequest::Kind::prompt ? text_ : std::string();
  // Copied before the request is cleared, because observers of the store's dialog may remove this
  // view, and request_ with it.
  auto onConfirm = request_.onConfirm;
  store_.dialog.set(std::nullopt);
  if (onConfirm) onConfirm(value);
}

void FullscreenPrompt::dismiss() { store_.dialog.set(std::nullopt); }

void FullscreenPrompt::layout() {
  const ui::Rect b = bounds();
  column_->setFrame(b);
  // Start alignment keeps the column at the top instead of centring it vertically.
  column_->setMainAlignment(ui::StackAlignment::start);
}

void FullscreenPrompt::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(0.78)); }

void FullscreenPrompt::attachedToRoot() {
  if (platform::RunLoop* loop = runLoop()) {
    // The weak pointer to alive_ expires when this view is destroyed, so a focus posted before
    // removal does nothing; isShown skips a hidden prompt.
    loop->post([weak = std::weak_ptr<bool>(alive_), this] {
      if (weak.lock() && isShown()) field_->focus();
    });
  }
}

}  // namespace kep
