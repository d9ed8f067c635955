#pragma once

#include "ui/View.h"

#include <functional>

namespace kep {

class TapCaptureView;

// The close button of a sequencer dialog's header: an "xmark", optionally with the word "close",
// 30 points high; filled with the accent (KepAccentKey) at 75 % behind black while held down.
class DialogCloseButton : public ui::View {
public:
  DialogCloseButton(bool showsLabel, std::function<void()> action);

  bool isPressing() const { return pressing_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  bool showsLabel_;
  std::function<void()> action_;
  TapCaptureView* capture_;
  bool pressing_ = false;
};

}  // namespace kep
