#pragma once

#include "ui/View.h"

#include <memory>
#include <string>

namespace kep {

// Wraps a row or option and, while visible, floats a one-line hint bubble `yOffset` points above
// the content's top edge, centred, drawn above neighbouring rows; the bubble takes no clicks.
class ArmedTooltipModifier : public ui::View {
public:
  ArmedTooltipModifier(std::unique_ptr<ui::View> content, std::string text, bool visible, double yOffset);
  void setVisible(bool visible);
  void setText(std::string text);
  bool isBubbleVisible() const { return visible_; }
  ui::View* content() const { return content_; }
  // The bubble in this view's coordinates.
  ui::Rect bubbleRect() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return content_->measure(proposal); }
  void layout() override;
  void drawOverlay(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  void update();

  ui::View* content_;
  std::string text_;
  bool visible_;
  double yOffset_;
};

}  // namespace kep
