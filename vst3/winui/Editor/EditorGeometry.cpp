#include "vst3/winui/Editor/EditorGeometry.h"

#include <algorithm>
#include <cmath>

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

} // namespace kep::vst3::winui
