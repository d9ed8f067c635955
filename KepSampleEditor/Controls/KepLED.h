#pragma once

#include "ui/View.h"

#include <cstdint>

namespace kep {

// A slot's lamp: a 16 x 4 point bar, centred in its frame, that glows in the theme's LED colour
// when on and sits dark when off.
class KepLED : public ui::View {
public:
  static constexpr double kWidth = 16;
  static constexpr double kHeight = 4;
  static constexpr double kOffOpacity = 0.7;

  explicit KepLED(bool isOn = false);
  void update(bool isOn);
  bool isOn() const { return isOn_; }

  // The bottom colour of the lit gradient: red, green and blue of the packed colour times 0.72.
  static uint32_t darkened(uint32_t rgba);
  ui::Rect barRect() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  bool isOn_ = false;
};

}  // namespace kep
