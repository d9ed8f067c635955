#include "vst3/winui/Widgets/Panel.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

// Fills a rounded rectangle with the palette's panel colour, at half alpha when the palette has a
// background image, and strokes a 1-unit border inside it; it takes no mouse input.
Panel::Panel(const CRect& size, double cornerRadius_, const ui::Color& borderColor_)
    : Widget(size), cornerRadius(cornerRadius_), borderColor(borderColor_) {
    setMouseEnabled(false);
}

void Panel::paint(DrawContext& context) {
    const CRect r = getViewSize();
    const ui::Color fill = paletteColor(PaletteKey::panelBg);
    context.fillRoundRect(r, cornerRadius, palette().hasBackgroundImage ? alphaTimes(fill, 0.5) : fill);
    StrokeRoundRectInset(context, r, borderColor, cornerRadius, 1);
}

} // namespace kep::vst3::winui
