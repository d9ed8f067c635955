#pragma once

#include "KepSampleEditor/Sequencer/LaneConfig.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

// One step of a tall lane: a bar from the bottom (velocity, length), a bar up or down from a
// centre line (octave, controllers) or blocks standing in value bands (notes of a chord,
// probability levels), over a band grid for lanes with few values. Draws only; the strip's
// capture above it takes the input.
class BarCell : public ui::View {
public:
  struct Model {
    int64_t value = 0;
    LaneConfig config;
    std::optional<LaneKind> laneKind;
    ui::Color accent;
    double eventOpacity = 1;
    // Several values drawn as blocks in one step (a chord); block configurations only.
    std::optional<std::vector<int64_t>> blockValues;
    // The band grid shows only for lanes with at most this many distinct values.
    int64_t gridThreshold = 12;
  };

  static constexpr double kInset = 2;
  static constexpr double kBlockGap = 4;

  explicit BarCell(Model model);
  const Model& model() const { return model_; }

  // Geometry inside the inset area of the given size, for drawing and for tests.
  // The y positions of the band grid's lines (none when the grid is not drawn).
  static std::vector<double> gridLines(const Model& model, ui::Size inner);
  // The bars, in the inset area's coordinates.
  static std::vector<ui::Rect> bars(const Model& model, ui::Size inner);
  static bool showsProbabilityLabels(const Model& model);

  void draw(ui::Canvas& canvas) override;

private:
  Model model_;
};

}  // namespace kep
