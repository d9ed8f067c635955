#pragma once

#include "ui/View.h"

#include <string>
#include <vector>

namespace kep {

// One help topic: its text (with the scroll hint under it when asked) beside its picture; the two
// columns share the row's width, 12 points apart, both from the top.
class MidiSetupHelpRow : public ui::View {
public:
  MidiSetupHelpRow(std::string title, std::vector<std::string> lines, std::string imageResourceName, bool showsScrollHint);

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  double columnWidth(double width) const { return std::max(0.0, (width - 12) / 2); }

  ui::View* left_;
  ui::View* right_;
};

}  // namespace kep
