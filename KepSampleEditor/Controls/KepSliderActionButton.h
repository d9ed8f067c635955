#pragma once

#include "KepSampleEditor/Controls/KepButton.h"

#include <optional>
#include <string>

namespace kep {

// The small mode button beside a slider (the loop mode). It shows `modulatedLabel` in the
// modulation colour when one is given, else `label`; in its active mode its border lights.
class KepSliderActionButton : public KepButton {
public:
  static constexpr double kCornerRadius = 1.6;

  struct Config {
    std::string label;
    bool isActiveMode = false;
    std::optional<std::string> modulatedLabel;
    std::function<void()> action;
  };

  KepSliderActionButton();
  explicit KepSliderActionButton(Config config);
  void update(Config config);
  const Config& config() const { return config_; }
  const std::string& shownText() const { return config_.modulatedLabel ? *config_.modulatedLabel : config_.label; }
  // The colour of the glow in the active mode: the border colour made opaque, at 0.28.
  ui::Color glowColor() const;

protected:
  void drawButton(ui::Canvas& canvas) override;
  void sizeChanged() override { clipToRoundedBounds(kCornerRadius); }

private:
  Config config_;
};

}  // namespace kep
