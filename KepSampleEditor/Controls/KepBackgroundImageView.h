#pragma once

#include "ui/Image.h"
#include "ui/View.h"

namespace kep {

// The theme's background picture across the width of a canvas: it keeps its proportions, is
// centred vertically when taller than the canvas and sits at the top otherwise, and is cut at the
// canvas' edges. The view is as large as the canvas and takes no pointer input, so what lies
// under and over it stays clickable. The picture is an already decoded sRGB bitmap
// (decodeThemeImage); drawing only scales it.
class KepBackgroundImageView : public ui::View {
public:
  KepBackgroundImageView(ui::Image image, ui::Size canvas);
  void update(ui::Image image, ui::Size canvas);

  const ui::Image& image() const { return image_; }
  ui::Size canvas() const { return canvas_; }
  // Where the picture is drawn, in the view's coordinates (may reach beyond the canvas).
  ui::Rect pictureRect() const;
  // The canvas in the view's coordinates: centred in the bounds (they are the same when the view
  // has its own size).
  ui::Rect canvasRect() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  ui::Image image_;
  ui::Size canvas_;
};

}  // namespace kep
