#pragma once

#include "KepSampleEditor/Controls/KepIntValueControl.h"

#include <string>

namespace kep {

// The numeric field of the controls row: a small dark panel showing an integer with at least two
// digits in a seven-segment face, large or small. A vertical drag moves one step per 11 points,
// the wheel one step per 33 units of delta; Shift changes neither. A double click means what the
// caller makes it mean. The panel fills the caller's frame.
class KepSegDisplay : public KepIntValueControl {
public:
  // The bundled seven-segment face.
  static constexpr const char* kFontFamily = "DSEG7Classic-Regular";

  struct Config {
    int value = 0;
    KepIntRange range{0, 99};
    bool big = false;  // 16.6-point digits instead of 9.1
    Callbacks callbacks;
  };

  KepSegDisplay();
  explicit KepSegDisplay(Config config);
  void update(Config config);
  bool big() const { return big_; }

  // "%02d" of the value: 7 gives "07", -1 gives "-1".
  static std::string digitsText(int value);
  double fontSize() const { return big_ ? 16.6 : 9.1; }
  double kerning() const { return big_ ? 1.8 : 1.0; }

  void draw(ui::Canvas& canvas) override;

protected:
  double dragSteps(ui::Point translation, bool shift) const override;
  double wheelSteps(double deltaY, bool shift) const override;

private:
  bool big_ = false;
};

}  // namespace kep
