/*
 * Holds one picture and a content mode, and draws the picture clipped to the view's bounds at the
 * rectangle that placement computes for that mode. A new picture marks layout and display dirty
 * because its natural size can change; a new mode only redraws.
 */
#include "ui/ImageView.h"

#include <algorithm>

#include "ui/Canvas.h"

namespace kep::ui {

ImageView::ImageView(Image image, ContentMode mode) : image_(std::move(image)), mode_(mode) {}

void ImageView::setImage(Image image) {
    image_ = std::move(image);
    setNeedsLayout();
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    setNeedsDisplay();
}

Rect ImageView::placement(Size picture, const Rect& box, ContentMode mode) {
    if (picture.isEmpty()) return {};
    switch (mode) {
    case ContentMode::stretch: return box;
    case ContentMode::center:
        // For a box {0, 0, 100, 50} and a 40 × 20 picture this gives {30, 15, 40, 20}, kept at
        // natural size even when that overflows the box.
        return {box.midX() - picture.width / 2, box.midY() - picture.height / 2, picture.width, picture.height};
    case ContentMode::fit:
    case ContentMode::fill: {
        // For a 100 × 100 picture in a 200 × 100 box: sx = 2 and sy = 1. Fit takes 1, giving 100 ×
        // 100 at x = 50. Fill takes 2, giving 200 × 200 at y = -50, and draw's clip cuts off the
        // overflow.
        const double sx = box.width / picture.width, sy = box.height / picture.height;
        const double s = mode == ContentMode::fit ? std::min(sx, sy) : std::max(sx, sy);
        const Size fitted{picture.width * s, picture.height * s};
        return {box.midX() - fitted.width / 2, box.midY() - fitted.height / 2, fitted.width, fitted.height};
    }
    }
    return box;
}

Size ImageView::sizeThatFits(const ProposedSize& proposal) {
    const Size natural = image_.size();
    // Center reports the natural size whatever is offered. The other modes accept each offered
    // dimension and fall back to the natural one only where a dimension is absent.
    if (mode_ == ContentMode::center) return natural;
    return {proposal.width.value_or(natural.width), proposal.height.value_or(natural.height)};
}

void ImageView::draw(Canvas& canvas) {
    if (image_.isNull()) return;
    Canvas::Scope scope(canvas);
    canvas.clipRect(bounds());
    canvas.drawImage(image_, placement(image_.size(), bounds(), mode_));
}

} // namespace kep::ui
