/*
 * Draws a fixed 460 by 236 box centred in the view and keeps its own press state: mouse down
 * records the part under the pointer, moves track whether the pointer is still over it, and mouse
 * up acts only when released on that same part. chosenPattern is 1-based with 0 meaning none
 * chosen, matching the numbers on the eight buttons; the dialog never changes it itself and only
 * reports picks, OK and closing.
 */
#include "vst3/winui/Dialogs/SceneEditorDialog.h"

#include <string>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
const ui::Color kBorder = rgba(0x8A8F981A);
const ui::Color kHighlight = rgba(0xBCB6A3D9);
const ui::Color kButton = rgba(0x16181CFF);
}

SceneEditorDialog::SceneEditorDialog(const CRect& size) : Widget(size) { setVisible(false); }

SceneEditorDialog::Layout SceneEditorDialog::ComputeLayout() const {
    const CRect v = getViewSize();
    Layout l;
    l.box = CRect::fromSize(v.left + (v.getWidth() - 460) / 2, v.top + (v.getHeight() - 236) / 2, 460, 236);
    const double L = l.box.left + 18, R = l.box.right - 18, T = l.box.top + 18;
    l.title = {L, T, R - 90, T + 18};
    l.close = {R - 84, T - 4, R, T + 22};
    l.nameBox = {L, T + 32, R, T + 64};
    l.label = {L, T + 78, R, T + 96};
    // The eight buttons share the width left after seven 6-wide gaps: R - L is 424, so each is
    // (424 - 42) / 8 = 47.75 wide.
    const double w = (R - L - 42) / 8;
    for (int i = 0; i < 8; ++i) {
        const double x = L + i * (w + 6);
        l.patterns[i] = {x, T + 104, x + w, T + 134};
    }
    l.hint = {L, T + 140, R, T + 156};
    l.ok = {R - 96, T + 170, R, T + 200};
    l.cancel = {R - 208, T + 170, R - 112, T + 200};
    return l;
}

SceneEditorDialog::Hit SceneEditorDialog::HitTest(const CPoint& p) const {
    // Ignores the box outline, which onMouseDown tests first; the first match in the order close,
    // Cancel, OK, patterns wins, and a pattern hit carries its index 0..7.
    const Layout l = ComputeLayout();
    if (l.close.pointInside(p)) return {kClose, -1};
    if (l.cancel.pointInside(p)) return {kCancel, -1};
    if (l.ok.pointInside(p)) return {kOk, -1};
    for (int i = 0; i < 8; ++i) {
        if (l.patterns[i].pointInside(p)) return {kPattern, i};
    }
    return {};
}

void SceneEditorDialog::Cancel() {
    // The callback is copied first and runs even when the dialog was already hidden; the press
    // state is reset so a later showing starts with no press.
    auto callback = onClose;
    if (shown) {
        shown = false;
        pressedPart = kNone;
        pressedIndex = -1;
        pressInside = true;
        setVisible(false);
        invalid();
    }
    if (callback) callback();
}

void SceneEditorDialog::drawButton(DrawContext& context, const CRect& rect, const char* label, int kind,
                                   bool isDefault) const {
    // OK is always lit as the default; other buttons light only while pressed with the pointer
    // inside, and a pattern press, carrying an index, never lights them.
    const bool lit = isDefault || (pressedPart == kind && pressedIndex < 0 && pressInside);
    context.fillRoundRect(rect, 4, lit ? kHighlight : kButton);
    StrokeRoundRectInset(context, rect, kBorder, 4, 1);
    context.setFont(segoeBoldFont(12));
    context.setFontColor(lit ? rgba(0x000000FF) : kind == kClose ? ui::Color::fromBytes(127, 133, 146) : rgba(0xD7D9DDFF));
    context.drawString(label, rect, kCenterText);
}

void SceneEditorDialog::paint(DrawContext& context) {
    if (!shown) return;
    const Layout l = ComputeLayout();
    context.fillRect(getViewSize(), rgba(0x0000008C));
    context.fillRoundRect(l.box, 10, rgba(0x141518FF));
    StrokeRoundRectInset(context, l.box, kBorder, 10, 1);
    context.setFont(segoeBoldFont(13));
    context.setFontColor(rgba(0xD7D9DDFF));
    context.drawString("Scene " + std::to_string(sceneIndex + 1), l.title, kLeftText);
    drawButton(context, l.close, "X  close", kClose, false);
    context.fillRoundRect(l.nameBox, 4, kButton);
    StrokeRoundRectInset(context, l.nameBox, kBorder, 4, 1);
    context.setFont(segoeFont(13));
    context.setFontColor(rgba(0x6E7480FF));
    context.drawString("Set this scene patterns to:", l.label, kLeftText);
    for (int n = 1; n <= 8; ++n) {
        const CRect& r = l.patterns[n - 1];
        const bool chosen = n == chosenPattern;
        const bool lit = pressInside && pressedPart == kPattern && pressedIndex == n - 1;
        // The chosen pattern's accent fill takes precedence over the pressed highlight.
        context.fillRoundRect(r, 4, chosen ? accentColor.opacity(0.7) : lit ? kHighlight : kButton);
        StrokeRoundRectInset(context, r, kBorder, 4, 1);
        context.setFont(segoeSemiboldFont(12));
        context.setFontColor(chosen || lit ? rgba(0x000000FF) : rgba(0x6E7480FF));
        context.drawString(std::to_string(n), r, kCenterText);
    }
    context.setFont(segoeFont(11.5));
    context.setFontColor(rgba(0x6E7480C7));
    context.drawString("Unselected = no change", l.hint, kLeftText);
    drawButton(context, l.cancel, "Cancel", kCancel, false);
    drawButton(context, l.ok, "OK", kOk, true);
}

void SceneEditorDialog::onMouseWheelEvent(MouseWheel& event) {
    // Swallows the wheel while shown so nothing beneath scrolls.
    if (shown) event.consumed = true;
}

MouseResult SceneEditorDialog::onMouseDown(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    if (!event.left) return kMouseEventHandled;
    // A click outside the box counts as closing without OK.
    if (!ComputeLayout().box.pointInside(event.where)) {
        Cancel();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    const Hit hit = HitTest(event.where);
    if (hit.part != kNone) {
        pressedPart = hit.part;
        pressedIndex = hit.index;
        pressInside = true;
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult SceneEditorDialog::onMouseMoved(const MouseEvent& event) {
    if (!shown || pressedPart == kNone || !event.left) return kMouseEventNotHandled;
    // Hit equality compares both part and index, so sliding from one pattern button to another
    // counts as leaving.
    const bool inside = HitTest(event.where) == Hit{pressedPart, pressedIndex};
    if (inside != pressInside) {
        pressInside = inside;
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult SceneEditorDialog::onMouseUp(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    const Hit taken{pressedPart, pressedIndex};
    // The press is cleared before acting, so a callback that shows or hides the dialog sees no
    // leftover press.
    pressedPart = kNone;
    pressedIndex = -1;
    pressInside = true;
    invalid();
    if (taken.part == kNone || !(HitTest(event.where) == taken)) return kMouseEventHandled;
    if (taken.part == kClose || taken.part == kCancel) {
        Cancel();
    } else if (taken.part == kOk) {
        // OK only reports through onAccept; the dialog stays shown here.
        if (auto callback = onAccept) callback();
    } else if (auto callback = onPickPattern) {
        // Pattern buttons report 1..8.
        callback(taken.index + 1);
    }
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
