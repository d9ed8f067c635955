#pragma once

#include "ui/StackView.h"

#include <string>
#include <vector>

namespace kep {

// A help topic's text: its title (14 pt bold) over its lines (13 pt medium, wrapped), padded 12
// points in a bordered box with rounded corners.
class MidiSetupTextCell : public ui::View {
public:
  MidiSetupTextCell(std::string title, std::vector<std::string> lines);

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;

private:
  ui::StackView* stack_;
};

}  // namespace kep
