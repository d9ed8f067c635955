/*
 * Holds a shared sample buffer, a fractional window [startSample, endSample] and a linear gain,
 * and redraws on each update. draw hands these to the static render. render can run with a null
 * canvas, which only reports in Rendered what it would draw. At under 0.5 points per sample,
 * render draws one min/max line per column; otherwise it draws a polyline whose dots fade in as
 * points per sample rise toward 2.
 */
#include "KepSampleEditor/Dialogs/WaveformSamplesView.h"

#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {

WaveformSamplesView::WaveformSamplesView(Samples samples, double startSample, double endSample, double gainLinear) {
  setHitTestMode(ui::HitTestMode::none);
  update(std::move(samples), startSample, endSample, gainLinear);
}

void WaveformSamplesView::update(Samples samples, double startSample, double endSample, double gainLinear) {
  samples_ = std::move(samples);
  startSample_ = startSample;
  endSample_ = endSample;
  gainLinear_ = gainLinear;
  setNeedsDisplay();
}

void WaveformSamplesView::draw(ui::Canvas& canvas) {
  if (samples_) render(&canvas, *samples_, startSample_, endSample_, gainLinear_, size().width, size().height);
}

WaveformSamplesView::Rendered WaveformSamplesView::render(ui::Canvas* canvas, const std::vector<float>& samples,
                                                          double startSample, double endSample, double gainLinear,
                                                          double w, double h) {
  Rendered rendered;
  const int64_t n = static_cast<int64_t>(samples.size());
  // An empty buffer or a non-finite window draws nothing and returns all zeros.
  if (n == 0 || !std::isfinite(startSample) || !std::isfinite(endSample)) return rendered;
  // There is one column per whole point of width, at least 1; a non-finite width counts as 1.
  const int64_t columns = std::max<int64_t>(1, static_cast<int64_t>(std::floor(std::isfinite(w) ? w : 1)));
  // The first sample index is clamped into the buffer. Clamping to ±1e15 first keeps the int64
  // conversion in range.
  const int64_t s0 = std::clamp<int64_t>(static_cast<int64_t>(std::floor(std::clamp(startSample, -1e15, 1e15))), 0, n - 1);
  int64_t e = std::min<int64_t>(static_cast<int64_t>(std::ceil(std::clamp(endSample, -1e15, 1e15))), n);
  // The end index is at most n and at least s0 + 1, so at least one sample is covered.
  e = std::max(e, s0 + 1);
  const double mid = h * 0.5;
  // Points per sample, with the span counted as at least 1. Width 200 over 1000 samples gives 0.2,
  // the min/max path; over 100 samples it gives 2.
  const double pps = static_cast<double>(columns) / std::max(1.0, endSample - startSample);
  auto value = [&](int64_t i) { return std::clamp(static_cast<double>(samples[i]) * gainLinear, -1.0, 1.0); };

  if (pps < 0.5) {
    ui::Path path;
    const double span = static_cast<double>(e - s0);
    for (int64_t i = 0; i < columns; ++i) {
      // Column i covers samples [a, b). With 1000 samples in 200 columns, each covers 5, so column
      // 3 starts 15 samples after s0.
      const int64_t a = s0 + static_cast<int64_t>(std::floor(static_cast<double>(i) / columns * span));
      int64_t b = s0 + static_cast<int64_t>(std::floor(static_cast<double>(i + 1) / columns * span));
      // b is raised to a + 1 and capped at e. Since a < e, every column reads at least one sample.
      b = std::min(std::max(a + 1, b), e);
      // lo and hi start inverted; because values lie within ±1, the first sample sets both.
      float lo = 1, hi = -1;
      for (int64_t k = a; k < b; ++k) {
        const float v = static_cast<float>(value(k));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      const double x = static_cast<double>(i) + 0.5;
      // y = mid − v·mid, so +1 maps to the top (0) and −1 to the bottom (h).
      path.moveTo({x, mid - hi * mid}).lineTo({x, mid - lo * mid});
      ++rendered.minMaxLines;
    }
    if (canvas) canvas->stroke(path, ui::Color::white(0.45), ui::StrokeStyle::centered(1));
    return rendered;
  }

  std::vector<ui::Point> points;
  // One extra sample on each side, where the buffer has it, lets the line run past the window's
  // edges.
  const int64_t first = std::max<int64_t>(0, s0 - 1);
  const int64_t last = std::min(e, n - 1);
  points.reserve(static_cast<size_t>(std::max<int64_t>(0, last - first + 1)));
  ui::Path line;
  for (int64_t i = first; i <= last; ++i) {
    // x is measured from the fractional start, so the first point can lie left of 0.
    const ui::Point p{(static_cast<double>(i) - startSample) * pps, mid - value(i) * mid};
    if (points.empty()) line.moveTo(p);
    else line.lineTo(p);
    points.push_back(p);
  }
  rendered.points = static_cast<int>(points.size());
  if (canvas) canvas->stroke(line, ui::Color::white(0.18), ui::StrokeStyle::centered(1));
  // Dots fade in with pps: 0.5 gives alpha 0, 1.25 gives 0.5, and 2 or more gives 1. At 1.25 the
  // side is 1.25 and the opacity 0.225.
  const double a = (pps - 0.5) / 1.5;
  if (a > 0) {
    const double alpha = std::min(1.0, a);
    const double side = 1 + alpha * 0.5;
    rendered.dotOpacity = alpha * 0.45;
    rendered.dotSize = side;
    if (canvas) {
      ui::Path dots;
      for (const ui::Point& p : points) dots.addRect({p.x - side / 2, p.y - side / 2, side, side});
      canvas->fill(dots, ui::Color::white(alpha * 0.45));
    }
  }
  return rendered;
}

}  // namespace kep
