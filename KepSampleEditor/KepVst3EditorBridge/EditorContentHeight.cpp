/*
 * Scales each half's design height by the width's ratio to its design width and returns their sum
 * together with the sampler's own share.
 */
#include "KepSampleEditor/KepVst3EditorBridge/EditorContentHeight.h"

#include <cmath>

namespace kep {

namespace {

double scaledHeight(double width, double designWidth, double designHeight) {
    const double scale = width / designWidth;
    if (!std::isfinite(scale) || !(scale > 0)) return designHeight;
    return std::round(designHeight * scale);  // halves away from zero
}

} // namespace

// Example: width 2048 gives a sampler height of 670 and, with the sequencer, 838 (838.4 rounded),
// for a total of 1508.
EditorContentHeight hostedContentHeight(bool useSequencer, double width) {
    const double sampler = scaledHeight(width, 1024.0, 335.0);
    const double sequencer = useSequencer ? scaledHeight(width, 1280.0, 524.0) : 0.0;
    return {sampler + sequencer, sampler};
}

} // namespace kep
