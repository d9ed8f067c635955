#pragma once

#include "ui/Color.h"
#include "ui/Path.h"
#include "ui/View.h"

namespace kep {

// The brand mark: a fixed vector path (781.25 units high, 3.8812544 times as wide) filled with the
// even-odd rule, scaled to fit the smaller of the offered height and width, from the left edge.
class KepLogoMark : public ui::View {
public:
  static constexpr double kDesignHeight = 781.25;
  static constexpr double kAspect = 3.8812544;

  explicit KepLogoMark(ui::Color color);
  void setColor(ui::Color color);
  const ui::Color& color() const { return color_; }

  // The mark's path in design units, built once per process.
  static const ui::Path& markPath();
  // The scale that fits the mark into a frame.
  static double scaleFor(ui::Size size);

  void draw(ui::Canvas& canvas) override;

private:
  ui::Color color_;
};

}  // namespace kep
