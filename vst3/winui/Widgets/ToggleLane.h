#pragma once
// A step lane of on/off (GATE) or empty/set/tied (HOLD/LEGATO) steps over sixteen columns. A click
// cycles a step; a drag paints the first click's value over the steps it crosses. In select mode a
// click only reports its column.

#include <array>
#include <functional>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class ToggleLane : public Widget {
public:
    explicit ToggleLane(const CRect& size);

    // The cell of column i (the column less 2 units on every side).
    CRect CellRect(int column) const;

    void DrawTie(DrawContext& context, const CRect& cell) const;
    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    std::function<void(int, int)> onChange;
    std::function<void(int)> onSelect;
    std::array<int32_t, 16> values{};
    int32_t stateCount = 2;
    int32_t visibleSteps = 16;
    int32_t playhead = -1;
    bool painting = false;
    bool selectMode = false;
    int32_t paintValue = 0;
    ui::Color color;

private:
    void write(int column, int value);
};

} // namespace kep::vst3::winui
