#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Layout.h"

#include <optional>
#include <string>

namespace kep {

// The small buttons of the file dialogs (ADD, NEW, LEFT/RIGHT, the audition speaker, "clean up",
// the delete marks, "Default", the clear mark): a text or one of our symbols in the system font,
// optionally on a fill with an inside outline, in a frame of at least `minSize` (exactly `minSize`
// when `fixedSize`). The whole frame takes clicks.
class KepSmallButton : public KepButton {
public:
  struct Config {
    std::string text;
    bool isSymbol = false;
    double fontSize = 10;
    ui::FontWeight weight = ui::FontWeight::regular;
    double tracking = 0;
    ui::Color color = ui::Color::white();
    std::optional<ui::Color> fill;
    std::optional<ui::Color> outline;
    double cornerRadius = 0;
    ui::Size minSize;
    bool fixedSize = false;
    double horizontalPadding = 0;
    ui::Alignment alignment = ui::Alignment::center();
    KepButtonStyle style = KepInstantButtonStyle;
  };

  KepSmallButton(Config config, std::function<void()> action);
  void update(Config config);
  const Config& config() const { return config_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;

protected:
  void drawButton(ui::Canvas& canvas) override;

private:
  ui::Size contentSize() const;
  Config config_;
};

}  // namespace kep
