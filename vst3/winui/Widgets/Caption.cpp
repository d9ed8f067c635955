/*
 * Draws one line of text in the caption's own font and colour, spaced through DrawTrackedText when
 * tracking is positive. When dimmed, the whole draw runs at 0.2 alpha.
 */
#include "vst3/winui/Widgets/Caption.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

Caption::Caption(const CRect& size, const std::string& text_, const ui::Font& font_, const ui::Color& color_,
                 int align_, double tracking_)
    : Widget(size), text(text_), font(font_), color(color_), tracking(tracking_), align(align_) {
    setMouseEnabled(false);
}

void Caption::SetText(const std::string& newText) {
    if (newText == text) return;
    text = newText;
    invalid();
}

void Caption::paint(DrawContext& context) {
    if (dimmed) context.setGlobalAlpha(0.2);
    context.setFont(font);
    context.setFontColor(color);
    if (tracking > 0) DrawTrackedText(context, text, getViewSize(), align, tracking);
    else context.drawString(text, getViewSize(), align);
    // Alpha is reset to 1 unconditionally, so widgets drawn later are not faded.
    context.setGlobalAlpha(1.0);
}

} // namespace kep::vst3::winui
