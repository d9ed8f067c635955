#include "vst3/winui/Editor/EditorGeometry.h"

#include <algorithm>
#include <cmath>

#include "ui/WidestFittingWidth.h"

namespace kep::vst3::winui {

double contentHeight(bool useSequencer) { return useSequencer ? kContentHeightWithSequencer : kContentHeightSamplerOnly; }

double maxZoom(bool useSequencer, int32_t uiMaxWidth) {
    if (!useSequencer) return kMaxZoomLimit;
    return std::clamp(static_cast<double>(uiMaxWidth) / kContentWidth, kMinZoom, kMaxZoomLimit);
}

double fitZoom(double widthPixels, double contentScale, double upper) {
    const double scale = std::isfinite(contentScale) && contentScale > 0 ? contentScale : 1.0;
    const double zoom = widthPixels / scale / kContentWidth;
    const double top = std::max(upper, kMinZoom);
    if (std::isnan(zoom)) return kMinZoom;
    return std::clamp(zoom, kMinZoom, top);
}

int32_t roundedSide(double value) {
    if (!(value > 0)) return 0;
    if (value >= kMaxWindowSide) return kMaxWindowSide;
    return static_cast<int32_t>(std::round(value));
}

WindowSize fittedWindowSize(int64_t proposedWidth, int64_t proposedHeight, double contentScale, double upper,
                            double contentHeightUnits) {
    const double scale = std::isfinite(contentScale) && contentScale > 0 ? contentScale : 1.0;
    const int64_t narrowest = roundedSide(kContentWidth * kMinZoom * scale);
    const int64_t widest = std::max<int64_t>(roundedSide(kContentWidth * std::max(upper, kMinZoom) * scale), narrowest);
    // Every answer is a width of this range with the height its own zoom gives, so checking an
    // answer again finds the same width.
    const auto heightAt = [&](int64_t width) {
        return static_cast<double>(roundedSide(fitZoom(static_cast<double>(width), scale, upper) * contentHeightUnits * scale));
    };
    const int64_t width = ui::widestFittingWidth(narrowest, std::clamp(proposedWidth, narrowest, widest),
                                                 static_cast<double>(proposedHeight), heightAt);
    return {static_cast<int32_t>(width), static_cast<int32_t>(heightAt(width))};
}

} // namespace kep::vst3::winui
