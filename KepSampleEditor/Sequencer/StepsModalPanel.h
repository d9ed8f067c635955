#pragma once

#include "KepSampleEditor/Window/ModalPanel.h"

namespace kep {

// The frame around every sequencer dialog's content: stacked leading, 14 points apart, padded 18
// points, exactly `width` wide, on the background with a 1-point border on a continuous rounded
// rectangle of radius 10, clipped to it. The sampler window's dialog panel has the same geometry.
class StepsModalPanel : public ModalPanel {
public:
  StepsModalPanel(double width, ui::Color background, ui::Color borderColor);
};

}  // namespace kep
