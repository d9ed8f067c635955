/*
 * Keeps a label's text, or its styled runs, with style and layout settings, and lays them out
 * through TextLayout, caching one layout keyed by the width it was made for. Setters that can
 * change the size call changed(), which drops the cache and asks for layout and redraw; colour and
 * alignment drop the cache but only redraw. With a minimum scale below 1 and unwrapped lines,
 * layoutFor shrinks font size and tracking so the text's natural width fits.
 */
#include "ui/Label.h"

#include <cmath>

#include "ui/Canvas.h"

namespace kep::ui {

Label::Label(std::string text, TextStyle style) : text_(std::move(text)), style_(std::move(style)) {
    // Presses pass through the label to whatever lies beneath.
    setHitTestMode(HitTestMode::none);
}

void Label::changed() {
    cached_.reset();
    cachedWidth_.reset();
    setNeedsLayout();
    setNeedsDisplay();
}

void Label::setText(std::string text) {
    // Equal text still goes on when runs are set, so setText always turns a rich label back into
    // plain text.
    if (text == text_ && !rich_) return;
    text_ = std::move(text);
    rich_.reset();
    changed();
}

void Label::setStyle(const TextStyle& style) {
    if (style == style_) return;
    style_ = style;
    changed();
}

void Label::setColor(const Color& color) {
    if (color == style_.color) return;
    style_.color = color;
    cached_.reset();
    cachedWidth_.reset();
    setNeedsDisplay();
}

void Label::setRichText(RichText runs) {
    // The concatenated runs become text_, so text() and draw's empty check see the rich content.
    text_.clear();
    for (const auto& r : runs) text_ += r.text;
    rich_ = std::move(runs);
    changed();
}

void Label::setLineBreak(LineBreak mode) {
    if (mode == lineBreak_) return;
    lineBreak_ = mode;
    changed();
}

void Label::setMaxLines(int lines) {
    if (lines == maxLines_) return;
    maxLines_ = lines;
    changed();
}

void Label::setAlignment(Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    cached_.reset();
    cachedWidth_.reset();
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
    // Non-finite factors become 1, which means no shrinking; 5 becomes 1 and 0 becomes 0.01.
    factor = std::isfinite(factor) ? std::clamp(factor, 0.01, 1.0) : 1.0;
    if (factor == minimumScale_) return;
    minimumScale_ = factor;
    changed();
}

RichText Label::runs(double scale) const {
    RichText r = rich_ ? *rich_ : RichText{TextRun{text_, style_}};
    if (scale != 1) {
        for (auto& run : r) {
            run.style.font.size *= scale;
            run.style.tracking *= scale;
        }
    }
    return r;
}

TextLayoutOptions Label::options(double width) const {
    TextLayoutOptions o;
    o.width = width;
    o.lineBreak = lineBreak_;
    o.maxLines = maxLines_;
    o.alignment = alignment_.horizontal == HorizontalAlignment::leading  ? TextAlignment::leading
                  : alignment_.horizontal == HorizontalAlignment::center ? TextAlignment::center
                                                                         : TextAlignment::trailing;
    return o;
}

const TextLayout& Label::layoutFor(double width) {
    if (cached_ && cachedWidth_ == width) return *cached_;
    double scale = 1;
    // Example: natural width 200, offered width 150, minimum 0.5 gives scale 0.75. At width 50 the
    // ratio of 0.25 is raised to 0.5, and the text is still too wide, so it is cut off or
    // truncated as the line-break mode says.
    if (minimumScale_ < 1 && std::isfinite(width) && lineBreak_ != LineBreak::wrap) {
        const double natural = TextLayout(runs(1), options(kInfinity)).size().width;
        if (natural > width && natural > 0) scale = std::max(minimumScale_, width / natural);
    }
    cached_.emplace(runs(scale), options(width));
    cachedWidth_ = width;
    return *cached_;
}

bool Label::isTruncated() { return layoutFor(size().width).isTruncated(); }

Size Label::sizeThatFits(const ProposedSize& proposal) {
    // A negative offer counts as 0; an absent width lays out on one unbounded line.
    const double width = proposal.width ? std::max(0.0, *proposal.width) : kInfinity;
    TextLayout layout(runs(1), options(width));
    Size s = layout.size();
    // The shrunk layout is only measured when the unscaled text overflows. It fills the cache, so
    // draw reuses it when the frame gets that same width.
    if (minimumScale_ < 1 && std::isfinite(width) && s.width > width) s = layoutFor(width).size();
    // Whole points up, so a label never clips its own last pixel.
    s.width = std::ceil(s.width - 1e-6);
    // The 1e-6 keeps float noise such as 40.0000001 from rounding up to 41.
    s.height = std::ceil(s.height - 1e-6);
    if (std::isfinite(width)) s.width = std::min(s.width, width);
    return s;
}

void Label::draw(Canvas& canvas) {
    if (text_.empty()) return;
    const TextLayout& layout = layoutFor(size().width);
    const Size s = layout.size();
    // Lines are aligned within the width by the layout; only the block's vertical place is ours.
    const Point origin = alignment_.place({size().width, s.height}, bounds());
    layout.draw(canvas, origin);
}

} // namespace kep::ui
