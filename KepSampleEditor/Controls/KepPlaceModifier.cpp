/*
 * Keeps a view's frame at a design rectangle snapped to the current pixel grid, and lays its
 * single content child out inside it with an alignment. The frame is reapplied on construction, on
 * rect changes, on attaching, on environment changes and on every layout, so a new grid scale
 * takes effect. layout then measures the content against the snapped size and widens
 * visualOverflow to cover what the content draws outside.
 */
#include "KepSampleEditor/Controls/KepPlaceModifier.h"

#include "KepSampleEditor/Controls/KepPixelGridKey.h"

#include <algorithm>

namespace kep {

KepPlaceModifier::KepPlaceModifier(KepRect rect, ui::Alignment alignment, std::unique_ptr<ui::View> content)
    : rect_(rect), alignment_(alignment) {
  setHitTestMode(ui::HitTestMode::passThrough);
  if (content) content_ = addChild(std::move(content));
  place();
}

void KepPlaceModifier::setRect(KepRect rect) {
  if (rect == rect_) return;
  rect_ = rect;
  place();
}

void KepPlaceModifier::setAlignment(ui::Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  setNeedsLayout();
}

KepRect KepPlaceModifier::snappedRect() const { return snapToPixelGrid(environment(KepPixelGridKey), rect_); }

void KepPlaceModifier::place() { setFrame(snappedRect().uiRect()); }

void KepPlaceModifier::layout() {
  place();
  if (!content_) return;
  const ui::Size size = content_->measure(ui::ProposedSize::of(this->size()));
  const ui::Point origin = alignment_.place(size, bounds());
  content_->setFrame(ui::Rect::fromOriginSize(origin, size));
  // Content that reaches beyond the rectangle (captions, rulers, glows) is still redrawn.
  const ui::Rect reach = content_->frame().outset(content_->visualOverflow());
  const ui::Rect b = bounds();
  // The insets are given as top, left, bottom, right. Each is how far the content's drawn area
  // passes that edge, and 0 when it stays inside.
  setVisualOverflow({std::max(0.0, b.minY() - reach.minY()), std::max(0.0, b.minX() - reach.minX()),
                     std::max(0.0, reach.maxY() - b.maxY()), std::max(0.0, reach.maxX() - b.maxX())});
}

}  // namespace kep
