#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

namespace kep {

// Wraps an arm button of the note pool dialog's scene row and, while the arm is set, floats a
// one-line hint bubble yOffset points above it, drawn above the neighbouring rows; the bubble takes
// no clicks.
class SceneArmTooltip : public ui::View {
public:
  SceneArmTooltip(std::unique_ptr<ui::View> content, std::string text, bool visible, double yOffset);

  bool isBubbleVisible() const { return visible_; }
  ui::View* content() const { return content_; }
  // The bubble in this view's coordinates.
  ui::Rect bubbleRect() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return content_->measure(proposal); }
  void layout() override;
  void drawOverlay(ui::Canvas& canvas) override;

private:
  ui::View* content_;
  std::string text_;
  bool visible_;
  double yOffset_;
};

}  // namespace kep
