#pragma once

#include "ui/View.h"

#include <string>

namespace kep {

// The caption at the top of a group: a short text centred between two thin rules that run to the
// group's edges. The rules share the width left after the text and two 6.4-point gaps, each at
// least 7 points, so a narrow frame makes the row overflow it on both sides. As high as the text.
class KepGroupLabel : public ui::View {
public:
  static constexpr double kGap = 6.4;
  static constexpr double kMinRule = 7;

  explicit KepGroupLabel(std::string label = {});
  void update(std::string label);
  const std::string& label() const { return label_; }

  double textWidth() const;
  // Each rule's length at the current width.
  double ruleWidth() const;
  // The rules in the label's coordinates, left then right.
  std::pair<ui::Rect, ui::Rect> ruleRects() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

protected:
  void sizeChanged() override { updateOverflow(); }

private:
  void updateOverflow();

  std::string label_;
};

}  // namespace kep
