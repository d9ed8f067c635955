#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <functional>
#include <string>

namespace kep {

class TapButton;

// The labelled action button of the sequencer's dialogs (cancel, confirm): filled with the accent
// when it is the confirming one, or while pressed when it has a press highlight; dimmed and deaf
// while disabled.
class StepsModalActionButtonLabeled : public ui::View {
public:
  struct Config {
    std::string title;
    bool accentFill = false;
    bool enabled = true;
    bool pressHighlight = false;
    std::function<void()> action;
  };

  explicit StepsModalActionButtonLabeled(Config config);
  void setConfig(Config config);
  const Config& config() const { return config_; }
  bool isFilled() const;
  bool isPressing() const { return pressing_; }
  ui::Color fillColor() const;
  ui::Color textColor() const;
  TapButton* button() const { return button_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void onPointerWatch(const ui::PointerEvent& event, ui::PointerPhase phase) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  Config config_;
  TapButton* button_;
  bool pressing_ = false;
};

}  // namespace kep
