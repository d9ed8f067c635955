#pragma once
// The value lane of the step editor (pitch, octave, velocity, length, probability, controllers):
// sixteen columns of bars, stepped blocks or bars around a centre line. Pressing or dragging sets
// values from the pointer's height; two and three quick clicks on one column are reported.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class BarLane : public Widget {
public:
    // Quick clicks on one column count when they are less than this far apart.
    static constexpr double kMultiClickMs = 400;

    explicit BarLane(const CRect& size);

    // Replaces the labels only when they differ.
    void SetLabels(const std::vector<std::string>& newLabels);
    CRect CellRect(int column) const;
    // The bar drawn for a value in a cell (empty when none is drawn).
    CRect BarRect(const CRect& cell, int value) const;

    void DrawRowLines(DrawContext& context, const CRect& cell) const;
    void DrawRowLabels(DrawContext& context, const CRect& cell) const;
    void DrawBar(DrawContext& context, const CRect& cell, int value) const;
    void PaintBar(DrawContext& context, const CRect& rect) const;
    void SetValueFromPoint(const CPoint& point);

    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    std::function<void(int, int)> onChange;
    std::function<void(int)> onSelect;
    std::function<void(int)> onDoubleClick;
    std::function<void()> onTripleClick;
    std::array<int32_t, 16> values{};
    std::vector<std::string> labels;
    int32_t visibleSteps = 16;
    int32_t playhead = -1;
    int32_t minValue = 0;
    int32_t maxValue = 0;
    bool bipolar = false;
    bool stepped = false;
    bool selectMode = false;
    int32_t clickCount = 0;
    int32_t lastColumn = -1;
    double lastClickTime = 0;
    ui::Color color;
    double sizeUnit = 1;
};

} // namespace kep::vst3::winui
