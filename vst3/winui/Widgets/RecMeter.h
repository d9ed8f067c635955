#pragma once
// The recording input meter: seven segments lit from −15 dB to +5 dB with their labels and ticks.
// Geometry fields are relative to the view's top-left corner.

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class RecMeter : public Widget {
public:
    static constexpr int kMarkCount = 7;

    explicit RecMeter(const CRect& size);

    // Whether segment i (0..6) is lit at the current level.
    bool IsSegmentLit(int i) const;
    // Segment i's rectangle in the parent's coordinates.
    CRect SegmentRect(int i) const;

    void paint(DrawContext& context) override;

    CRect labelRect;
    CRect tickRect;
    double segmentLeft = 0;
    double segmentTop = 0;
    double segmentRight = 0;
    double segmentBottom = 0;
    double segmentWidth = 0;
    double segmentStep = 0;
    double levelDb = -96;
    bool active = false;
};

} // namespace kep::vst3::winui
