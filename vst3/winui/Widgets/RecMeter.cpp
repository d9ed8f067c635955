/*
 * Draws the recording meter in layers on a rounded background: seven equal label cells across
 * labelRect, eight tick lines across tickRect, and seven segments placed by the segment fields.
 * Each segment is lit by comparing levelDb with its mark in kMarks and takes its colour from
 * kColours, green through red. While inactive no segment is lit and the segments are drawn at 45 %
 * alpha.
 */
#include "vst3/winui/Widgets/RecMeter.h"

#include <algorithm>
#include <array>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
constexpr std::array<double, RecMeter::kMarkCount> kMarks = {-15, -8, -5, -3, 0, 3, 5};
constexpr std::array<const char*, RecMeter::kMarkCount> kLabels = {"-15", "-8", "-5", "-3", "0", "+3", "+5"};
constexpr std::array<PaletteKey, RecMeter::kMarkCount> kColours = {
    PaletteKey::meterGreen, PaletteKey::meterGreen, PaletteKey::meterYellow, PaletteKey::meterAmber,
    PaletteKey::meterRed,   PaletteKey::meterRed,   PaletteKey::meterRed};
}

RecMeter::RecMeter(const CRect& size) : Widget(size) { setMouseEnabled(false); }

bool RecMeter::IsSegmentLit(int i) const {
    // A segment lights when the level plus 4 dB reaches its mark. At −9 dB the sum is −5, which
    // lights the −15, −8 and −5 segments. Out-of-range indices are never lit.
    return i >= 0 && i < kMarkCount && active && levelDb + 4 >= kMarks[static_cast<size_t>(i)];
}

CRect RecMeter::SegmentRect(int i) const {
    const CRect v = getViewSize();
    // With segmentLeft 4 and segmentStep 10, segment 2 starts 24 units right of the view's left
    // edge.
    const double left = v.left + segmentLeft + i * segmentStep;
    return {left, v.top + segmentTop, left + segmentWidth, v.top + segmentBottom};
}

void RecMeter::paint(DrawContext& context) {
    const CRect v = getViewSize();
    const double L = v.left, T = v.top;
    context.fillRoundRect(v, 2.4, paletteColor(PaletteKey::meterBg));
    StrokeRoundRectInset(context, v, paletteColor(PaletteKey::meterBorder), 2.4, 1);

    context.setFont(segoeSemiboldFont(7.2));
    context.setFontColor(paletteColor(PaletteKey::meterScale));
    const CRect labels = labelRect.offset(L, T);
    const double cell = labels.getWidth() / kMarkCount;
    for (int i = 0; i < kMarkCount; ++i) {
        context.drawString(kLabels[static_cast<size_t>(i)],
                           {labels.left + i * cell, labels.top, labels.left + (i + 1) * cell, labels.bottom}, kCenterText);
    }

    const ui::Color ticks = paletteColor(PaletteKey::meterTicks);
    for (int m = 0; m <= kMarkCount; ++m) {
        // Eight ticks bound the seven cells. The last one would fall on tickRect.right, so it is
        // pulled 0.5 in to stay inside.
        const double x = std::min(L + tickRect.right - 0.5, L + tickRect.left + tickRect.getWidth() * m / kMarkCount);
        context.drawLine({x, T + tickRect.top}, {x, T + tickRect.bottom}, ticks, 1);
    }

    if (!active) context.setGlobalAlpha(0.45);
    for (int i = 0; i < kMarkCount; ++i) {
        const CRect seg = SegmentRect(i);
        const ui::Color colour = paletteColor(kColours[static_cast<size_t>(i)]);
        if (IsSegmentLit(i)) FillGradientRoundRect(context, seg, rgbTimes(colour, 1.2), colour, 1);
        else context.fillRoundRect(seg, 1, paletteColor(PaletteKey::meterOff));
        StrokeRoundRectInset(context, seg, paletteColor(PaletteKey::meterBarBorder), 1, 1);
    }
    context.setGlobalAlpha(1.0);
}

} // namespace kep::vst3::winui
