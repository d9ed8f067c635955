/*
 * Derives the note pool grid's cell width from the viewport. It clamps the panel width, subtracts
 * a fixed margin, and splits what remains into kColumns cells with kSpacing between them. It also
 * gives column counts for the gaps in the pattern and track rows.
 */
#include "KepSampleEditor/SequencerDialogs/NotesPoolGrid.h"

#include <algorithm>
#include <cmath>

namespace kep {

NotesPoolGrid NotesPoolGrid::forViewport(double viewportWidth) {
  NotesPoolGrid g;
  // A NaN viewport is treated as 360, and any width is then clamped to 360…1080.
  const double v = std::isnan(viewportWidth) ? 360.0 : viewportWidth;
  g.panelWidth = std::clamp(v, 360.0, 1080.0);
  // Negative remainders are floored at zero, so cell is never negative.
  g.width = std::max(g.panelWidth - 36, 0.0);
  g.cell = std::max(g.width - kSpacing * static_cast<double>(kColumns - 1), 0.0) / static_cast<double>(kColumns);
  return g;
}

double NotesPoolGrid::span(int64_t columns) const {
  if (columns < 1) return 0;
  // A span of n columns is n cells plus the n - 1 gaps between them, so span(1) equals cell, and
  // counts below 1 give 0.
  return static_cast<double>(columns) * cell + static_cast<double>(columns - 1) * kSpacing;
}

int64_t NotesPoolGrid::gapBeforeSwitch() {
  return std::max<int64_t>(8 - kAutoResyncSpan, 0) + kPatternTrackSpan - kPatternHeaderSpan;
}

int64_t NotesPoolGrid::gapAfterSwitch() {
  // The gap after the switch is what is left of the row once the header span, the non-negative gap
  // before, and the auto-resync span are taken out; it is floored at zero.
  return std::max<int64_t>(kColumns - (kPatternHeaderSpan + std::max<int64_t>(gapBeforeSwitch(), 0)) - kAutoResyncSpan, 0);
}

int64_t NotesPoolGrid::trackRowTrailingGap() { return kColumns - kPatternTrackSpan - 8; }

}  // namespace kep
