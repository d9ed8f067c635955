/*
 * Plain arithmetic turning a host width into a zoom and a window size. A width gives a zoom,
 * clamped to 0.85..upper. The zoom gives both sides, rounded and capped. When the height is too
 * tall, a search looks for the widest width whose height still fits.
 */
#include "vst3/winui/Editor/EditorGeometry.h"

#include <algorithm>
#include <cmath>

#include "ui/WidestFittingWidth.h"

namespace kep::vst3::winui {

double contentHeight(bool useSequencer) { return useSequencer ? kContentHeightWithSequencer : kContentHeightSamplerOnly; }

double maxZoom(bool useSequencer, int32_t uiMaxWidth) {
    if (!useSequencer) return kMaxZoomLimit;
    // For example, a limit of 1500 gives 1.4648, and 2500 clamps to 2.
    return std::clamp(static_cast<double>(uiMaxWidth) / kContentWidth, kMinZoom, kMaxZoomLimit);
}

double fitZoom(double widthPixels, double contentScale, double upper) {
    // A zero, negative, infinite or NaN scale counts as 1.
    const double scale = std::isfinite(contentScale) && contentScale > 0 ? contentScale : 1.0;
    const double zoom = widthPixels / scale / kContentWidth;
    // Raising the top to at least kMinZoom keeps std::clamp's low bound at or below its high
    // bound.
    const double top = std::max(upper, kMinZoom);
    // A NaN width would pass through the clamp unchanged, so it is caught first.
    if (std::isnan(zoom)) return kMinZoom;
    return std::clamp(zoom, kMinZoom, top);
}

int32_t roundedSide(double value) {
    // NaN fails the comparison and gives 0.
    if (!(value > 0)) return 0;
    if (value >= kMaxWindowSide) return kMaxWindowSide;
    return static_cast<int32_t>(std::round(value));
}

WindowSize windowSizeForWidth(int64_t proposedWidth, double contentScale, double upper, double contentHeightUnits,
                              std::optional<double> maxHeight) {
    const double scale = std::isfinite(contentScale) && contentScale > 0 ? contentScale : 1.0;
    const double zoom = fitZoom(static_cast<double>(proposedWidth), scale, upper);
    // With width 1126, scale 1 and upper 2, the zoom is 1.0996, giving width 1126 and height
    // round(829.1) = 829.
    WindowSize size{roundedSide(kContentWidth * zoom * scale), roundedSide(zoom * contentHeightUnits * scale)};
    if (!maxHeight || size.height <= *maxHeight) return size;
    // Each whole width of the zoom range is its own zoom's width, so the narrowed answer is one too.
    const auto heightAt = [&](int64_t width) {
        return static_cast<double>(roundedSide(fitZoom(static_cast<double>(width), scale, upper) * contentHeightUnits * scale));
    };
    // The search starts at zoom 0.85: 1024 × 0.85 = 870.4, which rounds to 870 at scale 1.
    const int64_t narrowest = roundedSide(kContentWidth * kMinZoom * scale);
    const int64_t width = ui::widestFittingWidth(narrowest, size.width, *maxHeight, heightAt);
    return {static_cast<int32_t>(width), static_cast<int32_t>(heightAt(width))};
}

} // namespace kep::vst3::winui
