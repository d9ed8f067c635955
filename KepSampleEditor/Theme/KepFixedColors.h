#pragma once

#include "KepSampleEditor/Theme/KepColor.h"

#include <cstdint>
#include <vector>

namespace kep {

// Colours of the sequencer's views and the sampler window's prompts that no theme changes, and
// the accents of the default sequencer skin. Each is made once, on first use.
class KepFixedColors {
public:
  static const KepColor& seqPanelBg();       // #141518
  static const KepColor& seqBorder();        // #232323
  static const KepColor& seqCellBg();        // #1C1C20
  static const KepColor& seqRaisedBg();      // #26262B
  static const KepColor& seqText();          // #D0D0D3
  static const KepColor& seqMutedText();     // #6B6B70
  static const KepColor& seqBrightText();    // #D0D0D3
  static const KepColor& seqRecordRed();     // record state of the sequencer's top bar
  static const KepColor& seqLiveCCYellow();  // live controller section of the performance dialog
  static const KepColor& seqStripLineRed();  // the one-point line of the step strip

  // The default skin's global accent and its track accents, in order.
  static const KepColor& seqAccent();
  static const std::vector<KepColor>& seqTrackAccents();
  // The default of the sequencer's accent: the first track accent, or the global accent when
  // the skin lists none.
  static const KepColor& defaultTrackAccent();

  // The builders behind the skin colours.
  static std::vector<KepColor> trackAccentColors(const std::vector<int64_t>& hexes);
  static KepColor firstTrackAccent(const std::vector<KepColor>& trackAccents,
                                   const KepColor& globalAccent);
};

} // namespace kep
