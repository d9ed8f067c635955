#pragma once

#include "ui/View.h"

#include <string>

namespace kep {

// The caption placed beside a mini knob: the label in capitals at its natural size, fainter when
// dimmed.
class KepMiniKnobLabel : public ui::View {
public:
  KepMiniKnobLabel(std::string label = {}, bool dimmed = false);
  void update(std::string label, bool dimmed);
  // The text as drawn (upper case).
  const std::string& shownText() const { return shown_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  std::string shown_;
};

}  // namespace kep
