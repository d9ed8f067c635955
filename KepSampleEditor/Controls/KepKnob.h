#pragma once

#include "KepSampleEditor/Controls/KepIntValueControl.h"
#include "ui/Color.h"

#include <optional>
#include <string>

namespace kep {

class KepLayerView;

// The large rotary control: a caption over a dial that sweeps 280 degrees, with tick dots, a
// pointer and an optional modulation arc. Turned by a vertical drag (240 points for the whole
// range, 1920 with Shift), by the wheel, and reset by a double click whose meaning is the
// caller's. Its frame is 33 x 46.8 points; colours come from the theme in KepThemeKey.
class KepKnob : public KepIntValueControl {
public:
  static constexpr double kWidth = 33;
  static constexpr double kHeight = 46.8;
  static constexpr double kDialSize = 28.8;
  static constexpr double kCaptionHeight = 10;
  static constexpr double kSpacing = 8;
  static constexpr double kTickRadius = 18.72;
  static constexpr double kHitScale = 1.4;

  struct Config {
    std::string label;
    int value = 0;
    KepIntRange range{0, 100};
    ui::Color color;         // dial body
    ui::Color pointerColor;  // pointer
    int markerCount = 11;
    int modulation = 0;  // in value units; 0 hides the arc
    Callbacks callbacks;
  };

  KepKnob();
  explicit KepKnob(Config config);
  // The caller's values, colours and closures; the knob redraws with them.
  void update(Config config);
  const Config& config() const { return config_; }

  // Clockwise from twelve o'clock: -140 at the lower limit, +140 at the upper one (not clamped).
  static double clockAngle(double value, const KepIntRange& range);
  // The dial's square in the knob's coordinates.
  ui::Rect dialRect() const;
  // The modulation arc as clock angles (from, to), or nothing when it is hidden.
  std::optional<std::pair<double, double>> modulationArc() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  double dragSteps(ui::Point translation, bool shift) const override;
  double wheelSteps(double deltaY, bool shift) const override;
  ui::Rect wheelArea() const override { return dialRect(); }
  void valueDidChange() override;
  void environmentChanged() override { refresh(); }

private:
  void refresh();

  Config config_;
  KepLayerView* arc_ = nullptr;
};

}  // namespace kep
