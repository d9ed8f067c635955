#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace kep {

class TapButton;

// The step editor rows' standard button: a flat cell with a one-line caption or a symbol, lit when
// active, with an optional progress fill, a thin line at its top edge and one at its bottom edge,
// and a highlight while pressed. It acts on release (a tap within 14 points of the press).
class GridButton : public ui::View {
public:
  struct Config {
    std::optional<std::string> label;
    std::optional<std::string> systemIcon;
    bool active = false;
    std::optional<double> progress;
    std::optional<ui::Color> activeColor;
    bool pressHighlight = false;
    std::optional<double> width;
    std::optional<ui::Color> topIndicatorColor;
    std::optional<ui::Color> presenceIndicatorColor;
    std::function<void()> action;
  };

  explicit GridButton(Config config);
  void setConfig(Config config);
  const Config& config() const { return config_; }

  bool isPressing() const { return pressing_; }
  bool isLit() const;
  struct Colors {
    ui::Color text, background, fill, progress, border;
  };
  // The colours of the current state (text is the lit text colour while lit).
  Colors colors() const;
  TapButton* button() const { return button_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerWatch(const ui::PointerEvent& event, ui::PointerPhase phase) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  Config config_;
  TapButton* button_;
  bool pressing_ = false;
};

}  // namespace kep
