#pragma once

#include "ui/View.h"

#include <string>

namespace kep {

// A caption of the slot controls (CHANNEL, KEY (C3), ROOT): small semibold capitals in the theme's
// knob-label colour, at their natural size centred in the frame, never cut off.
class KepCaptionText : public ui::View {
public:
  explicit KepCaptionText(std::string text = {});
  void setText(std::string text);
  const std::string& text() const { return text_; }

  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  std::string text_;
};

}  // namespace kep
