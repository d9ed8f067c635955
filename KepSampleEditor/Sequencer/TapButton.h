#pragma once

#include "KepSampleEditor/Sequencer/TapCaptureView.h"

#include <functional>
#include <memory>

namespace kep {

// A label that acts on release: while enabled and given an action, a tap capture of its size lies
// over the label and runs the action on a tap; otherwise the label is shown alone and no callback
// fires. The button draws nothing itself: pressed, disabled and selected looks are the label's.
class TapButton : public ui::View {
public:
  explicit TapButton(std::unique_ptr<ui::View> label);

  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  void setAction(std::function<void()> action);
  void setOnPressStart(std::function<void()> callback);
  void setOnPressEnd(std::function<void()> callback);
  void setOnDoubleTap(std::function<void()> callback);
  // Passed on for callers that ask for it; no rule of the tap capture depends on it.
  void setAllowSecondaryTouches(bool allow) { allowSecondaryTouches_ = allow; }
  bool allowSecondaryTouches() const { return allowSecondaryTouches_; }

  ui::View* label() const { return label_; }
  // The capture over the label, null while the button takes no input.
  TapCaptureView* capture() const { return capture_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  void update();

  ui::View* label_;
  TapCaptureView* capture_ = nullptr;
  bool enabled_ = true;
  bool allowSecondaryTouches_ = false;
  std::function<void()> action_;
  std::function<void()> onPressStart_;
  std::function<void()> onPressEnd_;
  std::function<void()> onDoubleTap_;
};

}  // namespace kep
