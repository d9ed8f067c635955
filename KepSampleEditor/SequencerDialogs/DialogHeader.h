#pragma once

#include "ui/Color.h"
#include "ui/StackView.h"

#include <functional>
#include <optional>
#include <string>

namespace kep {

class DialogCloseButton;

// The title row of a sequencer dialog: the title (13 pt bold, light), an optional inline text
// action beside it, a flexible space and, when a close action is given, the close button.
class DialogHeader : public ui::StackView {
public:
  struct Config {
    std::string title;
    std::optional<std::string> inlineActionTitle;
    ui::Color inlineActionColor = ui::Color::fromRGB24(0x6B6B70);
    double inlineActionFontSize = 11;
    std::function<void()> onInlineAction;
    bool closeShowsLabel = true;
    std::function<void()> onClose;
  };

  explicit DialogHeader(Config config);
  // A title with the close button (and its word) and no inline action.
  DialogHeader(std::string title, std::function<void()> onClose);

  DialogCloseButton* closeButton() const { return close_; }

private:
  DialogCloseButton* close_ = nullptr;
};

}  // namespace kep
