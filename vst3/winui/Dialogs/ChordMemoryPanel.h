#pragma once
// The chord memory of the current track: four offsets of −12..+12 semitones as bars growing up or
// down from a centre line, set by pressing and dragging; "Reset" zeroes them. The panel covers the
// editor and dims it; its box is placed by the owner.

#include <array>
#include <functional>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class ChordMemoryPanel : public Widget {
public:
    struct Layout {
        CRect title, reset, close;
        std::array<CRect, 4> labels, bars;
    };

    ChordMemoryPanel(const CRect& size, double scale);

    Layout ComputeLayout() const;
    // The value rectangle of an offset inside a bar (empty for 0).
    static CRect ValueRect(const CRect& bar, int offset);
    void SetOffsetFromPoint(int column, const CPoint& point);
    // Hides the panel (when shown) and reports that it closed itself.
    void CloseByUser();

    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    std::function<void(const std::array<int, 4>&)> onOffsetsChanged;
    std::function<void()> onClosed;
    double scale = 1;
    ui::Color accentColor = ui::Color::fromRGBA32(0xBCB6A3FF);
    std::array<int, 4> offsets{};
    CRect boxRect;
    int dragColumn = -1;
    bool shown = false;
    int pressedButton = 0;  // 0 none, 1 close cross, 2 Reset
    bool pressInside = true;

private:
    void reportOffsets();
};

} // namespace kep::vst3::winui
