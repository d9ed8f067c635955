/*
 * Draws kLaneColumns value columns and turns pointer presses and drags into column values. paint
 * lays down the lane background, then for each column the row lines, row labels and the bar from
 * BarRect. Columns at or past visibleSteps are drawn at 0.1 alpha. SetValueFromPoint maps a
 * pointer height back to a value with the same minValue, maxValue and stepped rules, then reports
 * it through onChange. onMouseDown also counts quick clicks on one column. The range and mode
 * fields are read afresh on every paint and every press.
 */
#include "vst3/winui/Widgets/BarLane.h"

#include <algorithm>
#include <cmath>

#include "vst3/winui/Widgets/LaneDrawing.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

BarLane::BarLane(const CRect& size) : Widget(size) {}

void BarLane::SetLabels(const std::vector<std::string>& newLabels) {
    if (newLabels == labels) return;
    labels = newLabels;
    invalid();
}

CRect BarLane::CellRect(int i) const {
    const CRect r = getViewSize();
    const double cw = r.getWidth() / kLaneColumns;
    // Each cell is inset by 2 size units on every side, leaving a gap between columns. With width
    // 320, 16 columns and sizeUnit 1, cw is 20 and column 1 spans 22..38.
    const double d = 2 * sizeUnit;
    return {r.left + i * cw + d, r.top + d, r.left + (i + 1) * cw - d, r.bottom - d};
}

void BarLane::DrawRowLines(DrawContext& context, const CRect& cell) const {
    const int64_t span = static_cast<int64_t>(maxValue) - minValue;
    // More than 12 possible values draw no row lines at all.
    if (span + 1 > 12) return;
    // Stepped lanes draw a line between each of span+1 rows, and continuous lanes split into span
    // bands. With min 0 and max 4, stepped mode gives 5 rows and 4 lines, while continuous mode
    // gives 4 bands and 3 lines. A span below 2 in continuous mode gives n = 1 and no lines.
    const int64_t n = stepped ? span + 1 : span >= 2 ? span : 1;
    if (n <= 1) return;
    const ui::Color c = alphaTimes(paletteColor(PaletteKey::stepsBorder), 0.7);
    for (int64_t k = 1; k < n; ++k) {
        const double y = cell.top + cell.getHeight() / static_cast<double>(n) * static_cast<double>(k);
        context.drawLine({cell.left, y}, {cell.right, y}, c, 1);
    }
}

void BarLane::DrawRowLabels(DrawContext& context, const CRect& cell) const {
    const int64_t span = static_cast<int64_t>(maxValue) - minValue;
    // Labels are drawn only in stepped mode and only when there is exactly one per value.
    if (!stepped || static_cast<int64_t>(labels.size()) != span + 1) return;
    const double rowHeight = cell.getHeight() / static_cast<double>(labels.size());
    // The negated test also rejects NaN, as well as rows too short to hold text.
    if (!(rowHeight > 1)) return;
    context.setFont(segoeFont(9 * sizeUnit));
    context.setFontColor(alphaTimes(paletteColor(PaletteKey::stepsMuted), 0.2));
    for (size_t k = 0; k < labels.size(); ++k) {
        // Row k counts up from the bottom, so labels[0] sits in the lowest row, which belongs to
        // minValue.
        const CRect row{cell.left, cell.bottom - (k + 1) * rowHeight, cell.right, cell.bottom - k * rowHeight};
        context.drawString(labels[k], row, kCenterText);
    }
}

CRect BarLane::BarRect(const CRect& cell, int value) const {
    const double h = cell.getHeight();
    const double cy = cell.top + h / 2;
    const double span = static_cast<double>(maxValue) - minValue;
    // The value is clamped to the range whichever of minValue and maxValue is larger.
    const double g = std::clamp(static_cast<double>(value), static_cast<double>(std::min(minValue, maxValue)),
                                static_cast<double>(std::max(minValue, maxValue)));
    if (stepped) {
        // In stepped mode the cell is split into span+1 rows and the block is centred on the
        // value's row. For h 100, min 0, max 4 and value 2: rh is 20, yc is bottom - 50, and with
        // sizeUnit 1 the block is min(max(4, 16), 20) = 16 tall.
        const double rh = h / (span + 1);
        const double yc = cell.bottom - (g - minValue + 0.5) * rh;
        const double half = std::min(std::max(4.0, rh - 4 * sizeUnit), rh) / 2;
        return {cell.left, yc - half, cell.right, yc + half};
    }
    if (bipolar) {
        // Zero draws nothing. Negatives grow down from the centre scaled by g/minValue, and
        // positives grow up scaled by g/maxValue, so each extreme fills half the cell. A zero
        // limit on a side draws nothing on that side instead of dividing by zero.
        if (g == 0) return {};
        if (g < 0) return minValue == 0 ? CRect{} : CRect{cell.left, cy, cell.right, cy + h / 2 * (g / minValue)};
        return maxValue == 0 ? CRect{} : CRect{cell.left, cy - h / 2 * (g / maxValue), cell.right, cy};
    }
    // In continuous mode the bar rises from the bottom by the fraction (g - min) / span. A range
    // with min at or above max, or a value at min, gives an empty rectangle.
    if (minValue >= maxValue) return {};
    const double f = (g - minValue) / span;
    if (f <= 0) return {};
    return {cell.left, cell.bottom - h * f, cell.right, cell.bottom};
}

void BarLane::PaintBar(DrawContext& context, const CRect& rect) const {
    // Zero, negative or NaN sizes draw nothing.
    if (!(rect.getHeight() > 0) || !(rect.getWidth() > 0)) return;
    // Bars under 6 units tall get a flat fill at 0.55 alpha, with a corner radius of at most half
    // their height. Taller bars get the dot pattern and an inset outline.
    if (rect.getHeight() < 6) {
        context.fillRoundRect(rect, std::min(rect.getHeight() / 2, 2.0), alphaTimes(color, 0.55));
        return;
    }
    FillDotPattern(context, palette(), rect, color);
    StrokeRoundRectInset(context, rect, alphaTimes(color, 0.5), 2, 1);
}

void BarLane::DrawBar(DrawContext& context, const CRect& cell, int value) const {
    if (bipolar) {
        const double cy = cell.top + cell.getHeight() / 2;
        context.drawLine({cell.left, cy}, {cell.right, cy}, rgba(0x555555FF), 1);
    }
    PaintBar(context, BarRect(cell, value));
}

void BarLane::paint(DrawContext& context) {
    DrawLaneBackground(context, palette(), getViewSize(), visibleSteps, playhead);
    for (int i = 0; i < kLaneColumns; ++i) {
        const CRect cell = CellRect(i);
        const bool faded = i >= visibleSteps;
        if (faded) context.setGlobalAlpha(0.1);
        DrawRowLines(context, cell);
        DrawRowLabels(context, cell);
        DrawBar(context, cell, values[static_cast<size_t>(i)]);
        // The alpha is reset after each column, so the fade touches only the hidden columns.
        if (faded) context.setGlobalAlpha(1.0);
    }
}

void BarLane::SetValueFromPoint(const CPoint& point) {
    const CRect r = getViewSize();
    // Points past either side are clamped to the edge column. Columns at or past visibleSteps
    // ignore input.
    const int column = std::clamp(LaneColumnAt(r, point.x), 0, kLaneColumns - 1);
    if (column >= visibleSteps) return;
    const double d = 2 * sizeUnit;
    // e is the inner height, using the same 2-unit inset as CellRect. f below runs from 1 at the
    // inner top to 0 at the inner bottom.
    const double e = (r.bottom - d) - (r.top + d);
    if (!(e > 0)) return;
    const double f = 1 - (point.y - (r.top + d)) / e;
    const double span = static_cast<double>(maxValue) - minValue;
    // In stepped mode the height picks one of span+1 equal rows, and capping f below 1 keeps the
    // top edge in the last row. For example, min 0, max 4 and f 0.5 give floor(2.5) = 2.
    // Continuous mode rounds instead: span 127 and f 0.5 give round(63.5) = 64.
    double v = stepped ? minValue + std::floor((span + 1) * std::clamp(f, 0.0, 0.99999))
                       : std::round(span * std::clamp(f, 0.0, 1.0) + minValue);
    // With max below min the value collapses to min.
    v = std::clamp(v, static_cast<double>(minValue), static_cast<double>(std::max(minValue, maxValue)));
    const int32_t next = static_cast<int32_t>(v);
    // An unchanged value neither redraws nor reports, so a drag reports only actual changes.
    if (next == values[static_cast<size_t>(column)]) return;
    values[static_cast<size_t>(column)] = next;
    invalid();
    if (onChange) {
        // The callback is copied first, so it stays alive even if the call reassigns onChange.
        auto callback = onChange;
        callback(column, next);
    }
}

MouseResult BarLane::onMouseDown(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    const int column = std::clamp(LaneColumnAt(getViewSize(), event.where.x), 0, kLaneColumns - 1);
    // In select mode a press only selects the column and resets the click run; no value is set.
    if (selectMode && onSelect) {
        clickCount = 0;
        auto callback = onSelect;
        callback(column);
        return kMouseEventHandled;
    }
    const double now = static_cast<double>(event.timeMs);
    // A click continues the run only on the same column within kMultiClickMs of the previous
    // click; otherwise the run restarts at 1.
    clickCount = column == lastColumn && now - lastClickTime < kMultiClickMs ? clickCount + 1 : 1;
    lastColumn = column;
    lastClickTime = now;
    SetValueFromPoint(event.where);
    // The second click calls onDoubleClick. The third and later call onTripleClick and reset the
    // count to 0, so the next click starts a new run. Without onTripleClick the count keeps
    // climbing.
    if (clickCount == 2 && onDoubleClick) {
        auto callback = onDoubleClick;
        callback(column);
    } else if (clickCount >= 3 && onTripleClick) {
        auto callback = onTripleClick;
        clickCount = 0;
        callback();
    }
    return kMouseEventHandled;
}

MouseResult BarLane::onMouseMoved(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    // In select mode a drag changes nothing but still claims the event.
    if (!selectMode) SetValueFromPoint(event.where);
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
