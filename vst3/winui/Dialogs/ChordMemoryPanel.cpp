/*
 * Draws and edits four chord offsets, each from −12 to +12, in a box over a dimmed view. Every
 * geometry query recomputes the layout from boxRect and scale, so the owner must set boxRect
 * before painting or hit testing. A press on a bar starts a drag that keeps calling
 * SetOffsetFromPoint for that column, and each changed value is repainted and passed to
 * onOffsetsChanged. A press on Reset or the close cross acts only if it is released inside the
 * same button. A press outside the box, or a completed press on the cross, goes through
 * CloseByUser, which calls onClosed even when the panel was already hidden.
 */
#include "vst3/winui/Dialogs/ChordMemoryPanel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

// A non-positive scale falls back to 1 so the layout never collapses or flips. The panel starts
// hidden with shown false, so it neither paints nor takes mouse events until shown is set.
ChordMemoryPanel::ChordMemoryPanel(const CRect& size, double scale_) : Widget(size), scale(scale_ > 0 ? scale_ : 1.0) {
    setVisible(false);
}

ChordMemoryPanel::Layout ChordMemoryPanel::ComputeLayout() const {
    const double s = scale;
    const CRect& B = boxRect;
    Layout l;
    l.title = {B.left + 18 * s, B.top + 18 * s, B.right - 18 * s, B.top + 38 * s};
    l.reset = {B.left + 114 * s, B.top + 18 * s, B.left + 158 * s, B.top + 38 * s};
    l.close = {B.right - 38 * s, B.top + 18 * s, B.right - 18 * s, B.top + 38 * s};
    // Four equal columns share the box width minus 18-unit margins on both sides and three 10-unit
    // gaps; a 400-wide box at scale 1 gives (400 − 36 − 30) / 4 = 83.5 per column.
    const double w = (B.getWidth() - 36 * s - 30 * s) / 4;
    for (int i = 0; i < 4; ++i) {
        const double x = B.left + 18 * s + i * (w + 10 * s);
        l.labels[static_cast<size_t>(i)] = {x, B.top + 52 * s, x + w, B.top + 68 * s};
        // Each bar is 168 units tall, so at scale 1 there are 84 units on each side of its centre
        // line.
        l.bars[static_cast<size_t>(i)] = {x, B.top + 74 * s, x + w, B.top + 242 * s};
    }
    return l;
}

CRect ChordMemoryPanel::ValueRect(const CRect& bar, int v) {
    // Half the bar height stands for 12 semitones. In a bar from 74 to 242 (height 168, centre
    // 158), +6 gives h = 84 · 6 / 12 = 42 and the rect 116..158 above the centre, while −6 gives
    // 158..200 below it. Zero returns an empty rect, which paint skips.
    if (v == 0) return {};
    const double m = (bar.top + bar.bottom) / 2;
    const double h = bar.getHeight() / 2 * std::abs(v) / 12.0;
    return v > 0 ? CRect{bar.left, m - h, bar.right, m} : CRect{bar.left, m, bar.right, m + h};
}

void ChordMemoryPanel::reportOffsets() {
    // The std::function is copied into a local before the call, so the call runs from that copy
    // even if the handler reassigns onOffsetsChanged.
    if (auto callback = onOffsetsChanged) callback(offsets);
}

void ChordMemoryPanel::SetOffsetFromPoint(int column, const CPoint& point) {
    // Columns outside 0..3 are ignored, and so are zero-height bars (an unset boxRect), which
    // keeps the division below from dividing by zero.
    if (column < 0 || column > 3) return;
    const CRect bar = ComputeLayout().bars[static_cast<size_t>(column)];
    if (!(bar.getHeight() > 0)) return;
    // t is 1 at the bar's top and 0 at its bottom, capped at 1, then mapped to −12..+12 with
    // rounding. With the bar at 74..242, y = 116 gives t = 1 − 42/168 = 0.75 and v = lround(18 −
    // 12) = 6. Points below the bar give −12 and points above it give +12.
    const double t = 1 - (point.y - bar.top) / bar.getHeight();
    const int v = t < 0 ? -12 : static_cast<int>(std::lround(std::min(t, 1.0) * 24 - 12));
    // An unchanged value returns early, so dragging within one step neither repaints nor fires
    // onOffsetsChanged.
    if (v == offsets[static_cast<size_t>(column)]) return;
    offsets[static_cast<size_t>(column)] = v;
    invalid();
    reportOffsets();
}

void ChordMemoryPanel::CloseByUser() {
    // Drag and button state are reset only when the panel was shown, but onClosed is called in
    // both cases.
    if (shown) {
        shown = false;
        dragColumn = -1;
        pressedButton = 0;
        pressInside = true;
        setVisible(false);
        invalid();
    }
    if (auto callback = onClosed) callback();
}

void ChordMemoryPanel::paint(DrawContext& context) {
    if (!shown) return;
    const double s = scale;
    const Layout l = ComputeLayout();
    context.fillRect(getViewSize(), rgba(0x0000008C));
    context.fillRoundRect(boxRect, 10 * s, rgba(0x141518FF));
    StrokeRoundRectInset(context, boxRect, rgba(0x232323FF), 10 * s, 1);
    context.setFont(segoeBoldFont(13 * s));
    context.setFontColor(rgba(0xD0D0D3FF));
    context.drawString("Chord memory", l.title, kLeftText);

    context.setFont(segoeSemiboldFont(11 * s));
    // Reset and the cross take the pressed colour only while the pointer is still inside their own
    // rectangle, matching the rule that releasing elsewhere does nothing.
    context.setFontColor(pressedButton == 2 && pressInside ? rgba(0xBCB6A3FF) : accentColor);
    context.drawString("Reset", l.reset, kCenterText);

    const CPoint c = l.close.getCenter();
    const ui::Color cross = pressedButton == 1 && pressInside ? rgba(0xBCB6A3FF) : rgba(0xD0D0D3FF);
    context.drawLine({c.x - 6 * s, c.y - 6 * s}, {c.x + 6 * s, c.y + 6 * s}, cross, 1.6 * s);
    context.drawLine({c.x - 6 * s, c.y + 6 * s}, {c.x + 6 * s, c.y - 6 * s}, cross, 1.6 * s);

    for (size_t i = 0; i < 4; ++i) {
        const int v = offsets[i];
        char text[16];
        // Positive values get an explicit plus sign. A zero label is drawn in the dim colour, any
        // other value in the accent colour.
        std::snprintf(text, sizeof text, v > 0 ? "+%d" : "%d", v);
        context.setFont(segoeSemiboldFont(13 * s));
        context.setFontColor(v != 0 ? accentColor : rgba(0x6B6B70FF));
        context.drawString(text, l.labels[i], kCenterText);
        const CRect bar = l.bars[i];
        context.fillRect(bar, rgba(0x1C1C20FF));
        const double m = (bar.top + bar.bottom) / 2;
        context.drawLine({bar.left, m}, {bar.right, m}, ui::Color::fromBytes(58, 58, 62), 1);
        const CRect value = ValueRect(bar, v);
        if (!value.isEmpty()) {
            ui::Path dots;
            // Fills the value area with a grid of small dots 3 units apart and then outlines it.
            // These spacings are not multiplied by scale.
            for (double y = value.top + 0.65; y < value.bottom; y += 3) {
                for (double x = value.left + 0.65; x < value.right; x += 3) dots.addCircle({x, y}, 0.65);
            }
            context.fillPath(dots, accentColor);
            context.strokePath(ui::Path::rect(value.rect()), accentColor.opacity(0.5), 1);
        }
        context.strokePath(ui::Path::rect(bar.rect()), rgba(0x232323FF), 1);
    }
}

MouseResult ChordMemoryPanel::onMouseDown(const MouseEvent& event) {
    // A hidden panel passes events on. While shown, it swallows non-left buttons so nothing
    // underneath reacts.
    if (!shown) return kMouseEventNotHandled;
    if (!event.left) return kMouseEventHandled;
    const CPoint p = event.where;
    // A press outside the box closes the panel and asks for no moves or release for this press.
    if (!boxRect.pointInside(p)) {
        CloseByUser();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    const Layout l = ComputeLayout();
    if (l.close.pointInside(p) || l.reset.pointInside(p)) {
        // Only records which button got the press; the action waits for onMouseUp.
        pressedButton = l.close.pointInside(p) ? 1 : 2;
        pressInside = true;
        invalid();
        return kMouseEventHandled;
    }
    // A press on a bar starts the drag for that column and sets the value at once. Presses
    // elsewhere in the box are swallowed with no effect.
    for (int i = 0; i < 4; ++i) {
        if (l.bars[static_cast<size_t>(i)].pointInside(p)) {
            dragColumn = i;
            SetOffsetFromPoint(i, p);
            break;
        }
    }
    return kMouseEventHandled;
}

MouseResult ChordMemoryPanel::onMouseMoved(const MouseEvent& event) {
    if (!shown || !event.left) return kMouseEventNotHandled;
    // While a button is pressed, moves only track whether the pointer is still inside it,
    // repainting when that changes.
    if (pressedButton != 0) {
        const Layout l = ComputeLayout();
        const bool inside = (pressedButton == 1 ? l.close : l.reset).pointInside(event.where);
        if (inside != pressInside) {
            pressInside = inside;
            invalid();
        }
        return kMouseEventHandled;
    }
    // With no drag column, the move is left to others. Otherwise the column follows the pointer
    // even outside its bar, and SetOffsetFromPoint clamps the value.
    if (dragColumn < 0) return kMouseEventNotHandled;
    SetOffsetFromPoint(dragColumn, event.where);
    return kMouseEventHandled;
}

MouseResult ChordMemoryPanel::onMouseUp(const MouseEvent& event) {
    // All press state is cleared before any action, so each release ends the gesture. A release
    // after a bar drag, or with no press at all, returns right after this.
    const int button = pressedButton;
    dragColumn = -1;
    pressedButton = 0;
    pressInside = true;
    if (button == 0) return kMouseEventHandled;
    invalid();
    const Layout l = ComputeLayout();
    // The action runs only when the release lands inside the button that got the press.
    if (!(button == 1 ? l.close : l.reset).pointInside(event.where)) return kMouseEventHandled;
    if (button == 1) {
        CloseByUser();
    } else {
        // Reset zeroes all four offsets and reports them even if they were already zero. The
        // repaint comes from the invalid() call above.
        offsets = {0, 0, 0, 0};
        reportOffsets();
    }
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
