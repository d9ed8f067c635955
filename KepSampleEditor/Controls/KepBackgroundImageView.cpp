/*
 * Draws a bitmap inside a canvas-sized area, placed by backgroundImageFrame and clipped to that
 * area, and the view ignores hit testing. update cleans the canvas size, asks for layout only when
 * that size changes, and always redraws.
 */
#include "KepSampleEditor/Controls/KepBackgroundImageView.h"

#include "KepSampleEditor/Theme/KepBackgroundImage.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {

// A canvas side that is negative or not a number covers nothing.
double side(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

KepBackgroundImageView::KepBackgroundImageView(ui::Image image, ui::Size canvas) {
  setHitTestMode(ui::HitTestMode::none);
  update(std::move(image), canvas);
}

void KepBackgroundImageView::update(ui::Image image, ui::Size canvas) {
  // A size of (NaN, 300) becomes (0, 300).
  const ui::Size sized{side(canvas.width), side(canvas.height)};
  if (sized != canvas_) {
    canvas_ = sized;
    setNeedsLayout();
  }
  image_ = std::move(image);
  setNeedsDisplay();
}

ui::Size KepBackgroundImageView::sizeThatFits(const ui::ProposedSize&) { return canvas_; }

ui::Rect KepBackgroundImageView::canvasRect() const {
  return ui::Rect::fromOriginSize(ui::Alignment::center().place(canvas_, bounds()), canvas_);
}

ui::Rect KepBackgroundImageView::pictureRect() const {
  // With no image the rect is empty, and draw returns early.
  if (image_.isNull()) return {};
  const ui::Rect c = canvasRect();
  const KepBackgroundImageFrame f =
      backgroundImageFrame(image_.pixelWidth(), image_.pixelHeight(), c.width, c.height);
  // The frame is relative to the canvas, so the canvas origin is added to it.
  return {c.x + f.x, c.y + f.y, f.width, f.height};
}

void KepBackgroundImageView::draw(ui::Canvas& canvas) {
  const ui::Rect picture = pictureRect();
  if (picture.isEmpty()) return;
  // The scope limits the clip to this one drawing.
  ui::Canvas::Scope scope(canvas);
  canvas.clipRect(canvasRect());
  canvas.drawImage(image_, picture);
}

}  // namespace kep
