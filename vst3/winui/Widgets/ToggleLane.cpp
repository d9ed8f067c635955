/*
 * Draws and edits a row of step values, each from 0 up to stateCount − 1. Each cell is dotted when
 * set and gets a tie arch for value 2 when there are more than two states; cells beyond
 * visibleSteps are faded. A left click either reports a column through onSelect or cycles that
 * column and starts painting. Moves then write the same value into each visible column crossed.
 * Changes go through write, which redraws and calls onChange.
 */
#include "vst3/winui/Widgets/ToggleLane.h"

#include <algorithm>

#include "vst3/winui/Widgets/LaneDrawing.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

ToggleLane::ToggleLane(const CRect& size) : Widget(size) {}

CRect ToggleLane::CellRect(int i) const {
    const CRect r = getViewSize();
    const double cw = r.getWidth() / kLaneColumns;
    // Each column gets an equal share of the width, and its cell is inset 2 units on every side.
    return {r.left + i * cw + 2, r.top + 2, r.left + (i + 1) * cw - 2, r.bottom - 2};
}

void ToggleLane::DrawTie(DrawContext& context, const CRect& cell) const {
    const double a = cell.left + 6, b = cell.right - 6;
    if (b <= a) return;
    const double c = cell.top + 4, d = cell.bottom - 6 - c;
    if (d <= 0) return;
    const double e = c + 0.72 * d;
    const CPoint start{a, e}, end{b, e}, control{(a + b) / 2, c + 0.08 * d};
    ui::Path arch;
    // The arch is a quadratic curve written as a cubic, with each inner point two thirds of the
    // way toward the quadratic control point.
    arch.moveTo(start).cubicTo(start + (control - start) * (2.0 / 3.0), end + (control - end) * (2.0 / 3.0), end);
    context.strokePath(arch, alphaTimes(color, 0.8), std::max(0.14 * d, 1.25));
}

void ToggleLane::paint(DrawContext& context) {
    const ThemePalette& p = palette();
    DrawLaneBackground(context, p, getViewSize(), visibleSteps, playhead);
    for (int i = 0; i < kLaneColumns; ++i) {
        const CRect cell = CellRect(i);
        const bool faded = i >= visibleSteps;
        if (faded) context.setGlobalAlpha(0.1);
        const int v = values[static_cast<size_t>(i)];
        if (v != 0) FillDotPattern(context, p, cell, color);
        if (v == 2 && stateCount > 2) DrawTie(context, cell);
        StrokeRoundRectInset(context, cell, alphaTimes(color, v != 0 ? 0.5 : 0.2), 2, 1);
        if (faded) context.setGlobalAlpha(1.0);
    }
}

void ToggleLane::write(int column, int value) {
    if (values[static_cast<size_t>(column)] == value) return;
    values[static_cast<size_t>(column)] = value;
    invalid();
    if (onChange) {
        // Calling a copy keeps the function alive even if the callback replaces onChange.
        auto callback = onChange;
        callback(column, value);
    }
}

MouseResult ToggleLane::onMouseDown(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    const CRect r = getViewSize();
    if (selectMode && onSelect) {
        painting = false;
        // Clicks beyond either end select the nearest edge column.
        const int column = std::clamp(LaneColumnAt(r, event.where.x), 0, kLaneColumns - 1);
        auto callback = onSelect;
        callback(column);
        return kMouseEventHandled;
    }
    const int column = LaneColumnAt(r, event.where.x);
    if (column < 0 || column >= std::min(visibleSteps, kLaneColumns)) return kMouseEventNotHandled;
    const int states = std::max(1, stateCount);
    // With three states a step cycles 0, 1, 2, 0. The max guards against a modulo by zero.
    const int next = (values[static_cast<size_t>(column)] + 1) % states;
    paintValue = next;
    painting = true;
    write(column, next);
    return kMouseEventHandled;
}

MouseResult ToggleLane::onMouseMoved(const MouseEvent& event) {
    if (!painting || !event.left) return kMouseEventNotHandled;
    const int column = LaneColumnAt(getViewSize(), event.where.x);
    if (column >= 0 && column < std::min(visibleSteps, kLaneColumns)) write(column, paintValue);
    return kMouseEventHandled;
}

MouseResult ToggleLane::onMouseUp(const MouseEvent&) {
    painting = false;
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
