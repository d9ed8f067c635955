#pragma once

#include "KepSampleEditor/Controls/KepButton.h"
#include "ui/Color.h"

#include <memory>

namespace kep {

class KepKnobTheme;

// A button of the top bar: the caller's content centred on the theme's top-bar button colours,
// with the theme's corner radius. A click anywhere in the frame, corners included, activates it;
// the content itself takes no input.
class KepTopBarButton : public KepButton {
public:
  explicit KepTopBarButton(std::function<void()> action = {}, std::unique_ptr<ui::View> content = {});

  void update(std::function<void()> action) { setAction(std::move(action)); }
  // Replaces the content view and returns it.
  ui::View* setContent(std::unique_ptr<ui::View> content);
  ui::View* content() const { return content_; }

  // The colour the content is drawn in (texts and icons of the caller's content).
  static ui::Color contentColor(const KepKnobTheme& theme);
  double cornerRadius() const;

  void layout() override;

protected:
  void drawButton(ui::Canvas& canvas) override;
  void environmentChanged() override { setNeedsLayout(); }

private:
  ui::View* clip_ = nullptr;
  ui::View* content_ = nullptr;
};

}  // namespace kep
