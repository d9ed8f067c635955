#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace kep {

class RecordOutlineIcon;
class TapButton;

// A rounded label button of the sequencer's top bar and scene row: an active fill, or a progress
// bar growing from one edge, and an optional record dot before the text. Colours follow the
// sequencer palette, or the theme's button palette under KepUsesThemeButtonColorsKey. Without an
// action the pill is a label only.
class PillButton : public ui::View {
public:
  struct Config {
    std::string text;
    bool active = false;
    std::optional<double> progress;
    ui::Color accentColor = ui::Color::fromRGB24(0xCBCACB);
    bool progressFromTrailing = false;
    bool showsRecordIcon = false;
    ui::Color recordIconFillColor = ui::Color::fromRGB24(0xFF3B30);
    double recordIconFillOpacity = 1;
    bool allowSecondaryTouches = false;
    std::function<void()> action;
  };

  explicit PillButton(Config config);
  void setConfig(Config config);
  const Config& config() const { return config_; }

  struct Colors {
    ui::Color base, activeFill, border, mutedText, brightText;
  };
  Colors colors() const;
  ui::Color textColor() const;
  // The progress bar in the face's coordinates, none when no bar is drawn.
  std::optional<ui::Rect> progressBar(const ui::Rect& face) const;
  TapButton* button() const { return button_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  Config config_;
  RecordOutlineIcon* dot_ = nullptr;
  TapButton* button_ = nullptr;
};

}  // namespace kep
