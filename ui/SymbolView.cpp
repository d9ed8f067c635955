/*
 * Draws a named symbol at the size its point size gives, centred in the view, and asks for that
 * size when measured.
 */
#include "ui/SymbolView.h"

#include "ui/Canvas.h"
#include "ui/Symbols.h"

namespace kep::ui {

SymbolView::SymbolView(std::string name, double pointSize, FontWeight weight, Color color)
    : name_(std::move(name)), pointSize_(pointSize), weight_(weight), color_(color) {
    setHitTestMode(HitTestMode::none);
}

void SymbolView::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    // Name and point size change the natural size, so both trigger a relayout; colour and weight
    // only trigger a redraw.
    setNeedsLayout();
    setNeedsDisplay();
}

void SymbolView::setColor(const Color& color) {
    if (color == color_) return;
    color_ = color;
    setNeedsDisplay();
}

void SymbolView::setPointSize(double size) {
    if (size == pointSize_) return;
    pointSize_ = size;
    setNeedsLayout();
    setNeedsDisplay();
}

void SymbolView::setWeight(FontWeight weight) {
    if (weight == weight_) return;
    weight_ = weight;
    setNeedsDisplay();
}

Size SymbolView::sizeThatFits(const ProposedSize&) { return Symbols::naturalSize(name_, pointSize_); }

void SymbolView::draw(Canvas& canvas) {
    const Size s = Symbols::naturalSize(name_, pointSize_);
    // The box is the natural size, so Symbols::draw scales by pointSize/20. When the bounds are
    // smaller, the box's origin goes negative and the symbol stays centred.
    Symbols::draw(canvas, name_, {(size().width - s.width) / 2, (size().height - s.height) / 2, s.width, s.height}, color_,
                  weight_);
}

} // namespace kep::ui
