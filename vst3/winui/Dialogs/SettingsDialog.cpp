/*
 * Draws a settings panel centred over a dimmed view and turns clicks on it into theme callbacks.
 * The panel shows the theme name box, the Add and Delete buttons, hint lines and an optional
 * status line. The `shown` flag gates painting and mouse handling, and Open and Close are the only
 * methods that flip it. ComputeLayout is rebuilt on every paint and mouse event from `scale`,
 * `statusText` and the current view size, so it follows resizes without cached geometry. A press
 * records the part under the pointer, and the release fires that part's action only if it still
 * lands inside the same part's rectangle.
 */
#include "vst3/winui/Dialogs/SettingsDialog.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

// A zero or negative scale falls back to 1, so every scaled size in the layout stays positive.
SettingsDialog::SettingsDialog(const CRect& size, double scale_) : ButtonDialog(size), scale(scale_ > 0 ? scale_ : 1) {}

void SettingsDialog::SetThemeInfo(const std::string& name, bool deletable, const std::string& status) {
    // Returning early when nothing changed avoids a redraw, and while hidden no redraw is
    // requested because paint draws nothing then.
    if (name == themeName && deletable == canDelete && status == statusText) return;
    themeName = name;
    canDelete = deletable;
    statusText = status;
    if (shown) invalid();
}

void SettingsDialog::Open() {
    // Calling Open again while the panel is shown does nothing, so it never redraws twice.
    if (shown) return;
    shown = true;
    setVisible(true);
    setMouseEnabled(true);
    invalid();
}

void SettingsDialog::Close() {
    if (!shown) return;
    shown = false;
    // Clearing the press state means a press left pending at close cannot light a part when the
    // panel is shown again.
    pressed = kNone;
    pressInside = true;
    setVisible(false);
    invalid();
}

SettingsDialog::Layout SettingsDialog::ComputeLayout() const {
    const double s = scale;
    const CRect v = getViewSize();
    const double width = 840 * s;
    // A status line adds 18*s to the height; for example, at s = 1.5 the panel is 277 tall without
    // status and 304 with it.
    const double height = 184 * s + 1 + (statusText.empty() ? 0 : 18 * s);
    Layout l;
    // Centres the panel in the view; for example, a view 1000 wide at s = 1 puts the panel's left
    // edge 80 from the view's left.
    l.panel = CRect::fromSize(v.left + (v.getWidth() - width) / 2, v.top + (v.getHeight() - height) / 2, width, height);
    const double L = l.panel.left + 18 * s, R = l.panel.right - 18 * s, T = l.panel.top + 18 * s;
    l.title = {L, T, R - 30 * s, T + 20 * s};
    l.close = {R - 20 * s, T, R, T + 20 * s};
    l.note = {L, T + 32 * s, R, T + 50 * s};
    l.divider = {L, T + 62 * s, R, T + 62 * s + 1};
    // The row starts 12*s below the divider, plus 1 for the divider's own thickness.
    const double y = T + 74 * s + 1;
    l.sectionLabel = {L, y, L + 130 * s, y + 32 * s};
    l.themeBox = {L + 154 * s, y, L + 354 * s, y + 32 * s};
    l.add = {L + 366 * s, y, L + 438 * s, y + 32 * s};
    l.remove = {L + 450 * s, y, L + 522 * s, y + 32 * s};
    l.hint1 = {L + 154 * s, y + 38 * s, R, y + 56 * s};
    l.hint2 = {L + 154 * s, y + 56 * s, R, y + 74 * s};
    // With no status text, `status` stays default-constructed, and paint also skips drawing it.
    if (!statusText.empty()) l.status = {L + 154 * s, y + 74 * s, R, y + 92 * s};
    return l;
}

// Maps a part to its rectangle for hit testing; kNone and unknown values get a default rectangle.
CRect SettingsDialog::partRect(const Layout& l, int32_t part) const {
    switch (part) {
    case kClose: return l.close;
    case kThemeBox: return l.themeBox;
    case kAdd: return l.add;
    case kDelete: return l.remove;
    default: return {};
    }
}

void SettingsDialog::drawButton(DrawContext& context, const CRect& rect, const char* label, int32_t part,
                                bool enabled) const {
    const double s = scale;
    // A button is lit only while it is the pressed part and the pointer is still inside it.
    const bool lit = pressed == part && pressInside;
    // A disabled button is drawn at 40% alpha, and alpha is set back to 1.0 afterwards rather than
    // to any earlier value.
    if (!enabled) context.setGlobalAlpha(0.4);
    context.fillRoundRect(rect, 4 * s, lit ? rgba(0xBCB6A3FF) : rgba(0x1C1C20FF));
    StrokeRoundRectInset(context, rect, lit ? rgba(0xBCB6A3FF) : rgba(0x8A8F981A), 4 * s, 1);
    context.setFont(segoeSemiboldFont(13 * s));
    context.setFontColor(lit ? rgba(0x000000FF) : rgba(0xD0D0D3FF));
    context.drawString(label, rect, kCenterText);
    if (!enabled) context.setGlobalAlpha(1.0);
}

void SettingsDialog::paint(DrawContext& context) {
    if (!shown) return;
    const double s = scale;
    const Layout l = ComputeLayout();
    // Dims the whole view behind the panel before the panel itself is filled.
    context.fillRect(getViewSize(), rgba(0x0000008C));
    context.fillRoundRect(l.panel, 10 * s, rgba(0x141518FF));
    StrokeRoundRectInset(context, l.panel, rgba(0x232323FF), 10 * s, 1);

    context.setFont(segoeBoldFont(13 * s));
    context.setFontColor(rgba(0xD0D0D3FF));
    context.drawString("Settings", l.title, kLeftText);

    // The close cross is two 12*s diagonals through the centre of the close rectangle, lit like a
    // button while pressed.
    const CPoint c = l.close.getCenter();
    const ui::Color cross = pressed == kClose && pressInside ? rgba(0xBCB6A3FF) : rgba(0xD0D0D3FF);
    context.drawLine({c.x - 6 * s, c.y - 6 * s}, {c.x + 6 * s, c.y + 6 * s}, cross, 1.6 * s);
    context.drawLine({c.x - 6 * s, c.y + 6 * s}, {c.x + 6 * s, c.y - 6 * s}, cross, 1.6 * s);

    context.setFont(segoeFont(15 * s));
    context.setFontColor(rgba(0x6B6B70C7));
    context.drawString("Settings are applied to all instances of Kep Sample", l.note, kLeftText);
    context.fillRect(l.divider, rgba(0x6B6B7059));
    context.setFontColor(rgba(0xA0A5AEFF));
    context.drawString("Theme", l.sectionLabel, kLeftText);

    const bool boxLit = pressed == kThemeBox && pressInside;
    context.fillRoundRect(l.themeBox, 4 * s, rgba(0x1C1C20FF));
    StrokeRoundRectInset(context, l.themeBox, boxLit ? rgba(0xBCB6A3FF) : rgba(0x8A8F981A), 4 * s, 1);
    context.setFont(segoeSemiboldFont(15 * s));
    context.setFontColor(rgba(0xD0D0D3FF));
    // The text rectangle is shifted 10*s right so the name does not touch the box's left border.
    context.drawString(themeName, l.themeBox.offset(10 * s, 0), kLeftText);
    // The small chevron sits 12*s in from the box's right edge and is drawn as two lines meeting
    // below centre.
    const double cx = l.themeBox.right - 12 * s, cy = l.themeBox.getCenter().y;
    context.drawLine({cx - 3.4 * s, cy - 1.7 * s}, {cx, cy + 1.7 * s}, rgba(0x6B6B70FF), 1.4 * s);
    context.drawLine({cx, cy + 1.7 * s}, {cx + 3.4 * s, cy - 1.7 * s}, rgba(0x6B6B70FF), 1.4 * s);

    drawButton(context, l.add, "Add...", kAdd, true);
    // Delete is drawn dimmed when `canDelete` is false, and onMouseDown also refuses to press it
    // then.
    drawButton(context, l.remove, "Delete", kDelete, canDelete);

    context.setFont(segoeFont(14 * s));
    context.setFontColor(rgba(0x6B6B70C7));
    context.drawString(kHintLine1, l.hint1, kLeftText);
    context.drawString(kHintLine2, l.hint2, kLeftText);
    if (!statusText.empty()) {
        context.setFontColor(rgba(0xBCB6A3FF));
        context.drawString(statusText, l.status, kLeftText);
    }
}

MouseResult SettingsDialog::onMouseDown(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    // Non-left buttons are swallowed with no effect while the panel is shown.
    if (!event.left) return kMouseEventHandled;
    const Layout l = ComputeLayout();
    const CPoint p = event.where;
    // A click outside the panel closes it and asks for no further move or up events for that
    // click.
    if (!l.panel.pointInside(p)) {
        Close();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    int32_t part = kNone;
    // Checks the parts in a fixed order; a point outside all of them presses nothing, but the
    // click is still handled.
    if (l.close.pointInside(p)) part = kClose;
    else if (l.themeBox.pointInside(p)) part = kThemeBox;
    else if (l.add.pointInside(p)) part = kAdd;
    else if (canDelete && l.remove.pointInside(p)) part = kDelete;
    if (part != kNone) press(part);
    return kMouseEventHandled;
}

MouseResult SettingsDialog::onMouseUp(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    // A release with no recorded press (for example after a click on empty panel space) does
    // nothing.
    if (pressed == kNone) return kMouseEventHandled;
    const Layout l = ComputeLayout();
    const int32_t part = takePress();
    // Releasing outside the pressed part's rectangle cancels the action, letting the user back out
    // of a click.
    if (!partRect(l, part).pointInside(event.where)) return kMouseEventHandled;
    if (part == kClose) {
        Close();
    } else if (part == kThemeBox) {
        // The callback is copied before the call so the call works even if the handler reassigns
        // `onThemeList`; the box rectangle is passed along for placing the list.
        if (auto callback = onThemeList) callback(l.themeBox);
    } else if (part == kAdd) {
        if (auto callback = onAddTheme) callback();
    } else if (part == kDelete) {
        if (auto callback = onDeleteTheme) callback();
    }
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
