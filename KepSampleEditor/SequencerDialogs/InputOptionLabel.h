#pragma once

#include "ui/View.h"

#include <string>

namespace kep {

// One option of the note pool dialog's input selector: a radio mark, filled and outlined in the
// accent colour when selected, and the title.
class InputOptionLabel : public ui::View {
public:
  InputOptionLabel(std::string title, bool selected);

  bool isSelected() const { return selected_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  std::string title_;
  bool selected_;
};

}  // namespace kep
