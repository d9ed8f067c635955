/*
 * Paints a slot light from its lit flag. When lit it draws a gradient from the LED colour to 72%
 * of its RGB. Otherwise it draws a rounded dark fill and border at 0.7 global alpha, then resets
 * the alpha. The widget takes no mouse input.
 */
#include "vst3/winui/Widgets/Led.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

Led::Led(const CRect& size) : Widget(size) { setMouseEnabled(false); }

void Led::paint(DrawContext& context) {
    const CRect v = getViewSize();
    if (lit) {
        const ui::Color led = paletteColor(PaletteKey::slotLed);
        FillGradientRoundRect(context, v, led, rgbTimes(led, 0.72), 1);
        return;
    }
    context.setGlobalAlpha(0.7);
    context.fillRoundRect(v, 2, paletteColor(PaletteKey::slotLedOff));
    StrokeRoundRectInset(context, v, paletteColor(PaletteKey::slotLedOffBorder), 2, 1);
    context.setGlobalAlpha(1.0);
}

} // namespace kep::vst3::winui
