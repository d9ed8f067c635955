/*
 * Scrolls one content view along one axis by moving its frame. Layout gives the content the
 * viewport's cross size and its own measured length, then places it at minus the offset. Setting
 * the offset, the wheel and scrollTo all go through setOffset, which keeps it between 0 and
 * maxOffset; scrollTo may reach it through an animation. An indicator bar is drawn over the
 * content when it is longer than the viewport.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"

namespace kep::ui {

ScrollView::ScrollView(Axis axis) : axis_(axis), animation_(std::make_unique<Animation>()) { setClipsToBounds(true); }

ScrollView::~ScrollView() = default;

View* ScrollView::setContent(std::unique_ptr<View> content) {
    // Replacing the content starts the new one at the top.
    if (content_) removeChild(content_);
    content_ = content ? addChild(std::move(content)) : nullptr;
    offset_ = 0;
    setNeedsLayout();
    return content_;
}

void ScrollView::setMaxLength(double length) {
    maxLength_ = length;
    setNeedsLayout();
}

void ScrollView::setIndicatorColor(const Color& color) {
    indicator_ = color;
    setNeedsDisplay();
}

double ScrollView::contentLength() const {
    if (!content_) return 0;
    return axis_ == Axis::vertical ? content_->frame().height : content_->frame().width;
}

double ScrollView::maxOffset() const { return std::max(0.0, contentLength() - viewportLength()); }

void ScrollView::setOffset(double offset) {
    // With content 500 long and a viewport of 200, maxOffset is 300, so 400 becomes 300; a NaN or
    // infinite offset becomes 0.
    offset = std::isfinite(offset) ? std::clamp(offset, 0.0, maxOffset()) : 0.0;
    if (offset == offset_) return;
    offset_ = offset;
    placeContent();
    setNeedsDisplay();
}

Size ScrollView::sizeThatFits(const ProposedSize& proposal) {
    if (!content_) return {proposal.width.value_or(0), proposal.height.value_or(0)};
    if (axis_ == Axis::vertical) {
        const Size c = content_->measure({proposal.width, std::nullopt});
        // The natural length is capped by maxLength_ and then by any proposed height.
        double h = std::min(c.height, maxLength_);
        if (proposal.height) h = std::min(h, *proposal.height);
        return {proposal.width.value_or(c.width), h};
    }
    const Size c = content_->measure({std::nullopt, proposal.height});
    double w = std::min(c.width, maxLength_);
    if (proposal.width) w = std::min(w, *proposal.width);
    return {w, proposal.height.value_or(c.height)};
}

void ScrollView::layout() {
    if (!content_) return;
    Size c;
    if (axis_ == Axis::vertical) {
        c = content_->measure({size().width, std::nullopt});
        // The cross size always follows the viewport, whatever the content asked.
        c.width = size().width;
    } else {
        c = content_->measure({std::nullopt, size().height});
        c.height = size().height;
    }
    content_->setFrame({content_->frame().x, content_->frame().y, c.width, c.height});
    // Content that shrank may leave the old offset past the end, so it is clamped again.
    offset_ = std::clamp(offset_, 0.0, maxOffset());
    placeContent();
}

void ScrollView::placeContent() {
    if (!content_) return;
    Rect f = content_->frame();
    if (axis_ == Axis::vertical) f = {0, -offset_, f.width, f.height};
    else f = {-offset_, 0, f.width, f.height};
    content_->setFrame(f);
}

void ScrollView::scrollTo(const View* descendant, ScrollAnchor anchor, double duration, Curve curve) {
    if (!content_ || !descendant || !descendant->isDescendantOf(content_)) return;
    layoutIfNeeded();
    // The descendant's place in content coordinates, which do not move with the offset.
    const Rect inContent = descendant->frameIn(content_);
    const double start = axis_ == Axis::vertical ? inContent.y : inContent.x;
    const double length = axis_ == Axis::vertical ? inContent.height : inContent.width;
    const double view = viewportLength();
    double target = offset_;
    switch (anchor) {
    case ScrollAnchor::start: target = start; break;
    // Start 400, length 50, viewport 200 gives 400 + 25 - 100 = 325.
    case ScrollAnchor::center: target = start + length / 2 - view / 2; break;
    case ScrollAnchor::nearest:
        // Nearest leaves the offset alone when the descendant already fits in view.
        if (start < offset_) target = start;
        else if (start + length > offset_ + view) target = start + length - view;
        break;
    }
    target = std::clamp(target, 0.0, maxOffset());
    platform::RunLoop* loop = runLoop();
    // A zero, negative or NaN duration, or no run loop, jumps at once and stops any running
    // animation.
    if (!(duration > 0) || !loop) {
        animation_->cancel();
        setOffset(target);
        return;
    }
    const double from = offset_;
    animation_->start(*loop, duration, curve, [this, from, target](double t) { setOffset(from + (target - from) * t); });
}

bool ScrollView::scrollToIdentifier(std::string_view id, ScrollAnchor anchor, double duration, Curve curve) {
    View* found = content_ ? content_->findDescendant(id) : nullptr;
    if (!found) return false;
    scrollTo(found, anchor, duration, curve);
    return true;
}

bool ScrollView::onWheel(const WheelEvent& event) {
    if (maxOffset() <= 0) return false;
    // A horizontal scroller takes vertical wheel deltas when there is no horizontal one.
    double delta = axis_ == Axis::vertical ? event.deltaY : (event.deltaX != 0 ? event.deltaX : event.deltaY);
    // Coarse wheel deltas count lines, each kLineStep long.
    if (!event.precise) delta *= kLineStep;
    animation_->cancel();
    // Positive deltas scroll towards the start, so the offset shrinks.
    setOffset(offset_ - delta);
    return true;
}

void ScrollView::drawOverlay(Canvas& canvas) {
    const double content = contentLength(), view = viewportLength();
    // Content less than half a point longer than the viewport shows no indicator.
    if (content <= view + 0.5 || view <= 0) return;
    const double thickness = 3, inset = 2;
    // Viewport 200 over content 800 gives a bar 50 long; very long content still gets at least 16.
    const double length = std::max(16.0, view * view / content);
    // With the bar 50 long, offset 300 of a maxOffset of 600 puts it at 150 × 0.5 = 75.
    const double pos = (view - length) * (offset_ / maxOffset());
    const Rect bar = axis_ == Axis::vertical ? Rect{size().width - thickness - inset, pos, thickness, length}
                                             : Rect{pos, size().height - thickness - inset, length, thickness};
    canvas.fillRoundedRect(bar, thickness / 2, indicator_);
}

} // namespace kep::ui
