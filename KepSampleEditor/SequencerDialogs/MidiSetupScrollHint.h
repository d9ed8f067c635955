#pragma once

#include "ui/StackView.h"

namespace kep {

// "Scroll down to view more" over a downward arrow, in muted grey, 50 points below the text above.
class MidiSetupScrollHint : public ui::StackView {
public:
  MidiSetupScrollHint();
};

}  // namespace kep
