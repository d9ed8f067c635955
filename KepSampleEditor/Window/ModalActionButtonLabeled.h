#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Window/KepVst3DefaultActionModifier.h"
#include "ui/Color.h"

#include <string>

namespace kep {

// A dialog button: its title (12 pt bold) padded 16 points, 30 high. It is lit (accent at 85 %,
// black title) when enabled and either accent-filled or, with press highlight, held down. A
// disabled one ignores the pointer; an enabled, accent-filled one is the default button (Return).
class ModalActionButtonLabeled : public KepButton {
public:
  struct Config {
    std::string title;
    ui::Color accent;
    bool accentFill = false;
    bool enabled = true;
    bool pressHighlight = false;
    std::function<void()> action;
  };

  explicit ModalActionButtonLabeled(Config config);

  void update(Config config);
  const Config& config() const { return config_; }
  bool isLit() const;
  bool isDefaultAction() const { return defaultAction_.isEnabled(); }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;

protected:
  void drawButton(ui::Canvas& canvas) override;
  void attachedToRoot() override { defaultAction_.attached(); }
  void detachedFromRoot() override { defaultAction_.detached(); }

private:
  void runAction();

  Config config_;
  KepVst3DefaultActionModifier defaultAction_;
};

}  // namespace kep
