#pragma once

#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace kep {

// GAIN of the waveform editor: the label and a 96 x 30 box showing the gain as "%+d dB". Dragging
// the box up raises the gain one dB per pixelsPerStep points (−12…12); a double tap sets 0 dB.
// Every change goes to onCommit; the owner passes the new value back.
class WaveformGainField : public ui::View {
public:
  static constexpr double kDoubleTapInterval = 0.35;
  static constexpr double kTapDistance = 8;

  WaveformGainField(int value, std::optional<double> labelWidth, std::function<void(int)> onCommit, double pixelsPerStep);

  void setValue(int value);
  int value() const { return value_; }
  std::string valueText() const;
  // The value box, in the field's coordinates.
  ui::Rect valueBox() const;

  // The gesture rules: dy is the drag's vertical movement (up is negative), distance its length.
  void dragChanged(double dy);
  void dragEnded(double distance, double now);
  std::optional<int> dragStartValue() const { return dragStartValue_; }
  bool transactionActive() const { return transactionActive_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;
  bool containsPoint(ui::Point local) const override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

private:
  double labelColumnWidth() const;

  int value_;
  std::optional<double> labelWidth_;
  std::function<void(int)> onCommit_;
  double pixelsPerStep_;
  std::optional<int> dragStartValue_;
  bool transactionActive_ = false;
  std::optional<double> lastTapEndTime_;
  ui::Point pressStart_;
};

}  // namespace kep
