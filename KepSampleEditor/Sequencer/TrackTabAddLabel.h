#pragma once

#include "ui/View.h"

namespace kep {

// The face of the track strip's "+" button: a dim top-rounded tab.
class TrackTabAddLabel : public ui::View {
public:
  TrackTabAddLabel();
  void draw(ui::Canvas& canvas) override;
};

}  // namespace kep
