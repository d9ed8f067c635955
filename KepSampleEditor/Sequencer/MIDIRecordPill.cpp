/*
 * Wraps one PillButton that fills this view and draws the measure-progress line over it. setConfig
 * forwards the button config and stores the progress that lineRect reads.
 */
#include "KepSampleEditor/Sequencer/MIDIRecordPill.h"

#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kep {

MIDIRecordPill::MIDIRecordPill(PillButton::Config config) {
  setIdentifier("midi-record");
  setHitTestMode(ui::HitTestMode::passThrough);
  pill_ = emplace<PillButton>(std::move(config));
  setVisualOverflow({0, 0, 4, 0});
}

void MIDIRecordPill::setConfig(PillButton::Config config, std::optional<double> measureProgress) {
  pill_->setConfig(std::move(config));
  progress_ = measureProgress;
  setNeedsLayout();
  setNeedsDisplay();
}

std::optional<ui::Rect> MIDIRecordPill::lineRect() const {
  if (!progress_) return std::nullopt;
  // Progress is clamped: 1.3 draws the full width and NaN draws nothing. On an 80-point pill, 0.25
  // gives a 20-point line.
  const double p = std::isfinite(*progress_) ? std::clamp(*progress_, 0.0, 1.0) : 0.0;
  const ui::Rect b = bounds();
  return ui::Rect{b.x, b.maxY() - 2 + 2, b.width * p, 2};
}

void MIDIRecordPill::drawOverlay(ui::Canvas& canvas) {
  // At progress 0 the line has zero width and is not drawn.
  if (auto line = lineRect(); line && line->width > 0) canvas.fillRect(*line, ui::Color::fromRGB24(0xC55B5B));
}

}  // namespace kep
