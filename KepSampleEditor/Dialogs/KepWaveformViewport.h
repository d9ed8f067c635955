#pragma once

#include <optional>
#include <utility>

namespace kep {

// The waveform editor's visible window of the sample: a zoom factor (1 shows the whole sample,
// at most 1/16 of its length so that 16 samples fill the width) and the sample at the centre, with
// the anchors of a pinch or a drag in progress. View state only; the store never sees it.
// W is the band's width in points, total the sample's length (at least 1).
struct KepWaveformViewport {
  double waveformZoom = 1;
  double waveformCenterSample = 0;
  std::optional<double> pinchStartZoom;
  std::optional<double> pinchAnchorSample;
  std::optional<double> panStartZoom;
  std::optional<double> panAnchorSample;
  std::optional<double> panAnchorY;
  std::optional<int> panTouchCount;

  static double maxZoom(double total);

  // (first visible sample, visible count).
  std::pair<double, double> visibleSampleWindow(double total) const;
  void applyPinchZoom(double scale, double x, double W, double total);
  void endPinchZoom(double total);
  // A drag: pans with the pointer; vertical motion beyond 10 points zooms (down = in).
  void applyPanOrDragZoom(int touchCount, double x, double y, double W, double total);
  void endPanOrDragZoom(double total);
  // The double click: the whole sample.
  void resetZoom(double total);
  // Zooms about the pointer by 2^(deltaY / 240).
  void applyWheelZoom(double deltaY, double x, double W, double total);
  // Whole sample, centred on the middle of the selection.
  void reset(double selectionStart, double selectionEnd);

private:
  void clearPinch() { pinchStartZoom.reset(); pinchAnchorSample.reset(); }
  void clearPan() { panStartZoom.reset(); panAnchorSample.reset(); panAnchorY.reset(); panTouchCount.reset(); }
  void settle(double total);
};

}  // namespace kep
