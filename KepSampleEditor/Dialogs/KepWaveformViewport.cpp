/*
 * Keeps the zoom and centre sample of the waveform window and rewrites them for pinch, drag, wheel
 * and reset gestures. At its start, each gesture fixes an anchor sample under the pointer. It then
 * computes a visible count of total/zoom and places the start so the anchor stays at the same
 * fraction of the width, clamped inside the sample. The pinch and pan optionals mark a gesture in
 * progress; ending one clears them and settles zoom and centre into range.
 */
#include "KepSampleEditor/Dialogs/KepWaveformViewport.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {

// Pointer x as a fraction of the width, clamped to 0..1; a zero width gives 0.
double fraction(double x, double W) { return std::clamp(W > 0 ? x / W : 0.0, 0.0, 1.0); }
double clampZoom(double z, double total) {
  if (!(z == z)) return 1;  // NaN
  return std::max(std::min(z, KepWaveformViewport::maxZoom(total)), 1.0);
}

}  // namespace

double KepWaveformViewport::maxZoom(double total) { return std::max(1.0, total * 0.0625); }

std::pair<double, double> KepWaveformViewport::visibleSampleWindow(double total) const {
  double z = waveformZoom;
  double count = total;
  // Under 16 samples the zoom is ignored and everything shows; total 1000, zoom 4 gives count 250,
  // and centre 100 gives start -25, clamped to 0.
  if (total * 0.0625 >= 1) {
    z = std::min(z, total * 0.0625);
    count = z >= 1 ? total / z : total;
  }
  count = std::max(1.0, count);
  const double maxStart = std::max(0.0, total - count);
  const double c = std::clamp(waveformCenterSample, 0.0, std::max(0.0, total));
  const double start = std::clamp(c - count / 2, 0.0, maxStart);
  return {start, count};
}

void KepWaveformViewport::applyPinchZoom(double scale, double x, double W, double total) {
  if (!pinchStartZoom) {
    pinchStartZoom = waveformZoom;
    const auto [s, n] = visibleSampleWindow(total);
    // Anchor fixed on the pinch's first call: window (0, 1000) with x 200 of W 800 anchors sample
    // 250.
    pinchAnchorSample = s + n * fraction(x, W);
    clearPan();
  }
  const double z = clampZoom(scale * pinchStartZoom.value_or(waveformZoom), total);
  const double n = std::max(1.0, total / z);
  const double maxStart = std::max(0.0, total - n);
  const double anchor = pinchAnchorSample.value_or(waveformCenterSample);
  const double start = std::clamp(anchor - fraction(x, W) * n, 0.0, maxStart);
  waveformZoom = z;
  waveformCenterSample = start + n * 0.5;
}

void KepWaveformViewport::settle(double total) {
  waveformZoom = clampZoom(waveformZoom, total);
  waveformCenterSample = std::clamp(waveformCenterSample, 0.0, std::max(0.0, total));
}

void KepWaveformViewport::endPinchZoom(double total) {
  clearPinch();
  clearPan();
  settle(total);
}

void KepWaveformViewport::applyPanOrDragZoom(int touchCount, double x, double y, double W, double total) {
  if (pinchStartZoom) return;
  const double fx = W > 0 ? x / W : 0;
  // A change in touch count re-anchors, so adding or lifting a finger doesn't make the window
  // jump.
  if (!panStartZoom || !panTouchCount || *panTouchCount != touchCount) {
    const auto [s, n] = visibleSampleWindow(total);
    panStartZoom = waveformZoom;
    panAnchorSample = s + n * fx;
    panAnchorY = y;
    panTouchCount = touchCount;
  }
  const double dy = y - panAnchorY.value_or(y);
  // 10-point dead zone: dy 74 gives d 64 and doubles the zoom, while dy -74 halves it.
  const double d = std::abs(dy) - 10;
  double amount = 0, sign = 1;
  if (d > 0) {
    amount = d;
    sign = dy < 0 ? -1 : 1;
  }
  const double startZoom = panStartZoom.value_or(waveformZoom);
  double z = startZoom;
  // Only a single touch zooms; more touches keep the start zoom and just pan.
  if (touchCount <= 1) {
    z = std::min(startZoom * std::pow(2.0, sign * amount / 64), maxZoom(total));
    if (!(z >= 1)) z = 1;
  }
  const double n = std::max(1.0, total / z);
  const double maxStart = std::max(0.0, total - n);
  const double anchor = panAnchorSample.value_or(waveformCenterSample);
  const double start = std::clamp(anchor - fx * n, 0.0, maxStart);
  waveformZoom = z;
  waveformCenterSample = start + n * 0.5;
}

void KepWaveformViewport::endPanOrDragZoom(double total) {
  clearPan();
  settle(total);
}

void KepWaveformViewport::resetZoom(double total) {
  waveformZoom = 1;
  clearPinch();
  clearPan();
  waveformCenterSample = std::max(0.0, total) * 0.5;
}

void KepWaveformViewport::applyWheelZoom(double deltaY, double x, double W, double total) {
  const double z0 = waveformZoom;
  const double z = clampZoom(std::pow(2.0, deltaY / 240) * z0, total);
  // Returns early when clamping leaves the zoom unchanged, so the window and any gesture anchors
  // stay untouched at the limits.
  if (!(std::abs(z - z0) > 0.0001)) return;
  const double f = fraction(x, W);
  const auto [s, oldCount] = visibleSampleWindow(total);
  const double anchor = s + oldCount * f;
  const double n = std::max(1.0, total / z);
  const double maxStart = std::max(0.0, total - n);
  const double start = std::clamp(anchor - f * n, 0.0, maxStart);
  waveformZoom = z;
  waveformCenterSample = start + n * 0.5;
  clearPinch();
  clearPan();
}

void KepWaveformViewport::reset(double selectionStart, double selectionEnd) {
  waveformZoom = 1;
  clearPinch();
  clearPan();
  waveformCenterSample = (selectionStart + selectionEnd) * 0.5;
}

}  // namespace kep
