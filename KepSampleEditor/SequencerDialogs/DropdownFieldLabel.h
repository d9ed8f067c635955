#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace kep {

// The face of a menu field in the sequencer's dialogs: its text (one line, semibold, truncated at
// the tail), a flexible gap and a "chevron.down", padded 10 points left and right, 32 high, on its
// background with a 1-point #232323 border on a rounded rectangle of radius 4.
class DropdownFieldLabel : public ui::View {
public:
  struct Config {
    std::string text;
    ui::Color textColor;
    ui::Color chevronColor;
    std::optional<double> width;
    double fontSize = 13;
    double chevronSize = 10;
    ui::Color background;
  };

  explicit DropdownFieldLabel(Config config);
  void update(Config config);
  const Config& config() const { return config_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  Config config_;
};

}  // namespace kep
