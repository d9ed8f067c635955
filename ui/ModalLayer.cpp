/*
 * Lays out one content child either stretched over the layer's bounds or at its ideal size,
 * centred. It paints a backdrop colour behind the content and consumes every pointer press and
 * wheel event that reaches the layer, so nothing beneath reacts.
 */
#include "ui/ModalLayer.h"

#include "ui/Canvas.h"

namespace kep::ui {

ModalLayer::ModalLayer(ModalOptions options) : options_(std::move(options)) {}

View* ModalLayer::setContent(std::unique_ptr<View> content) {
    // The old content is removed before the new one is added; passing null leaves the layer empty.
    if (content_) removeChild(content_);
    content_ = content ? addChild(std::move(content)) : nullptr;
    return content_;
}

void ModalLayer::setBackdrop(const Color& color) {
    options_.backdrop = color;
    setNeedsDisplay();
}

void ModalLayer::layout() {
    if (!content_) return;
    if (options_.fill) {
        content_->setFrame(bounds());
        return;
    }
    const Size ideal = content_->measure(ProposedSize::of(size()));
    content_->setFrame(Rect::fromOriginSize(Alignment::center().place(ideal, bounds()), ideal));
}

void ModalLayer::draw(Canvas& canvas) {
    if (!options_.backdrop.isClear()) canvas.fillRect(bounds(), options_.backdrop);
}

bool ModalLayer::onPointerDown(const PointerEvent& event) {
    // Presses inside the content that no view there took end here without closing anything.
    const bool onBackdrop = !content_ || !content_->frame().contains(event.position);
    if (onBackdrop && options_.onBackdropPress) {
        // A local copy is called, so the function stays alive while it runs even if the action
        // changes or destroys this layer.
        auto action = options_.onBackdropPress;
        action();
    }
    // True for every press, inside the content or not, so no press falls through.
    return true;
}

} // namespace kep::ui
