#pragma once

#include "KepSampleEditor/Controls/KepIntValueControl.h"

namespace kep {

// The small rotary control: a plain dial with a short pointer over the large knob's 280-degree
// sweep, edited exactly like the large knob. It has no caption (KepMiniKnobLabel is placed beside
// it) and no frame of its own: the dial fills the frame the caller gives it (14 x 14 in the
// sampler window). Dimmed, it draws at opacity 0.35 and still takes input.
class KepMiniKnob : public KepIntValueControl {
public:
  static constexpr double kDimmedOpacity = 0.35;

  struct Config {
    int value = 0;
    KepIntRange range{0, 100};
    bool dimmed = false;
    Callbacks callbacks;
  };

  KepMiniKnob();
  explicit KepMiniKnob(Config config);
  void update(Config config);
  bool dimmed() const { return dimmed_; }

  // The dial's circle: the largest one centred in the frame.
  ui::Rect dialRect() const;

  void draw(ui::Canvas& canvas) override;

protected:
  double dragSteps(ui::Point translation, bool shift) const override;
  double wheelSteps(double deltaY, bool shift) const override;
  void valueDidChange() override { setNeedsDisplay(); }
  void sizeChanged() override;

private:
  void refreshShape();

  bool dimmed_ = false;
};

}  // namespace kep
