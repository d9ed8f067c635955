#pragma once
// The drawn editor's sizes: content laid out 1024 units wide (754 high with the sequencer, 335
// without) and shown at a uniform zoom the host's width chooses. Plain functions, so the view and
// its tests share one arithmetic.

#include <cstdint>
#include <optional>

namespace kep::vst3::winui {

inline constexpr double kContentWidth = 1024.0;
inline constexpr double kContentHeightWithSequencer = 754.0;
inline constexpr double kContentHeightSamplerOnly = 335.0;
inline constexpr double kMinZoom = 0.85;
inline constexpr double kMaxZoomLimit = 2.0;
inline constexpr double kInitialZoom = 1.1;
inline constexpr int32_t kMinUiMaxWidth = 1000;
inline constexpr int32_t kMaxUiMaxWidth = 2000;
// No window side may exceed this; hostile scale factors never overflow a rectangle.
inline constexpr int32_t kMaxWindowSide = 16384;

double contentHeight(bool useSequencer);
// The largest zoom: 2 without the sequencer; with it, the widest content allowed / 1024 (0.85..2).
double maxZoom(bool useSequencer, int32_t uiMaxWidth);
// The zoom for a host width in pixels, limited to 0.85..upper (0.85 wins over a smaller upper).
double fitZoom(double widthPixels, double contentScale, double upper);
// Nearest integer, halves away from zero, kept within 0..kMaxWindowSide (NaN gives 0).
int32_t roundedSide(double value);

struct WindowSize {
    int32_t width;
    int32_t height;
};
// The window in pixels for a proposed width: the content (contentHeightUnits high) at the zoom the
// width gives, within 0.85..upper. Where that is higher than maxHeight (the screen's usable height),
// at the widest whole width whose height fits it, zoom 0.85 at least. An answer proposed again
// comes back unchanged.
WindowSize windowSizeForWidth(int64_t proposedWidth, double contentScale, double upper, double contentHeightUnits,
                              std::optional<double> maxHeight);

} // namespace kep::vst3::winui
