#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "ui/Color.h"
#include "ui/Font.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class KepEllipsizedRowText;

// A 36-point row of the file dialogs' lists: an optional icon in a 24-point leading frame, the
// name on one line cut with "…", small buttons (delete marks, "clean up") and an optional size
// column 62 points wide, over the accent while selected, with a 1-point line along the bottom.
// A click anywhere but on its small buttons runs the row's action.
class KepFileRow : public KepButton {
public:
  static constexpr double kHeight = 36;
  static constexpr double kIconWidth = 24;
  static constexpr double kSizeWidth = 62;

  struct Config {
    std::unique_ptr<ui::View> icon;
    std::string name;
    double nameSize = 14.4;
    ui::FontWeight nameWeight = ui::FontWeight::regular;
    ui::Color textColor;
    std::optional<std::string> sizeText;
    ui::Color sizeColor;
    std::optional<ui::Color> background;
    ui::Color lineColor;
    double padding = 10;
    double spacing = 0;
    bool enabled = true;
    double disabledOpacity = 0.55;
  };

  KepFileRow(Config config, std::function<void()> action);
  // A small button in a trailing slot of the given width (aligned to the slot's trailing edge).
  ui::View* addAccessory(std::unique_ptr<ui::View> button, double slotWidth);

  const std::string& name() const;
  bool isSelected() const { return config_.background.has_value(); }
  bool isRowEnabled() const { return config_.enabled; }
  const std::optional<std::string>& sizeText() const { return config_.sizeText; }
  ui::View* icon() const { return icon_; }
  KepEllipsizedRowText* nameView() const { return nameView_; }
  const ui::Color& textColor() const { return config_.textColor; }
  const std::vector<ui::View*>& accessories() const { return accessories_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void drawButton(ui::Canvas& canvas) override;
  void drawButtonOverlay(ui::Canvas& canvas) override;

private:
  Config config_;
  ui::View* icon_ = nullptr;
  KepEllipsizedRowText* nameView_ = nullptr;
  std::vector<ui::View*> accessories_;
  std::vector<double> accessorySlots_;
};

}  // namespace kep
