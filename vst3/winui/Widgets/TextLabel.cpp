/*
 * Holds a text and its drawing style. Each setter stores a new value and invalidates only when it
 * differs, so setting an equal value causes no redraw. Paint fills the back, strokes the frame,
 * then draws the text, skipping a clear back or frame colour.
 */
#include "vst3/winui/Widgets/TextLabel.h"

namespace kep::vst3::winui {

TextLabel::TextLabel(const CRect& size, const std::string& text, ControlListener* listener, int32_t tag)
    : Control(size, listener, tag), text_(text) {
    setMouseEnabled(false);
}

void TextLabel::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    invalid();
}

void TextLabel::setFont(const ui::Font& font) {
    if (font == font_) return;
    font_ = font;
    invalid();
}

void TextLabel::setFontColor(const ui::Color& color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    invalid();
}

void TextLabel::setBackColor(const ui::Color& color) {
    if (color == backColor_) return;
    backColor_ = color;
    invalid();
}

void TextLabel::setFrameColor(const ui::Color& color) {
    if (color == frameColor_) return;
    frameColor_ = color;
    invalid();
}

void TextLabel::setHoriAlign(int align) {
    if (align == align_) return;
    align_ = align;
    invalid();
}

void TextLabel::paint(DrawContext& context) {
    const CRect r = getViewSize();
    if (!backColor_.isClear()) context.fillRect(r, backColor_);
    // With the half-unit inset, the centred 1-unit stroke lies wholly inside the rectangle.
    if (!frameColor_.isClear()) context.canvas().strokeRect(r.rect().inset(0.5, 0.5), frameColor_, ui::StrokeStyle::centered(1));
    context.setFont(font_);
    context.setFontColor(fontColor_);
    context.drawString(text_, r, align_);
}

} // namespace kep::vst3::winui
