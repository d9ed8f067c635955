#pragma once

#include "ui/View.h"

#include <memory>
#include <vector>

namespace kep {

// A window of a mono sample drawn into the frame. Dense windows (more than two samples per point)
// draw one vertical min/max line per point column; sparse ones a thin line through the samples
// with a dot on each that fades in from 0.5 to 2 points per sample. Values are scaled by the gain
// and drawn within −1…1.
class WaveformSamplesView : public ui::View {
public:
  using Samples = std::shared_ptr<const std::vector<float>>;

  // What one rendering drew.
  struct Rendered {
    int minMaxLines = 0;
    int points = 0;  // points of the sample line
    double dotOpacity = 0;
    double dotSize = 0;
  };

  WaveformSamplesView(Samples samples, double startSample, double endSample, double gainLinear);
  void update(Samples samples, double startSample, double endSample, double gainLinear);

  static Rendered render(ui::Canvas* canvas, const std::vector<float>& samples, double startSample, double endSample,
                         double gainLinear, double w, double h);

  void draw(ui::Canvas& canvas) override;

private:
  Samples samples_;
  double startSample_;
  double endSample_;
  double gainLinear_;
};

}  // namespace kep
