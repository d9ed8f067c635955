/*
 * Builds a modal dialog from the store's DialogRequest: a header whose close button dismisses, an
 * optional wrapped message, a text field with a clear button for prompts, and a trailing row of
 * cancel and confirm buttons (no cancel for alerts). text_ mirrors the field. Every change goes
 * through textChanged, which updates the field's insets, the clear button and the confirm button's
 * enabled state. Confirming and dismissing both clear the store's dialog, and prompts take focus
 * after the dialog reaches a root.
 */
#include "KepSampleEditor/Window/StandardDialog.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Window/KepModalColors.h"
#include "KepSampleEditor/Window/ModalActionButtonLabeled.h"
#include "KepSampleEditor/Window/ModalHeader.h"
#include "KepSampleEditor/Window/ModalPanel.h"
#include "Shared/SampleStore/SampleStore.h"
#include "platform/RunLoop.h"
#include "platform/Text.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/Symbols.h"
#include "ui/TextField.h"

namespace kep {
namespace {

constexpr ui::Color kStandardDialogFieldText = ui::Color::fromRGB24(0xD7D9DD);
constexpr ui::Color kClearIcon = ui::Color::fromRGB24(0x7F8592);

// The prompt's field on its dark rounded background, with the clear button over its trailing end.
class PromptFieldRow : public ui::View {
public:
  PromptFieldRow() { setFixedHeight(32); }
  ui::TextField* field = nullptr;
  ui::View* clear = nullptr;

  void layout() override {
    const ui::Rect b = bounds();
    if (field) field->setFrame(b);
    // The clear button is 18 points square, 7 points in from the trailing edge and centred
    // vertically; the field's 30-point trailing inset keeps text out from under it.
    if (clear) clear->setFrame({b.maxX() - 7 - 18, b.midY() - 9, 18, 18});
    setClipShape(ui::Path::roundedRect(b, 4, ui::CornerStyle::continuous));
  }
  void draw(ui::Canvas& canvas) override { canvas.fillRect(bounds(), modalColors::darkFill); }
  void drawOverlay(ui::Canvas& canvas) override {
    canvas.strokeRoundedRect(bounds(), 4, modalColors::hairline, ui::StrokeStyle::centered(1),
                             ui::CornerStyle::continuous);
  }
};

class ClearTextButton : public KepButton {
public:
  explicit ClearTextButton(std::function<void()> action) : KepButton(KepButtonStyle::plain) {
    setAction(std::move(action));
    setIdentifier("clear");
  }

protected:
  void drawButton(ui::Canvas& canvas) override {
    const ui::Size s = ui::Symbols::naturalSize("xmark.circle.fill", 12);
    const ui::Rect b = bounds();
    ui::Symbols::draw(canvas, "xmark.circle.fill", {b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height},
                      kClearIcon, ui::FontWeight::semibold);
  }
};

ui::Color accentOf(const DialogRequest& request) {
  if (!request.prefersGlobalAccent && request.accentColorHexOverride) {
    // Only the low 24 bits of the override are used. A request that prefers the global accent
    // ignores the override and gets sand.
    return ui::Color::fromRGB24(*request.accentColorHexOverride & 0xFFFFFF);
  }
  return modalColors::sand;
}

}  // namespace

bool dialogConfirmEnabled(const DialogRequest& request, const std::string& text) {
  if (request.kind == DialogRequest::Kind::prompt && request.promptRequiresNonEmptyInput) {
    // Only prompts that require input are checked: "  " trims to empty and disables confirm.
    // Alerts and questions are always enabled.
    return !platform::trimmed(text).empty();
  }
  return true;
}

StandardDialog::StandardDialog(SampleStore& store, DialogRequest request)
    : store_(store), request_(std::move(request)), text_(request_.initialText) {
  setHitTestMode(ui::HitTestMode::passThrough);
  auto panel = makeModalPanel(kWidth);
  panel_ = panel.get();
  addChild(std::move(panel));

  panel_->add(std::make_unique<ModalHeader>(request_.title, [this] { dismiss(); }));

  if (request_.message) {
    auto message = std::make_unique<ui::Label>(*request_.message,
                                               ui::TextStyle{ui::Font::system(13), modalColors::greyText});
    message->setLineBreak(ui::LineBreak::wrap);
    message->setAlignment(ui::Alignment::topLeading());
    message->setIdentifier("message");
    panel_->add(std::move(message));
  }

  const ui::Color accent = accentOf(request_);
  if (request_.kind == DialogRequest::Kind::prompt) {
    auto row = std::make_unique<PromptFieldRow>();
    auto field = std::make_unique<ui::TextField>();
    field->setStyle({ui::Font::system(14), kStandardDialogFieldText});
    field->setPlaceholder(request_.placeholder);
    field->setText(text_);
    // Edits update text_ and then the dependent controls. Pressing return confirms, and confirm
    // rechecks the enabled state itself.
    field->setOnChange([this](const std::string& text) {
      text_ = text;
      textChanged();
    });
    field->setOnSubmit([this] { confirm(); });
    row->field = field_ = row->add(std::move(field));
    row->clear = clearButton_ = row->add(std::make_unique<ClearTextButton>([this] {
      // Clearing goes through setText so the field, the clear button and the confirm button all
      // update, then the field gets focus back.
      setText("");
      if (field_) field_->focus();
    }));
    panel_->add(std::move(row));
  }

  auto buttons = std::make_unique<ui::StackView>(ui::Axis::horizontal, 16, ui::StackAlignment::center);
  buttons->setPadding({4, 0, 0, 0});
  buttons->setHitTestMode(ui::HitTestMode::passThrough);
  // The leading spacer pushes the buttons to the trailing edge.
  buttons->emplace<ui::Spacer>();
  if (request_.kind != DialogRequest::Kind::alert) {
    cancelButton_ = buttons->add(std::make_unique<ModalActionButtonLabeled>(
        ModalActionButtonLabeled::Config{request_.cancelLabel, accent, false, true, true, [this] { dismiss(); }}));
  }
  confirmButton_ = buttons->add(std::make_unique<ModalActionButtonLabeled>(ModalActionButtonLabeled::Config{
      request_.confirmLabel, accent, true, isConfirmEnabled(), false, [this] { confirm(); }}));
  panel_->add(std::move(buttons));
  // Runs once so the insets, the clear button's visibility and the confirm state match the initial
  // text.
  textChanged();
}

void StandardDialog::setText(std::string text) {
  text_ = std::move(text);
  if (field_) field_->setText(text_);
  textChanged();
}

void StandardDialog::textChanged() {
  if (field_) {
    // Empty text needs no room for the clear button, so the trailing inset drops from 30 to 10 and
    // the button hides.
    field_->setTextInsets({0, 10, 0, text_.empty() ? 10.0 : 30.0});
    clearButton_->setHidden(text_.empty());
  }
  if (confirmButton_) {
    auto config = confirmButton_->config();
    config.enabled = isConfirmEnabled();
    confirmButton_->update(std::move(config));
  }
}

bool StandardDialog::isConfirmEnabled() const { return dialogConfirmEnabled(request_, text_); }

void StandardDialog::confirm() {
  std::string value;
  if (request_.kind == DialogRequest::Kind::prompt) {
    if (!isConfirmEnabled()) return;
    // Prompts pass on the trimmed text and refuse to close while confirm is disabled; other kinds
    // pass the empty string.
    value = platform::trimmed(text_);
  }
  auto onConfirm = request_.onConfirm;  // clearing the request destroys this dialog
  store_.dialog.set(std::nullopt);
  if (onConfirm) onConfirm(value);
}

void StandardDialog::dismiss() { store_.dialog.set(std::nullopt); }

ui::Size StandardDialog::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

void StandardDialog::layout() { panel_->setFrame({0, 0, size().width, size().height}); }

void StandardDialog::attachedToRoot() {
  if (request_.kind != DialogRequest::Kind::prompt || !field_) return;
  // Focus after the current layout pass, as the dialog comes on screen.
  if (platform::RunLoop* loop = runLoop()) {
    // alive_ is held only by the dialog, so the weak pointer expires when the dialog is destroyed
    // and the posted task then leaves this untouched.
    loop->post([weak = std::weak_ptr<bool>(alive_), this] {
      if (weak.lock() && field_ && isShown()) field_->focus();
    });
  }
}

}  // namespace kep
