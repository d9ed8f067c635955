/*
 * Paints a group heading: the text is centred with extra letter spacing, and two one-unit rules
 * run from each view edge to a fixed gap before and after the text's tracked width. The widget
 * takes no mouse input.
 */
#include "vst3/winui/Widgets/GroupLabel.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
constexpr double kTracking = 1.15;
constexpr double kLineGap = 6.4;
}

GroupLabel::GroupLabel(const CRect& size, const std::string& text_) : Widget(size), text(text_) {
    setMouseEnabled(false);
}

void GroupLabel::paint(DrawContext& context) {
    const CRect r = getViewSize();
    const ui::Color color = paletteColor(PaletteKey::groupLabel);
    context.setFont(segoeSemiboldFont(7.2));
    context.setFontColor(color);
    DrawTrackedTextCentered(context, text, r, kTracking);
    // An empty heading still leaves the gap the tracking formula gives (count − 1 = −1).
    const double total = text.empty() ? -kTracking : TrackedTextWidth(context, text, kTracking);
    // x0 is where the centred tracked text starts. For a 100-wide view with 40 of text, x0 is left
    // + 30, so the left rule ends at left + 23.6.
    const double x0 = r.left + (r.getWidth() - total) / 2;
    const double c = (r.top + r.bottom) / 2;
    context.fillRect({r.left, c - 0.5, x0 - kLineGap, c + 0.5}, color);
    context.fillRect({x0 + total + kLineGap, c - 0.5, r.right, c + 0.5}, color);
}

} // namespace kep::vst3::winui
