#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "ui/Color.h"

#include <optional>
#include <string>

namespace kep {

// A button of a file dialog's header row (close, Save): a symbol (system 9 semibold) and a text
// (system 11.2 semibold) ten points apart, padded 16 on both sides, at least 81 x 30, on a fill
// with corner radius 3 and an optional border.
class KepDialogHeaderButton : public KepButton {
public:
  struct Config {
    std::string symbol;
    std::string text;
    ui::Color color;
    ui::Color fill;
    std::optional<ui::Color> border;
  };

  KepDialogHeaderButton(Config config, std::function<void()> action);
  // The header's close button.
  static std::unique_ptr<KepDialogHeaderButton> close(std::function<void()> action);

  const Config& config() const { return config_; }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;

protected:
  void drawButton(ui::Canvas& canvas) override;

private:
  Config config_;
};

}  // namespace kep
