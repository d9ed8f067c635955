#pragma once
// The option button of the sequencer's dialogs and of the scene row: plain, active (solid or dotted
// fill), armed, pressed, progress and disabled looks, in the sequencer's steps colours or in the
// theme's button colours. It acts on release through a tap capture laid over it.

#include "ui/Color.h"
#include "ui/EnvironmentKey.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace kep {

class TapCaptureView;

// Options below fill the height offered to them (no padding, no 32-point minimum).
inline const ui::EnvironmentKey<bool> DialogOptionFillHeightKey{false};
// Options below take the theme's button colours instead of the steps colours.
inline const ui::EnvironmentKey<bool> DialogOptionButtonColorsKey{false};

class DialogOption : public ui::View {
public:
  struct Config {
    std::string label;
    std::optional<std::string> leadingSystemImage;
    double leadingSystemImageSize = 11;
    bool active = false;
    bool activeUsesDotTexture = false;
    std::optional<ui::Color> activeColor;
    bool armed = false;
    std::optional<double> progress;
    bool pressHighlight = false;
    bool enabled = true;
    std::optional<ui::Color> presenceIndicatorColor;
    bool allowSecondaryTouches = true;
    std::optional<ui::Color> borderColor;
    std::function<void()> onPressStart;
    std::function<void()> onPressEnd;
    std::function<void()> onDoubleTap;
    std::function<void()> action;
  };

  // What the option draws for its current state, for tests and for the drawing itself.
  struct Look {
    ui::Color base;
    std::optional<ui::Color> fill;  // solid fill over the base
    bool dotted = false;
    ui::Color dotColor;
    double progressFraction = 0;
    bool showsProgress = false;
    ui::Color progressColor;
    ui::Color border;
    ui::Color content;
  };

  explicit DialogOption(Config config);

  void update(Config config);
  const Config& config() const { return config_; }
  bool isPressing() const { return pressing_; }
  Look look() const;
  TapCaptureView* capture() const { return capture_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override;

private:
  void wireCapture();
  double contentWidth() const;

  Config config_;
  TapCaptureView* capture_ = nullptr;
  bool pressing_ = false;
};

}  // namespace kep
