#pragma once

#include "ui/Color.h"
#include "ui/StackView.h"

#include <memory>

namespace kep {

// The framed panel of the sampler window's dialogs: its content stacked vertically (leading,
// 14 points apart), padded 18 points, as wide as asked and as high as the content, on the
// background with a 1-point border on a continuous rounded rectangle of radius 10.
class ModalPanel : public ui::View {
public:
  static constexpr double kSpacing = 14;
  static constexpr double kPadding = 18;
  static constexpr double kCornerRadius = 10;

  ModalPanel(double width, ui::Color background, ui::Color borderColor);

  template <class T>
  T* add(std::unique_ptr<T> content) {
    return static_cast<T*>(stack_->addChild(std::move(content)));
  }
  ui::StackView& stack() { return *stack_; }
  double width() const { return width_; }
  void setWidth(double width);

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;

private:
  double width_;
  ui::Color background_;
  ui::Color border_;
  ui::StackView* stack_;
};

// A modal panel in the sampler dialogs' colours (#141518, border #8A8F98 at 10 %).
std::unique_ptr<ModalPanel> makeModalPanel(double width);

}  // namespace kep
