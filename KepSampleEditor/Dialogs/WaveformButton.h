#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "ui/Font.h"

#include <string>

namespace kep {

// A button of the waveform editor: its label on sRGB (29, 31, 39) in (127, 133, 146), and while
// held dark on the accent, padded left and right, at least minWidth x height, corner radius 3.
// The label is a text (10.4 bold, kerning 0.8, at 0.35 when dimmed), a symbol, or both.
class WaveformButton : public KepButton {
public:
  struct Label {
    std::string symbol;
    double symbolSize = 12;
    ui::FontWeight symbolWeight = ui::FontWeight::semibold;
    std::string text;
    double textSize = 10.4;
    ui::FontWeight textWeight = ui::FontWeight::bold;
    double tracking = 0.8;
    double opacity = 1;
  };
  struct Style {
    double minWidth = 0;
    double height = 30;
    double horizontalPadding = 14;
  };

  WaveformButton(Label label, Style style, std::function<void()> action);
  // waveformButtonLabel: a title, dimmed or not.
  static Label textLabel(std::string title, bool dimmed = false);

  void update(Label label);
  const Label& labelContent() const { return label_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;

protected:
  void drawButton(ui::Canvas& canvas) override;

private:
  ui::Size contentSize() const;
  Label label_;
  Style style_;
};

}  // namespace kep
