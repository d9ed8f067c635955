#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include <string>

namespace kep {

// A help picture from the plug-in's resources ("<name>.png"), fitted with its aspect kept in a
// bordered box at least 120 points high; without the picture, "Missing image: <name>.png".
class MidiSetupImageCell : public ui::View {
public:
  explicit MidiSetupImageCell(std::string imageResourceName);

  const ui::Image& image() const { return image_; }
  std::string missingText() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  std::string name_;
  ui::Image image_;
};

}  // namespace kep
