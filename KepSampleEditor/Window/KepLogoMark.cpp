/*
 * Draws the brand mark as a view that takes no touches: the path text is parsed into a shared path
 * once, scaled uniformly by the factor scaleFor derives from the view's current size, and filled
 * in the stored colour with the even-odd rule, so the subpath nested inside the P outline becomes
 * a hole. setColor redraws only when the colour really changes.
 */
#include "KepSampleEditor/Window/KepLogoMark.h"

#include "KepSampleEditor/Window/KepSvgPath.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {
namespace {

// "KEP" in block letters followed by five bars of a level meter, in a 3032 x 781.25 box.
constexpr const char* kMarkPath =
    "M0 0 L180 0 L180 300 L470 0 L700 0 L360 360 L700 781.25 L470 781.25 L230 470 L180 520 L180 781.25 L0 781.25 Z "
    "M850 0 L1450 0 L1450 160 L1030 160 L1030 310 L1380 310 L1380 470 L1030 470 L1030 621.25 L1450 621.25 "
    "L1450 781.25 L850 781.25 Z "
    "M1600 0 L2000 0 Q2250 0 2250 250 Q2250 500 2000 500 L1780 500 L1780 781.25 L1600 781.25 Z "
    "M1780 160 L1980 160 Q2070 160 2070 250 Q2070 340 1980 340 L1780 340 Z "
    "M2400 330 L2480 330 L2480 451.25 L2400 451.25 Z "
    "M2538 200 L2618 200 L2618 581.25 L2538 581.25 Z "
    "M2676 60 L2756 60 L2756 721.25 L2676 721.25 Z "
    "M2814 250 L2894 250 L2894 531.25 L2814 531.25 Z "
    "M2952 290 L3032 290 L3032 491.25 L2952 491.25 Z";

}  // namespace

KepLogoMark::KepLogoMark(ui::Color color) : color_(color) {
  setIdentifier("logoMark");
  setHitTestMode(ui::HitTestMode::none);
}

void KepLogoMark::setColor(ui::Color color) {
  if (color == color_) return;
  color_ = color;
  setNeedsDisplay();
}

const ui::Path& KepLogoMark::markPath() {
  // A function-local static, so parsing happens on the first call only and every later call
  // returns the same path.
  static const ui::Path path = parseSvgPath(kMarkPath);
  return path;
}

double KepLogoMark::scaleFor(ui::Size size) {
  // The mark's usable height is the smaller of the real height and the height the width allows: a
  // 388.1 x 200 frame gives min(100, 200) = 100, so the scale is 100 / 781.25 = 0.128.
  const double fit = std::min(size.width / kAspect, size.height);
  return fit > 0 ? fit / kDesignHeight : 0;
}

void KepLogoMark::draw(ui::Canvas& canvas) {
  const double s = scaleFor(size());
  // A zero or negative size yields scale 0, and nothing is drawn.
  if (!(s > 0)) return;
  canvas.fill(markPath().transformed(ui::Transform::scale(s, s)), color_, ui::FillRule::evenOdd);
}

}  // namespace kep
