#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <functional>

namespace kep {

class TapButton;

// "App play": starts and stops the sequencer's own playback; lit in the sequencer's default accent
// while it runs.
class AppPlayToggleButton : public ui::View {
public:
  static constexpr const char* kTitle = "App play";

  AppPlayToggleButton(bool isRunning, std::function<void()> action);
  void setRunning(bool running);
  void setAction(std::function<void()> action);
  bool isRunning() const { return running_; }
  ui::Color fillColor() const;
  ui::Color textColor() const;
  TapButton* button() const { return button_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  bool running_;
  TapButton* button_;
};

}  // namespace kep
