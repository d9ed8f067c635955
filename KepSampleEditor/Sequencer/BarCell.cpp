/*
 * Draws one step of a tall lane as rounded, dot-textured bars in the accent colour. Beneath them
 * it can draw a band grid, probability labels and a centre line for bipolar lanes. The static
 * gridLines and bars work out all geometry against the inset size, so tests can check it without
 * drawing. draw() translates into the inset area and uses those same functions. The view takes no
 * hits.
 */
#include "KepSampleEditor/Sequencer/BarCell.h"

#include "KepSampleEditor/Sequencer/DotTexture.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/StepGridFunctions.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

namespace {

constexpr uint32_t kBarCellBorderFallback = 0x232323FF;
constexpr uint32_t kBarCellMutedFallback = 0x6B6B70FF;
constexpr ui::Color kBarCellCentreLine{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};
constexpr double kBarRadius = 2;
constexpr double kDotSpacing = 3;
constexpr double kDotDiameter = 1.3;
constexpr int kProbabilityLevels = 7;

// The count of distinct values in the lane, min..max inclusive.
double valueCount(const LaneConfig& c) { return static_cast<double>(c.max - c.min + 1); }

ui::Rect centredRect(double cx, double cy, double w, double h) { return {cx - w / 2, cy - h / 2, w, h}; }

}  // namespace

BarCell::BarCell(Model model) : model_(std::move(model)) { setHitTestMode(ui::HitTestMode::none); }

bool BarCell::showsProbabilityLabels(const Model& m) {
  // Labels appear only for the probability lane's exact 0..6 block layout, which matches the seven
  // levels drawn.
  return m.laneKind == LaneKind::probability && m.config.min == 0 && m.config.max == 6 && m.config.block;
}

std::vector<double> BarCell::gridLines(const Model& m, ui::Size inner) {
  std::vector<double> lines;
  const LaneConfig& c = m.config;
  // The grid shows only when the value count is within the threshold; with the default 12, a
  // 0..127 lane gets none.
  if (m.gridThreshold < c.max - c.min + 1) return lines;
  const int64_t span = c.max - c.min;
  // Block lanes get one band per value, so span + 1 bands; other lanes split into span parts. E.g.
  // a 0..6 block lane gives 7 bands and 6 lines, and a 0..1 bar lane gives no lines.
  const int64_t n = c.block ? span + 1 : (span < 2 ? 1 : span);
  for (int64_t i = 1; i < n; ++i) lines.push_back(inner.height / static_cast<double>(n) * static_cast<double>(i));
  return lines;
}

std::vector<ui::Rect> BarCell::bars(const Model& m, ui::Size inner) {
  const LaneConfig& c = m.config;
  const double w = inner.width;
  const double h = inner.height;
  std::vector<ui::Rect> result;
  if (c.max <= c.min) return result;  // no lane has an empty range; draw nothing rather than divide by it
  if (c.block) {
    const double band = h / valueCount(c);
    std::vector<int64_t> values =
        m.blockValues && !m.blockValues->empty() ? *m.blockValues : std::vector<int64_t>{m.value};
    for (int64_t& v : values) v = std::clamp(v, c.min, c.max);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    for (int64_t v : values) {
      // The band centre counts up from the bottom; e.g. h 70 over 0..6 gives band 10, so v 2 gives
      // cy 70 − 25 = 45, with a block 6 high after the gap.
      const double cy = h - (static_cast<double>(v - c.min) + 0.5) * band;
      result.push_back(centredRect(w / 2, cy, w, std::max(0.0, band - kBlockGap)));
    }
    return result;
  }
  const double value = static_cast<double>(m.value);
  if (c.bipolar) {
    const double half = h / 2;
    if (value < 0) {
      // Negative values hang below the centre, scaled by min; positive ones rise above it, scaled
      // by max. E.g. −12..12, h 100, value −6 gives height 25 from y 50 to 75.
      const double height = c.min < 0 ? std::max(0.0, value / static_cast<double>(c.min) * half) : 0;
      result.push_back(centredRect(w / 2, half + height / 2, w, height));
    } else {
      const double height = c.max > 0 ? std::max(0.0, value / static_cast<double>(c.max) * half) : 0;
      result.push_back(centredRect(w / 2, half - height / 2, w, height));
    }
    return result;
  }
  // The height is proportional to the distance from min; e.g. 0..127 with h 100 and value 127
  // fills the height, and values below min give zero.
  const double height = std::max(0.0, (value - static_cast<double>(c.min)) / static_cast<double>(c.max - c.min) * h);
  result.push_back(centredRect(w / 2, h - height / 2, w, height));
  return result;
}

void BarCell::draw(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect inner = bounds().inset(kInset, kInset);
  if (inner.isEmpty()) return;
  ui::Canvas::Scope scope(canvas);
  canvas.translate(inner.x, inner.y);
  const ui::Size size = inner.size();

  const ui::Color gridColor = sequencerThemeColor(theme, KepThemeColor::stepsBorder, kBarCellBorderFallback).opacity(0.7);
  for (double y : gridLines(model_, size)) {
    canvas.drawLine({0, y}, {size.width, y}, gridColor, ui::StrokeStyle::centered(1));
  }

  if (showsProbabilityLabels(model_)) {
    ui::TextStyle style;
    style.font = ui::Font::system(9);
    style.tabularDigits = true;
    style.color = sequencerThemeColor(theme, KepThemeColor::stepsMuted, kBarCellMutedFallback).opacity(0.2);
    const double row = size.height / kProbabilityLevels;
    // The top row shows the highest level, so row 0 is labelled 6.
    for (int i = 0; i < kProbabilityLevels; ++i) {
      canvas.drawText(probabilityLevelLabel(kProbabilityLevels - 1 - i), style, {0, row * i, size.width, row},
                      ui::TextAlignment::center);
    }
  }

  if (model_.config.bipolar) canvas.fillRect({0, size.height / 2 - 0.5, size.width, 1}, kBarCellCentreLine);

  const auto barRects = bars(model_, size);
  // The lane background is filled only when the theme defines that colour.
  const auto background = theme.colors.find(KepThemeColor::sequencerEventsBg);
  const bool grouped = model_.eventOpacity < 1;
  // Below full opacity, the bars are drawn into one group composited at eventOpacity, so fills,
  // dots and outlines fade together.
  if (grouped) canvas.beginGroup();
  for (const ui::Rect& bar : barRects) {
    // A bar of no height shows nothing, not even its outline.
    if (bar.isEmpty()) continue;
    {
      ui::Canvas::Scope clip(canvas);
      // The clip keeps the fill and dots inside the rounded shape. The scope ends before the
      // outline, whose centred stroke falls half outside the bar.
      canvas.clipRoundedRect(bar, kBarRadius, ui::CornerStyle::continuous);
      if (background != theme.colors.end()) canvas.fillRect(bar, colorFromRGBA(background->second));
      DotTexture::drawDots(canvas, bar, model_.accent, kDotSpacing, kDotDiameter);
    }
    canvas.strokeRoundedRect(bar, kBarRadius, model_.accent.opacity(0.5), ui::StrokeStyle::centered(1),
                             ui::CornerStyle::continuous);
  }
  if (grouped) canvas.endGroup(std::max(0.0, model_.eventOpacity));
}

}  // namespace kep
