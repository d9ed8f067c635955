#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "ui/Color.h"

#include <string>

namespace kep {

// The mute or solo button: a bold label on the theme's button colours, or on the caller's active
// colours while active. It does not know whether it mutes or solos.
class KepMSButton : public KepButton {
public:
  static constexpr double kCornerRadius = 2;

  struct Config {
    std::string label;
    bool isActive = false;
    ui::Color activeColor;
    ui::Color activeBorderColor;
    std::function<void()> action;
  };

  KepMSButton();
  explicit KepMSButton(Config config);
  void update(Config config);
  const Config& config() const { return config_; }

protected:
  void drawButton(ui::Canvas& canvas) override;
  void sizeChanged() override { clipToRoundedBounds(kCornerRadius); }

private:
  Config config_;
};

}  // namespace kep
