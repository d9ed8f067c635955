#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "platform/RunLoop.h"
#include "ui/Color.h"

namespace kep {

// A slot's pad: a rounded face that runs `action` when clicked, with a highlighted border and glow
// while active, and a blinking mode in which every blinking pad is bright and dim at the same
// instants (the phase comes from the clock). The border is a whole number of device pixels close
// to one point, from the pixel grid of KepPixelGridKey.
class KepPad : public KepButton {
public:
  static constexpr double kCornerRadius = 3.2;
  static constexpr double kBlinkPeriod = 0.55;
  static constexpr double kBlinkDimOpacity = 0.46;

  struct Config {
    ui::Color fill;
    ui::Color stroke;
    bool isActive = false;
    ui::Color activeStroke;
    bool isBlinking = false;
    std::function<void()> action;
  };

  KepPad();
  explicit KepPad(Config config);
  void update(Config config);
  const Config& config() const { return config_; }

  // Border width for a pixel grid: max(1, round(s)) / s, or 1 when s <= 0.
  static double borderWidth(double grid);
  // Opacity of a blinking pad at a clock time: bright in the first half of each period.
  static double blinkOpacity(double seconds);

protected:
  void drawButton(ui::Canvas& canvas) override;
  double contentOpacity() const override;
  void sizeChanged() override;
  void attachedToRoot() override { updateBlinking(); }
  void detachedFromRoot() override { blinkTimer_.cancel(); }
  void environmentChanged() override { setNeedsDisplay(); }

private:
  void updateBlinking();
  void scheduleNextBlink();

  Config config_;
  platform::RunLoopHandle blinkTimer_;
};

}  // namespace kep
