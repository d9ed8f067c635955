#pragma once

#include "KepSampleEditor/Controls/KepButton.h"

namespace kep {

class KepKnobTheme;

// The top-bar buttons that show a state in their colours: the MIDI-capture toggle (a small
// keyboard), the step-record toggle "Rec", the solo-off button "S" and "Exit MIDI Learn". They
// share the top-bar chrome (theme radius, 1-point inside border) without any press styling.
class KepTopBarStateButton : public KepButton {
public:
  enum class Kind { midiCapture, rec, solo, exitMidiLearn };

  struct Colors {
    ui::Color content;
    ui::Color background;
    ui::Color border;
  };

  KepTopBarStateButton(Kind kind, std::function<void()> action);

  Kind kind() const { return kind_; }
  void setOn(bool on);
  bool isOn() const { return on_; }
  // The colours for a kind and state in a theme.
  static Colors colors(Kind kind, bool on, const KepKnobTheme& theme);
  // The off-state dot of "Rec": the lit border's colour made opaque, at 70 %.
  static ui::Color recDotColor(bool on, const KepKnobTheme& theme);

protected:
  void drawButton(ui::Canvas& canvas) override;
  void environmentChanged() override { setNeedsDisplay(); }

private:
  Kind kind_;
  bool on_ = false;
};

}  // namespace kep
