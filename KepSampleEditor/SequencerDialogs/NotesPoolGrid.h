#pragma once

#include <cstdint>

namespace kep {

// The column grid that every row of the note pool dialog lies on, from the width the modal layer
// gives the dialog.
struct NotesPoolGrid {
  static constexpr int64_t kColumns = 13;
  static constexpr double kSpacing = 8;
  static constexpr int64_t kProgressionSpan = 2;
  static constexpr int64_t kResolutionSpan = 2;
  static constexpr double kResolutionInset = 6;
  static constexpr int64_t kPatternTrackSpan = 1;
  static constexpr int64_t kPatternHeaderSpan = 3;
  static constexpr int64_t kAutoResyncSpan = 2;

  double panelWidth = 360;
  double width = 324;  // W: the panel less its padding
  double cell = 0;     // c: one column

  static NotesPoolGrid forViewport(double viewportWidth);
  // The width of n columns with the gaps between them; 0 for n < 1.
  double span(int64_t columns) const;

  // Columns of the scene pattern section: before and after the "Auto resync" switch, and after the
  // eight pattern buttons of a track row.
  static int64_t gapBeforeSwitch();
  static int64_t gapAfterSwitch();
  static int64_t trackRowTrailingGap();
};

}  // namespace kep
