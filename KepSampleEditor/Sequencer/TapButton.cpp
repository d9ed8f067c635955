#include "KepSampleEditor/Sequencer/TapButton.h"

namespace kep {

TapButton::TapButton(std::unique_ptr<ui::View> label) : label_(addChild(std::move(label))) {
  // The whole frame is the hit area, so presses between the label's strokes count too.
  label_->setHitTestMode(ui::HitTestMode::none);
}

void TapButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void TapButton::setAction(std::function<void()> action) {
  action_ = std::move(action);
  update();
}

void TapButton::setOnPressStart(std::function<void()> callback) {
  onPressStart_ = std::move(callback);
  update();
}

void TapButton::setOnPressEnd(std::function<void()> callback) {
  onPressEnd_ = std::move(callback);
  update();
}

void TapButton::setOnDoubleTap(std::function<void()> callback) {
  onDoubleTap_ = std::move(callback);
  update();
}

void TapButton::update() {
  const bool active = enabled_ && action_;
  if (!active) {
    if (capture_) {
      capture_->removeFromParent();
      capture_ = nullptr;
    }
    return;
  }
  if (!capture_) {
    capture_ = emplace<TapCaptureView>();
    capture_->setFrame(bounds());
  }
  // The same capture stays while the button lives, so a press in progress survives new callbacks.
  capture_->onTap = action_;
  capture_->onPressStart = onPressStart_;
  capture_->onPressEnd = onPressEnd_;
  capture_->onDoubleTap = onDoubleTap_;
}

ui::Size TapButton::sizeThatFits(const ui::ProposedSize& proposal) { return label_->measure(proposal); }

void TapButton::layout() {
  label_->setFrame(bounds());
  if (capture_) capture_->setFrame(bounds());
}

}  // namespace kep
