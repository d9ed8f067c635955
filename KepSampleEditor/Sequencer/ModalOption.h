#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace kep {

class TapButton;

// The option button of the sequencer's dialogs: plain, active (solid or dotted fill), armed,
// pressed, progress and disabled looks, in the sequencer's colours or, under
// KepUsesThemeButtonColorsKey, the theme's button colours. Acts on release like every sequencer
// button; a disabled option takes no input.
class ModalOption : public ui::View {
public:
  struct Config {
    std::string label;
    std::optional<std::string> leadingSystemImage;
    double leadingSystemImageSize = 12;
    bool active = false;
    bool activeUsesDotTexture = false;
    std::optional<ui::Color> activeColor;
    bool armed = false;
    std::optional<double> progress;
    bool pressHighlight = false;
    bool enabled = true;
    std::optional<ui::Color> presenceIndicatorColor;
    bool allowSecondaryTouches = false;
    std::optional<ui::Color> borderColor;
    std::function<void()> onPressStart;
    std::function<void()> onPressEnd;
    std::function<void()> onDoubleTap;
    std::function<void()> action;
  };

  explicit ModalOption(Config config);
  void setConfig(Config config);
  const Config& config() const { return config_; }

  // The look of the current state.
  struct Look {
    bool filled = false;
    bool showsProgress = false;
    bool dotted = false;
    bool armedLook = false;
    ui::Color content;
    ui::Color background;  // the base, already dimmed when disabled
    ui::Color fill;        // solid fill, or the dots' colour when dotted
    ui::Color progress;
    double progressFraction = 0;
    ui::Color border;
  };
  Look look() const;
  bool isPressing() const { return pressing_; }
  TapButton* button() const { return button_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void onPointerWatch(const ui::PointerEvent& event, ui::PointerPhase phase) override;

protected:
  void environmentChanged() override;

private:
  void updateButton();
  ui::Size contentSize() const;

  Config config_;
  TapButton* button_;
  bool pressing_ = false;
};

}  // namespace kep
