#pragma once

#include "ui/Color.h"
#include "ui/StackView.h"

#include <functional>
#include <optional>
#include <string>

namespace kep {

class StepsModalCloseButton;
class TapButton;

// A dialog's title row: the title at the leading edge, an optional inline text action beside it
// (shown only with both a caption and an action) and an optional close button at the trailing end.
class StepsModalHeader : public ui::StackView {
public:
  struct Config {
    std::string title;
    std::optional<std::string> inlineActionTitle;
    ui::Color inlineActionColor = ui::Color::fromRGB24(0xD0D0D3);
    double inlineActionFontSize = 12;
    std::function<void()> onInlineAction;
    bool closeShowsLabel = false;
    std::function<void()> onClose;
  };

  explicit StepsModalHeader(Config config);
  TapButton* inlineAction() const { return inlineAction_; }
  StepsModalCloseButton* closeButton() const { return close_; }

private:
  TapButton* inlineAction_ = nullptr;
  StepsModalCloseButton* close_ = nullptr;
};

}  // namespace kep
