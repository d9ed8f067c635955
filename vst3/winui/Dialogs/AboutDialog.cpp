/*
 * Draws and drives the About box. Show stores the version line and makes the widget visible and
 * mouse-enabled, and Hide undoes both. Paint and the mouse handlers recompute the layout from the
 * current view size each time, so the box follows resizing without any stored geometry. Presses
 * use ButtonDialog's model: onMouseDown records a part with press(), the base class's onMouseMoved
 * relights it through rectOfPart, and onMouseUp acts only when the release lands on the same part.
 * A left click outside the box hides it at once.
 */
#include "vst3/winui/Dialogs/AboutDialog.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

AboutDialog::AboutDialog(const CRect& size) : ButtonDialog(size) {}

void AboutDialog::Show(const std::string& version) {
    versionText = version;
    pressed = 0;
    shown = true;
    setVisible(true);
    setMouseEnabled(true);
    invalid();
}

void AboutDialog::Hide() {
    shown = false;
    pressed = 0;
    setVisible(false);
    invalid();
}

AboutDialog::Layout AboutDialog::ComputeLayout() const {
    const CRect v = getViewSize();
    Layout l;
    // The box is a fixed 380 by 280 centred in the view; a 600 by 400 view puts it at v.left +
    // 110, v.top + 60. In a smaller view the offsets go negative and the box spills past the
    // view's edges.
    l.box = CRect::fromSize(v.left + (v.getWidth() - 380) / 2, v.top + (v.getHeight() - 280) / 2, 380, 280);
    const double L = l.box.left + 18, R = l.box.right - 18, T = l.box.top + 18;
    l.title = {L, T, R - 90, T + 18};
    // The close button is 84 wide at the right edge, while the title stops 90 from the right,
    // which leaves a 6-unit gap between them.
    l.close = {R - 84, T - 4, R, T + 22};
    l.brand = {L, T + 26, R, T + 62};
    for (int i = 0; i < 3; ++i) {
        // Rows are 50 apart, starting 78 below the inner top; for i = 2 the value ends at T + 212,
        // above the footer at T + 230.
        const double y = T + 78 + 50 * i;
        l.labels[i] = {L, y, R, y + 14};
        l.values[i] = {L, y + 18, R, y + 34};
    }
    l.footer = {L, T + 230, L + 160, T + 244};
    return l;
}

CRect AboutDialog::pressedRect(const Layout& l, int32_t part) const {
    // Part 0 and any unknown part give an empty rect; the third row has no part number, so it
    // never takes a press.
    return part == 1 ? l.close : part == 2 ? l.values[0] : part == 3 ? l.values[1] : CRect{};
}

void AboutDialog::paint(DrawContext& context) {
    if (!shown) return;
    const Layout l = ComputeLayout();
    context.fillRect(getViewSize(), rgba(0x00000099));
    context.fillRoundRect(l.box, 10, rgba(0x141518FF));
    StrokeRoundRectInset(context, l.box, rgba(0x8A8F981A), 10, 1);
    context.setFont(segoeBoldFont(13));
    context.setFontColor(rgba(0xD7D9DDFF));
    context.drawString("About", l.title, kLeftText);

    // The button lights only while its press is live and the pointer is still over it; moving off
    // dims it without ending the press.
    const bool closeLit = pressed == 1 && pressInside;
    context.fillRoundRect(l.close, 4, closeLit ? rgba(0xBCB6A3D9) : rgba(0x16181CFF));
    StrokeRoundRectInset(context, l.close, rgba(0x8A8F981A), 4, 1);
    context.setFont(segoeBoldFont(12));
    context.setFontColor(closeLit ? rgba(0x000000FF) : rgba(0x7F8592FF));
    context.drawString("X  close", l.close, kCenterText);

    context.setFont(segoeBoldFont(31));
    context.setFontColor(rgba(0xD0D0D3FF));
    DrawTrackedTextCentered(context, "kep", l.brand, 11);

    for (int i = 0; i < 3; ++i) {
        context.setFont(segoeSemiboldFont(11));
        context.setFontColor(rgba(0x6B6B70FF));
        context.drawString(kRows[i].label, l.labels[i], kCenterText);
        context.setFont(segoeSemiboldFont(13));
        context.setFontColor(rgba(kRows[i].colour));
        context.drawString(kRows[i].value, l.values[i], kCenterText);
    }
    context.setFont(segoeSemiboldFont(10));
    context.setFontColor(rgba(0x6B6B70FF));
    context.drawString(versionText, l.footer, kLeftText);
}

MouseResult AboutDialog::onMouseDown(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    // While shown, other buttons are reported as handled without doing anything.
    if (!event.left) return kMouseEventHandled;
    const Layout l = ComputeLayout();
    const CPoint p = event.where;
    if (!l.box.pointInside(p)) {
        Hide();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // A click inside the box but on no part starts no press, so the matching mouse-up sees part 0
    // and does nothing.
    int32_t part = 0;
    if (l.close.pointInside(p)) part = 1;
    else if (l.values[0].pointInside(p)) part = 2;
    else if (l.values[1].pointInside(p)) part = 3;
    if (part != 0) press(part);
    return kMouseEventHandled;
}

MouseResult AboutDialog::onMouseUp(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    // The press is cleared before the position is checked, so it ends even when the release lands
    // elsewhere.
    const int32_t part = takePress();
    if (part == 0 || !pressedRect(ComputeLayout(), part).pointInside(event.where)) return kMouseEventHandled;
    if (part == 1) {
        Hide();
    } else if (part == 2) {
        // The callback is copied first, so the call still has a valid target if the handler
        // reassigns onWebsite.
        if (auto callback = onWebsite) callback();
    } else if (part == 3) {
        if (auto callback = onManual) callback();
    }
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
