#pragma once

#include "ui/View.h"

namespace kep {

class SampleStore;
class ModalPanel;

// The About panel: the "kep" wordmark, a link that opens the tips, and the version line.
class AboutDialog : public ui::View {
public:
  explicit AboutDialog(SampleStore& store);
  ModalPanel* panel() const { return panel_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  ModalPanel* panel_ = nullptr;
};

}  // namespace kep
