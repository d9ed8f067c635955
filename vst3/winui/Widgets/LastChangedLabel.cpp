/*
 * Shows the control that changed last: its name in the top-bar text colour, then its value in the
 * accent colour 5 units after the name's width. SetText stores both strings and invalidates only
 * when one of them differs. An empty name paints nothing, and an empty value paints the name
 * alone.
 */
#include "vst3/winui/Widgets/LastChangedLabel.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

LastChangedLabel::LastChangedLabel(const CRect& size) : Widget(size) { setMouseEnabled(false); }

void LastChangedLabel::SetText(const std::string& newName, const std::string& newValue) {
    if (newName == name && newValue == value) return;
    name = newName;
    value = newValue;
    invalid();
}

void LastChangedLabel::paint(DrawContext& context) {
    if (name.empty()) return;
    const CRect r = getViewSize();
    context.setFont(segoeSemiboldFont(8));
    context.setFontColor(paletteColor(PaletteKey::topbarText));
    context.drawString(name, r, kLeftText);
    if (value.empty()) return;
    const double x = r.left + context.getStringWidth(name) + 5;
    context.setFontColor(paletteColor(PaletteKey::topbarTextAccent));
    context.drawString(value, {x, r.top, r.right, r.bottom}, kLeftText);
}

} // namespace kep::vst3::winui
