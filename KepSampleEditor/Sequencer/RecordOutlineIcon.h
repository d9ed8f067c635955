#pragma once

#include "ui/Color.h"
#include "ui/View.h"

namespace kep {

// The record dot of a pill: a filled circle in its colour at its opacity (clamped to 0..1).
class RecordOutlineIcon : public ui::View {
public:
  RecordOutlineIcon(ui::Color color, double opacity);
  void set(ui::Color color, double opacity);
  ui::Color drawnColor() const;

  ui::Size sizeThatFits(const ui::ProposedSize&) override { return {9, 9}; }
  void draw(ui::Canvas& canvas) override;

private:
  ui::Color color_;
  double opacity_;
};

}  // namespace kep
