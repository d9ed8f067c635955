#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Path.h"
#include "ui/StrokeStyle.h"

#include <optional>

namespace kep {

// What a KepLayerView draws: a frame with an optional rounded background and one path, filled
// and stroked. The path is in the layer's own coordinates (origin at the frame's top-left corner,
// y growing downward). Changes show at once; nothing animates.
struct KepShapeLayer {
  ui::Rect frame;
  bool hidden = false;
  double opacity = 1;
  ui::Color backgroundColor = ui::Color::clear();
  double cornerRadius = 0;
  std::optional<ui::Path> path;
  ui::Color fillColor = ui::Color::black();
  ui::Color strokeColor = ui::Color::clear();
  double lineWidth = 1;
  ui::LineCap lineCap = ui::LineCap::butt;
};

}  // namespace kep
