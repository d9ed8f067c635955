#pragma once

#include "ui/View.h"

#include <string>

namespace kep {

// The title of a step editor row in the sidebar: semibold 13 with wide letter spacing, in the
// theme's muted step colour, at the leading edge padded 8 points, vertically centred.
class LaneLabel : public ui::View {
public:
  explicit LaneLabel(std::string text);

  const std::string& text() const { return text_; }

  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  std::string text_;
};

}  // namespace kep
