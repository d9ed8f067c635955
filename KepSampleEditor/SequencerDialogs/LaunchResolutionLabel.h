#pragma once

#include "ui/View.h"

#include <string>

namespace kep {

// The face of a launch resolution menu button: the current choice and a chevron on a dark field
// with a rounded outline, exactly the given size.
class LaunchResolutionLabel : public ui::View {
public:
  LaunchResolutionLabel(std::string text, ui::Size size);

  const std::string& text() const { return text_; }

  void draw(ui::Canvas& canvas) override;

private:
  std::string text_;
};

}  // namespace kep
