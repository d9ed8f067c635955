#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "ui/Color.h"

#include <string>

namespace kep {

// An action button whose colours, enabled state and armed state all come from the caller (COPY,
// CLEAR, LOAD, SAVE). Its label stays on one line at its natural width and is cut at the button's
// edge. Armed, a white veil lies over it; disabled, it fades to 0.42, greys its text and ignores
// clicks.
class KepLoadButton : public KepButton {
public:
  static constexpr double kCornerRadius = 2.4;
  static constexpr double kDisabledOpacity = 0.42;
  static constexpr ui::Color kDisabledTextColor = ui::Color::fromBytes(118, 121, 125);

  struct Config {
    std::string label;
    ui::Color fill;
    ui::Color stroke;
    ui::Color textColor;
    bool enabled = true;
    bool isArmed = false;
    std::function<void()> action;
  };

  KepLoadButton();
  explicit KepLoadButton(Config config);
  void update(Config config);
  const Config& config() const { return config_; }

protected:
  void drawButton(ui::Canvas& canvas) override;
  void sizeChanged() override { clipToRoundedBounds(kCornerRadius); }

private:
  Config config_;
};

}  // namespace kep
