#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kep {

class LiveCCKnobCaptureView;

// A live controller knob of the performance dialog: a 270-degree dial of 0..127 with its caption,
// turned by a vertical drag (measured from where the press went down, about 2.2 points per step)
// or the wheel (fractions of a step carried between events). Every new value goes to onChange.
class PerformanceLiveCCKnob : public ui::View {
public:
  struct Config {
    std::string label;
    int64_t value = 0;
    ui::Color tint;
    std::function<void(int64_t)> onChange;
    double size = 52;
    double lineWidth = 2.8;
    double dragSensitivity = 0.45;
    double wheelPreciseSensitivity = 0.15;
    double wheelLineSensitivity = 1.5;
  };

  explicit PerformanceLiveCCKnob(Config config);

  // A new build by the owner: the value, tint and callback change; the gesture state stays.
  void update(Config config);
  const Config& config() const { return config_; }
  std::optional<int64_t> dragStartValue() const { return dragStartValue_; }
  double wheelStepCarry() const { return wheelStepCarry_; }
  LiveCCKnobCaptureView* capture() const { return capture_; }
  // The pointer's angle in degrees clockwise from straight up for a value.
  static double pointerAngle(int64_t value);

  // The capture's reports.
  void dragStart();
  void dragMove(double distance);
  void dragEnd();
  void scroll(double delta, bool precise);

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

private:
  Config config_;
  std::optional<int64_t> dragStartValue_;
  double wheelStepCarry_ = 0;
  LiveCCKnobCaptureView* capture_ = nullptr;
};

}  // namespace kep
