#pragma once

#include "ui/View.h"

#include <array>
#include <string_view>
#include <vector>

namespace kep {

class SampleStore;
class ModalPanel;
namespace ui {
class Label;
}

struct GettingStartedTip {
  std::string_view title;
  std::string_view body;
};

// The five tips of the "Getting started" dialog, in the order shown.
const std::array<GettingStartedTip, 5>& gettingStartedTips();

// "Getting started": the tips as bulleted paragraphs and the buttons "Don't show again" and "OK"
// (the default button).
class TipsDialog : public ui::View {
public:
  TipsDialog(SampleStore& store, double panelWidth);

  double panelWidth() const { return panelWidth_; }
  void setPanelWidth(double width);
  // Width of the paragraph frames for a panel width.
  static double paragraphWidth(double panelWidth);
  const std::vector<ui::Label*>& paragraphs() const { return paragraphs_; }
  ModalPanel* panel() const { return panel_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  double panelWidth_;
  ModalPanel* panel_ = nullptr;
  std::vector<ui::Label*> paragraphs_;
};

}  // namespace kep
