#pragma once

#include "ui/View.h"

#include <functional>
#include <optional>

namespace kep {

// The top bar's master volume knob: a small dial whose pointer sweeps 280 degrees over -48 to
// +12 dB (0 dB straight up). A vertical drag moves it `dragSensitivity` of its travel per point
// (up raises the level) and reports the level on every move; a double click reports 0 dB. The
// knob shows the caller's value between drags and follows the pointer during one. The face is
// `size` points across, centred; the whole frame takes the gestures.
class TopBarVolumeKnob : public ui::View {
public:
  struct Config {
    // The current level in dB, read when drawing and when a drag starts.
    std::function<int()> value;
    std::function<void(int)> onChange;
    double size = 16;
    double dragSensitivity = 0.005;
  };

  explicit TopBarVolumeKnob(Config config);
  void update(Config config);

  // Knob position (0...1) to whole decibels, halves away from zero: 0 -> -48, 0.5 -> 0, 1 -> +12.
  static int knobToDecibels(double position);
  // The inverse on whole decibels: -6 -> 0.38281, +6 -> 0.75.
  static double decibelsToKnobNorm(int db);

  // The position shown: the drag's while dragging, else the value's; within 0...1.
  double displayNorm() const;
  // Clockwise rotation of the face from twelve o'clock, in degrees.
  double rotationDegrees() const { return displayNorm() * 280 - 140; }
  std::optional<double> dragStartNorm() const { return dragStartNorm_; }
  std::optional<double> dragDisplayNorm() const { return dragDisplayNorm_; }

  // The gesture rules. `translationY` is the drag's vertical movement since the press.
  void dragChanged(double translationY);
  void dragEnded();
  void doubleTapped();

  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override { dragEnded(); }

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  int currentValue() const { return config_.value ? config_.value() : 0; }

  Config config_;
  std::optional<double> dragStartNorm_;
  std::optional<double> dragDisplayNorm_;
  ui::Point pressStart_;
};

}  // namespace kep
